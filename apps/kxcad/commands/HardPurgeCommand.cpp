// HARDPURGE: erases chosen named objects although they are still used; their users are redirected
// to the standard objects or lose the reference (the module reports every change).
//   handles separated by commas:          1F,2A
//   a kind and a name pattern:            LAYER Walls,Door*
#include <cwctype>

#include "KxCadCommands.h"
#include "commands/HardPurgeModule.h"
#include "db/KxDbDatabase.h"
#include "db/KxDbDictionary.h"
#include "db/KxDbHostApplicationServices.h"
#include "db/KxDbSymbolTable.h"
#include "db/purge/KxDbWildcard.h"
#include "ed/KxEdInput.h"
#include "ed/KxEdOutput.h"

namespace {
constexpr const wchar_t* kPrompt =
    L"\nEnter objects to hard-purge (handles separated by commas, or a kind and names, e.g. LAYER "
    L"Walls,Door*): ";

struct Kind {
    const wchar_t* word;
    KxDbNameTable table;                               // a symbol table, or None
    KxDbObjectId (KxDbDatabase::*dictionary)() const;  // else a dictionary of named objects
};
const Kind kKinds[] = {
    {L"BLOCK", KxDbNameTable::Block, nullptr},
    {L"LAYER", KxDbNameTable::Layer, nullptr},
    {L"LTYPE", KxDbNameTable::Linetype, nullptr},
    {L"LINETYPE", KxDbNameTable::Linetype, nullptr},
    {L"STYLE", KxDbNameTable::TextStyle, nullptr},
    {L"TEXTSTYLE", KxDbNameTable::TextStyle, nullptr},
    {L"DIMSTYLE", KxDbNameTable::DimStyle, nullptr},
    {L"APPID", KxDbNameTable::RegApp, nullptr},
    {L"REGAPP", KxDbNameTable::RegApp, nullptr},
    {L"MLINESTYLE", KxDbNameTable::None, &KxDbDatabase::mLStyleDictionaryId},
    {L"TABLESTYLE", KxDbNameTable::None, &KxDbDatabase::tableStyleDictionaryId},
    {L"MLEADERSTYLE", KxDbNameTable::None, &KxDbDatabase::mleaderStyleDictionaryId},
    {L"MATERIAL", KxDbNameTable::None, &KxDbDatabase::materialDictionaryId},
    {L"VISUALSTYLE", KxDbNameTable::None, &KxDbDatabase::visualStyleDictionaryId},
    {L"PLOTSTYLE", KxDbNameTable::None, &KxDbDatabase::plotStyleNameDictionaryId},
    {L"GROUP", KxDbNameTable::None, &KxDbDatabase::groupDictionaryId},
};

KxString trim(const KxString& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::iswspace(s[b])) ++b;
    while (e > b && std::iswspace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

void byName(KxDbDatabase* db, const Kind& kind, const KxString& pattern, KxDbObjectIdArray& ids) {
    if (kind.table != KxDbNameTable::None) {
        KxDbObjectPointer<KxDbSymbolTable> table(db->tableId(kind.table), KxDb::kForRead);
        if (!table) return;
        for (KxDbObjectId id : table->recordIds()) {
            KxDbObjectPointer<KxDbSymbolTableRecord> rec(id, KxDb::kForRead);
            if (rec && kxdbWildcardMatch(rec->name(), pattern)) ids.append(id);
        }
        return;
    }
    KxDbObjectPointer<KxDbDictionary> dict((db->*kind.dictionary)(), KxDb::kForRead);
    if (!dict) return;
    for (const KxDbDictionary::Entry& e : dict->entries())
        if (e.id.isValid() && !e.id.isErased() && kxdbWildcardMatch(e.key, pattern)) ids.append(e.id);
}

// Handles separated by commas; false (after an error line) for one that is not a live object.
bool byHandles(KxDbDatabase* db, const KxString& answer, KxDbObjectIdArray& ids) {
    size_t start = 0;
    while (start <= answer.size()) {
        size_t comma = answer.find(L',', start);
        if (comma == KxString::npos) comma = answer.size();
        const KxString item = trim(answer.substr(start, comma - start));
        start = comma + 1;
        if (item.empty()) continue;
        KxDbHandle handle;
        KxDbObjectId id = KxDbHandle::fromString(item, handle) ? db->idFromHandle(handle) : KxDbObjectId();
        if (!id.isValid() || id.isErased()) {
            kxutPrintf(L"\n*Invalid* %ls is no object handle of this drawing; nothing was purged.\n",
                       item.c_str());
            return false;
        }
        if (!ids.contains(id)) ids.append(id);
    }
    return true;
}

void hardPurgeCommand() {
    KxDbDatabase* db = kxdbHostApplicationServices()->workingDatabase();
    if (!db) return;
    KxString answer;
    if (kxedGetString(1, kPrompt, answer) != RTNORM) return;
    answer = trim(answer);
    if (answer.empty()) return;

    KxDbObjectIdArray ids;
    const size_t space = answer.find_first_of(L" \t");
    const KxString word = answer.substr(0, space);
    const Kind* kind = nullptr;
    for (const Kind& k : kKinds)
        if (kxutEqualNoCase(word, k.word)) kind = &k;
    if (kind) {
        const KxString pattern = space == KxString::npos ? KxString() : trim(answer.substr(space));
        if (pattern.empty()) {
            kxutPrintf(L"\n*Invalid* give the names after the kind, e.g. %ls Walls,Door*\n", kind->word);
            return;
        }
        byName(db, *kind, pattern, ids);
    } else if (!byHandles(db, answer, ids)) {
        return;
    }
    if (ids.isEmpty()) {
        kxutPrintf(L"\nNo objects match %ls.\n", answer.c_str());
        return;
    }
    kxcadModuleHardPurge(ids);
}

const KxCadCommandRegistrar s_hardPurge(L"HARDPURGE", &hardPurgeCommand);
}  // namespace
