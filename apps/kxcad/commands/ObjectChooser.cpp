/*
 * Turns one typed answer into a list of object ids for commands that act on chosen objects. The
 * first word decides the path: if it names a kind, the rest is a name pattern matched against that
 * kind's symbol table or dictionary; otherwise the whole answer is read as handles separated by
 * commas. Both paths append to the same array, and an empty array at the end counts as failure.
 */
#include "commands/ObjectChooser.h"

#include <cwctype>

#include "db/KxDbDatabase.h"
#include "db/KxDbDictionary.h"
#include "db/KxDbHostApplicationServices.h"
#include "db/KxDbSymbolTable.h"
#include "db/purge/KxDbWildcard.h"
#include "ed/KxEdInput.h"
#include "ed/KxEdOutput.h"

namespace {
// `table` decides which member is used: `dictionary` is called only when `table` is None, so such
// a row needs a non-null one.
struct Kind {
    const wchar_t* word;
    KxDbNameTable table;                               // a symbol table, or None
    KxDbObjectId (KxDbDatabase::*dictionary)() const;  // else a dictionary of named objects
};
// Kept out of `kKinds` because it is accepted only when the caller's choice sets `plotStyles`.
const Kind kPlotStyles = {L"PLOTSTYLE", KxDbNameTable::None, &KxDbDatabase::plotStyleNameDictionaryId};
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

KxString trim(const KxString& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::iswspace(s[b])) ++b;
    while (e > b && std::iswspace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// The whole word must match, ignoring case; abbreviations are not accepted. Null means the answer
// should be read as handles.
const Kind* findKind(const KxString& word, bool plotStyles) {
    const Kind* kind = nullptr;
    for (const Kind& k : kKinds)
        if (kxutEqualNoCase(word, k.word)) kind = &k;
    if (!kind && plotStyles && kxutEqualNoCase(word, kPlotStyles.word)) kind = &kPlotStyles;
    return kind;
}

// Adds nothing when the table or dictionary cannot be opened, which the caller then reports as no
// match.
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

// False (after the command's message) for a handle that is not a live object of the drawing.
bool byHandles(KxDbDatabase* db, const KxString& answer, const wchar_t* badHandle, KxDbObjectIdArray& ids) {
    size_t start = 0;
    // `<=` lets the last item end at the end of the text, after which `start` is one past the size
    // and the loop stops. "1F,,2A" gives "1F", an empty item that is skipped, and "2A".
    while (start <= answer.size()) {
        size_t comma = answer.find(L',', start);
        if (comma == KxString::npos) comma = answer.size();
        const KxString item = trim(answer.substr(start, comma - start));
        start = comma + 1;
        if (item.empty()) continue;
        KxDbHandle handle;
        // Text that is not a handle becomes a null id, so it gets the same message as a handle
        // with no object.
        KxDbObjectId id = KxDbHandle::fromString(item, handle) ? db->idFromHandle(handle) : KxDbObjectId();
        if (!id.isValid() || id.isErased()) {
            kxutPrintf(badHandle, item.c_str());
            // Handles before the bad one are already in `ids`, so callers must not use the array
            // after false.
            return false;
        }
        // A handle typed twice is listed once.
        if (!ids.contains(id)) ids.append(id);
    }
    return true;
}
}  // namespace

// `ids` should come in empty: it is only appended to, and the no-match test looks at the whole
// array.
bool kxcadChooseObjects(const KxCadObjectChoice& choice, KxDbObjectIdArray& ids) {
    KxDbDatabase* db = kxdbHostApplicationServices()->workingDatabase();
    if (!db) return false;
    KxString answer;
    if (kxedGetString(1, choice.prompt, answer) != RTNORM) return false;
    answer = trim(answer);
    if (answer.empty()) return false;

    const size_t space = answer.find_first_of(L" \t");
    // Without a blank, `space` is npos and the whole answer is tried as a kind. In "1F, 2A" the
    // first word is "1F,", which is no kind, so the full answer goes to `byHandles`.
    if (const Kind* kind = findKind(answer.substr(0, space), choice.plotStyles)) {
        const KxString pattern = space == KxString::npos ? KxString() : trim(answer.substr(space));
        if (pattern.empty()) {
            kxutPrintf(choice.noName, kind->word);
            return false;
        }
        byName(db, *kind, pattern, ids);
    } else if (!byHandles(db, answer, choice.badHandle, ids)) {
        return false;
    }
    // Also reached by an answer of commas alone, which holds no bad handle but names nothing.
    if (ids.isEmpty()) {
        kxutPrintf(L"\nNo objects match %ls.\n", answer.c_str());
        return false;
    }
    return true;
}
