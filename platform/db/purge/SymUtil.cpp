#include "db/purge/SymUtil.h"

#include <cwctype>

#include "db/KxDbDatabase.h"
#include "db/KxDbSymbolTable.h"
#include "rx/KxCoreMessages.h"
#include "rx/KxRxResourceInstance.h"

namespace {
struct TypeName {
    SymUtil::symEnumType type;
    unsigned int singular;  // the plural is the next number
    const wchar_t* english;
    const wchar_t* englishPlural;
};

const TypeName kNames[] = {
    {SymUtil::kBlockTable, KxCoreMsg::kTableBlock, L"block", L"blocks"},
    {SymUtil::kLayerTable, KxCoreMsg::kTableLayer, L"layer", L"layers"},
    {SymUtil::kLinetypeTable, KxCoreMsg::kTableLinetype, L"linetype", L"linetypes"},
    {SymUtil::kTextStyleTable, KxCoreMsg::kTableTextStyle, L"text style", L"text styles"},
    {SymUtil::kDimStyleTable, KxCoreMsg::kTableDimStyle, L"dimension style", L"dimension styles"},
    {SymUtil::kRegAppTable, KxCoreMsg::kTableRegApp, L"registered application", L"registered applications"},
    {SymUtil::kUcsTable, KxCoreMsg::kTableUcs, L"UCS", L"UCSs"},
    {SymUtil::kViewTable, KxCoreMsg::kTableView, L"view", L"views"},
    {SymUtil::kViewportTable, KxCoreMsg::kTableViewport, L"viewport configuration",
     L"viewport configurations"},
};
}  // namespace

KxString SymUtil::tableTypeName(symEnumType type, bool capitalized, bool english, bool plural) {
    for (const TypeName& n : kNames) {
        if (n.type != type) continue;
        const wchar_t* fallback = plural ? n.englishPlural : n.english;
        KxString text = english ? KxString(fallback)
                                : rcCoreMsg(n.singular + (plural ? KxCoreMsg::kPluralOffset : 0), fallback);
        if (capitalized && !text.empty())
            text[0] = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(text[0])));
        return text;
    }
    return KxString();
}

Kxen::ErrorStatus SymUtil::openFontByFilename(const wchar_t* fileName, KxDbTextStyleTableRecord*& font,
                                              KxDbDatabase* db) {
    font = nullptr;
    if (!db) return Kxen::eNoDatabase;
    if (!fileName || !*fileName) return Kxen::eInvalidInput;
    KxDbObjectPointer<KxDbTextStyleTable> table(db->textStyleTableId(), KxDb::kForRead);
    if (!table) return table.openStatus();
    for (KxDbObjectId id : table->recordIds()) {
        KxDbTextStyleTableRecord* rec = nullptr;
        if (kxdbOpenObject(rec, id, KxDb::kForRead) != Kxen::eOk) continue;
        if (rec->isShapeFile() && rec->name().empty() && kxutEqualNoCase(rec->fileName(), fileName)) {
            font = rec;
            return Kxen::eOk;
        }
        rec->close();
    }
    return Kxen::eKeyNotFound;
}
