/*
 * Turns a symbol-table kind into display text and finds the text-style record behind a shape file.
 * The names come from a table that pairs a kind with a core message number, so wording and
 * language stay in the message resources. The font search walks the database's text-style table
 * and hands its match to the caller as an open record.
 */
#include "db/purge/SymUtil.h"

#include <cwctype>

#include "db/KxDbDatabase.h"
#include "db/KxDbSymbolTable.h"
#include "rx/KxCoreMessages.h"
#include "rx/KxRxResourceInstance.h"

namespace {
struct TypeName {
    SymUtil::symEnumType type;
    unsigned int singular;  // the core message; the plural is the next number
};

const TypeName kNames[] = {
    {SymUtil::kBlockTable, KxCoreMsg::kTableBlock},
    {SymUtil::kLayerTable, KxCoreMsg::kTableLayer},
    {SymUtil::kLinetypeTable, KxCoreMsg::kTableLinetype},
    {SymUtil::kTextStyleTable, KxCoreMsg::kTableTextStyle},
    {SymUtil::kDimStyleTable, KxCoreMsg::kTableDimStyle},
    {SymUtil::kRegAppTable, KxCoreMsg::kTableRegApp},
    {SymUtil::kUcsTable, KxCoreMsg::kTableUcs},
    {SymUtil::kViewTable, KxCoreMsg::kTableView},
    {SymUtil::kViewportTable, KxCoreMsg::kTableViewport},
};
}  // namespace

KxString SymUtil::tableTypeName(symEnumType type, bool capitalized, bool english, bool plural) {
    for (const TypeName& n : kNames) {
        if (n.type != type) continue;
        const unsigned int id = n.singular + (plural ? KxCoreMsg::kPluralOffset : 0);
        KxString text = english ? KxRxResourceInstance(L"core", L"en").loadString(id) : rcCoreMsg(id);
        // The check guards text[0] when the message comes back empty.
        if (capitalized && !text.empty())
            text[0] = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(text[0])));
        return text;
    }
    return KxString();
}

Kxen::ErrorStatus SymUtil::openFontByFilename(const wchar_t* fileName, KxDbTextStyleTableRecord*& font,
                                              KxDbDatabase* db) {
    // Cleared before the checks, so a caller that gets an error holds null and not a stale
    // pointer.
    font = nullptr;
    if (!db) return Kxen::eNoDatabase;
    if (!fileName || !*fileName) return Kxen::eInvalidInput;
    KxDbObjectPointer<KxDbTextStyleTable> table(db->textStyleTableId(), KxDb::kForRead);
    if (!table) return table.openStatus();
    for (KxDbObjectId id : table->recordIds()) {
        KxDbTextStyleTableRecord* rec = nullptr;
        // A record that will not open is passed over; the search goes on with the next one.
        if (kxdbOpenObject(rec, id, KxDb::kForRead) != Kxen::eOk) continue;
        if (rec->isShapeFile() && rec->name().empty() && kxutEqualNoCase(rec->fileName(), fileName)) {
            // Handed over still open for read, so closing it is the caller's job. Records that do
            // not match are closed below before the loop moves on.
            font = rec;
            return Kxen::eOk;
        }
        rec->close();
    }
    return Kxen::eKeyNotFound;
}
