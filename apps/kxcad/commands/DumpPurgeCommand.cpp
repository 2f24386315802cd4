// DUMPPURGE: writes what the purge dialog shows for objects (size, usage, dependents), asked for as
//   handles separated by commas:          1F,2A
//   a kind and a name pattern:            LAYER Walls
#include <dlfcn.h>

#include <cwctype>
#include <string>

#include "KxCadCommands.h"
#include "db/KxDbDatabase.h"
#include "db/KxDbDictionary.h"
#include "db/KxDbHostApplicationServices.h"
#include "db/KxDbSymbolTable.h"
#include "db/purge/KxDbWildcard.h"
#include "ed/KxEdInput.h"
#include "ed/KxEdOutput.h"
#include "rx/KxRxDynamicLinker.h"

namespace {
constexpr const wchar_t* kPrompt =
    L"\nEnter objects to dump (handles separated by commas, or a kind and names, e.g. LAYER Walls): ";
// The module's dumpPurgeProperties(KxDbObjectId) under the Itanium C++ ABI.
constexpr const char* kDumpSymbol = "_Z19dumpPurgeProperties12KxDbObjectId";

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
    {L"GROUP", KxDbNameTable::None, &KxDbDatabase::groupDictionaryId},
};

using DumpFn = void (*)(KxDbObjectId);

// The module's dump, or null (after an error line) when the module is not loaded.
DumpFn moduleDump() {
    const std::string path = kxrxDynamicLinker()->moduleDir() + "/KxPurge.crx";
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_LOCAL);
    void* fn = handle ? dlsym(handle, kDumpSymbol) : nullptr;
    if (handle) dlclose(handle);  // drops only the reference taken here
    if (!fn) kxedPrintError(L"kxcad: the purge module is not loaded or lacks the purge dump");
    return reinterpret_cast<DumpFn>(fn);
}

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

// False (after a message) for a handle that is not a live object of the drawing.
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
            kxutPrintf(L"\n*Invalid* %ls is no object handle of this drawing.\n", item.c_str());
            return false;
        }
        if (!ids.contains(id)) ids.append(id);
    }
    return true;
}

void dumpPurgeCommand() {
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
            kxutPrintf(L"\n*Invalid* give the name after the kind, e.g. %ls Walls\n", kind->word);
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
    DumpFn dump = moduleDump();
    if (!dump) return;
    for (KxDbObjectId id : ids) {
        dump(id);
        kxedEndOutputLine();
    }
}

const KxCadCommandRegistrar s_dumpPurge(L"DUMPPURGE", &dumpPurgeCommand);
}  // namespace
