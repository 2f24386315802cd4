/*
 * Gathers the ids of named objects that a purge may consider, driven by one static table that says
 * where each type lives. collectIdsForPurging first fills a keep set with the header's references
 * and the caller's exclusions, then sends each row chosen by the mask to a symbol-table walk or a
 * dictionary walk. Each walk applies the rule of its type, then the keep set and the name pattern,
 * and appends the survivors to the caller's array. Objects are opened for read only, so nothing is
 * erased here.
 */
#include "db/purge/DbPurgeHelper.h"

#include <unordered_set>

#include "db/KxDbDatabase.h"
#include "db/KxDbDictionary.h"
#include "db/KxDbGroup.h"
#include "db/KxDbStyles.h"
#include "db/KxDbSymbolTable.h"
#include "db/catalog/KxVSStandardNames.h"
#include "db/purge/KxDbWildcard.h"
#include "rx/KxRxVariablesDictionary.h"

namespace {
// The static type of `t` selects the table; the wrapper gives every table type the same signature,
// so that a row of kTables can hold it as a plain function pointer.
template <typename T>
Kxen::ErrorStatus openTable(const KxDbDatabase* db, KxDbSymbolTable*& table, KxDb::OpenMode mode) {
    T* t = nullptr;
    Kxen::ErrorStatus es = db->getSymbolTable(t, mode);
    table = t;
    return es;
}

using H = DbPurgeHelper;
// Each row fills only the getter that its kind calls for and leaves the other null, so kind has to
// be tested before a getter is called. The text style table is listed twice, and fromTable uses
// the row's type to split its records between shapes and text styles.
const H::purgeTableInfo kTables[] = {
    {0, &openTable<KxDbBlockTable>, nullptr, SymUtil::kBlockTable, H::kBlocks},
    {0, &openTable<KxDbDimStyleTable>, nullptr, SymUtil::kDimStyleTable, H::kDimStyles},
    {0, &openTable<KxDbLayerTable>, nullptr, SymUtil::kLayerTable, H::kLayers},
    {0, &openTable<KxDbLinetypeTable>, nullptr, SymUtil::kLinetypeTable, H::kLinetypes},
    {0, &openTable<KxDbTextStyleTable>, nullptr, SymUtil::kTextStyleTable, H::kShapes},
    {0, &openTable<KxDbTextStyleTable>, nullptr, SymUtil::kTextStyleTable, H::kTextStyles},
    {1, nullptr, &KxDbDatabase::getMLStyleDictionary, SymUtil::kNone, H::kMlineStyles},
    {1, nullptr, &KxDbDatabase::getPlotStyleNameDictionary, SymUtil::kNone, H::kPlotStyles},
    {1, nullptr, &KxDbDatabase::getTableStyleDictionary, SymUtil::kNone, H::kTableStyles},
    {0, &openTable<KxDbRegAppTable>, nullptr, SymUtil::kRegAppTable, H::kRegApps},
    {1, nullptr, &KxDbDatabase::getMaterialDictionary, SymUtil::kNone, H::kMaterials},
    {1, nullptr, &KxDbDatabase::getVisualStyleDictionary, SymUtil::kNone, H::kVisualStyles},
    {1, nullptr, &KxDbDatabase::getMLeaderStyleDictionary, SymUtil::kNone, H::kMLeaderStyles},
    {1, nullptr, &KxDbDatabase::getGroupDictionary, SymUtil::kNone, H::kGroups},
    {1, nullptr, &KxDbDatabase::getDetailViewStyleDictionary, SymUtil::kNone, H::kDetailViewStyles},
    {1, nullptr, &KxDbDatabase::getSectionViewStyleDictionary, SymUtil::kNone, H::kSectionViewStyles},
};
constexpr int kNumTables = static_cast<int>(sizeof(kTables) / sizeof(kTables[0]));

bool isOneOf(const KxString& name, std::initializer_list<const wchar_t*> names) {
    for (const wchar_t* n : names)
        if (kxutEqualNoCase(name, n)) return true;
    return false;
}

struct Collector {
    KxDbDatabase* db;
    const wchar_t* pattern;
    bool withXrefs;
    std::unordered_set<KxDbStub*> keep;  // current objects and excluded ids
    KxDbObjectIdArray& out;

    // The name comes in separately from the id because a shape is matched by its file name, not
    // its record name.
    bool wanted(KxDbObjectId id, const KxString& name) const {
        if (keep.count(id.stub())) return false;
        return !pattern || kxdbWildcardMatch(name, pattern);
    }

    // Whether a record of its table must stay whatever refers to it.
    bool recordStays(const KxDbSymbolTableRecord* rec, unsigned int type) const {
        if (!withXrefs && rec->isDependent()) return true;
        const KxString& name = rec->name();
        switch (type) {
            case H::kBlocks: {
                // A record that does not cast to a block stays: what cannot be examined is not
                // offered for erasing.
                auto* b = KxDbBlockTableRecord::cast(rec);
                if (!b || b->isLayout() || b->isModelSpace() || b->isPaperSpace()) return true;
                // The drawing's model and paper space are the blocks of those names: the name test
                // keeps them without a lookup by name per block (an index of a million names).
                if (kxdbIsSpaceBlockName(name.c_str())) return true;
                return !withXrefs && b->isFromExternalReference();
            }
            case H::kLayers:
                return isOneOf(name, {L"0", L"DEFPOINTS"});
            case H::kLinetypes:
                return isOneOf(name, {L"ByBlock", L"ByLayer", L"Continuous"});
            case H::kTextStyles:
            case H::kDimStyles:
                return isOneOf(name, {L"Standard"});
            case H::kRegApps:
                return isOneOf(name, {L"ACAD"});
            // Shapes end up here, so no reserved name protects them; only the dependency test
            // above and wanted() can hold them back.
            default:
                return false;
        }
    }

    void fromTable(const H::purgeTableInfo& entry) {
        KxDbSymbolTable* table = nullptr;
        if (entry.getSymbolTable(db, table, KxDb::kForRead) != Kxen::eOk || !table) return;
        // The ids are copied out so that the table can be closed before its records are opened.
        std::vector<KxDbObjectId> records = table->recordIds();
        table->close();
        for (KxDbObjectId id : records) {
            KxDbObjectPointer<KxDbSymbolTableRecord> rec(id, KxDb::kForRead);
            if (!rec) continue;
            KxString name = rec->name();
            // With mask 0x18 (text styles and shapes) both rows visit every record of this table,
            // but each record passes this test for one row only, so no id is appended twice.
            if (auto* style = KxDbTextStyleTableRecord::cast(rec.object())) {
                // A shape file goes only as a shape; it is known by its file name.
                if (style->isShapeFile() != (entry.type == H::kShapes)) continue;
                if (style->isShapeFile()) name = style->fileName();
            }
            const bool take = !recordStays(rec.object(), entry.type) && wanted(id, name);
            rec.close();
            if (take) out.append(id);
        }
    }

    bool entryStays(const KxDbDictionary* dict, const KxDbDictionary::Entry& e, unsigned int type) const {
        switch (type) {
            case H::kMlineStyles:
            case H::kTableStyles:
            case H::kMLeaderStyles:
                return isOneOf(e.key, {L"Standard"});
            case H::kPlotStyles: {
                // The default entry stays whatever its key is. For a dictionary without a default
                // the cast gives null and only "Normal" is protected.
                auto* withDefault = KxDbDictionaryWithDefault::cast(dict);
                return isOneOf(e.key, {L"Normal"}) || (withDefault && withDefault->defaultId() == e.id);
            }
            case H::kMaterials:
                // Tested by name and by id, so an entry the database uses as one of these three
                // materials stays even under a different key.
                return isOneOf(e.key, {L"ByLayer", L"ByBlock", L"Global"}) || e.id == db->byLayerMaterial() ||
                       e.id == db->byBlockMaterial() || e.id == db->globalMaterial();
            case H::kVisualStyles: {
                // A user would not expect a purge to take the styles every drawing comes with.
                if (kxdbIsStandardVisualStyleName(e.key)) return true;
                KxDbObjectPointer<KxDbVisualStyle> vs(e.id, KxDb::kForRead);
                return !vs || vs->isInternalUseOnly();
            }
            case H::kGroups: {
                // A group that cannot be opened is treated like one with members and stays.
                KxDbObjectPointer<KxDbGroup> group(e.id, KxDb::kForRead);
                return !group || group->numEntities() > 0;
            }
            default:
                return false;
        }
    }

    void fromDictionary(const H::purgeTableInfo& entry) {
        KxDbDictionary* dict = nullptr;
        if ((db->*entry.getDictionary)(dict, KxDb::kForRead) != Kxen::eOk || !dict) return;
        // Takes over the open dictionary so that it is closed on leaving; it has to remain open
        // through the loop, since entryStays reads its default id.
        const KxDbObjectPointer<KxDbDictionary> held(dict);
        for (const KxDbDictionary::Entry& e : dict->entries()) {
            if (e.id.isNull() || !e.id.isValid() || e.id.isErased()) continue;
            if (!entryStays(dict, e, entry.type) && wanted(e.id, e.key)) out.append(e.id);
        }
    }
};
}  // namespace

bool kxdbIsSpaceBlockName(const wchar_t* name) {
    if (!name || (name[0] != L'*' && name[0] != L'$')) return false;
    std::wstring_view rest(name + 1);
    auto startsWith = [&](std::wstring_view word) {
        return rest.size() >= word.size() && kxutEqualNoCase(rest.substr(0, word.size()), word);
    };
    // Model space must match in full, 11 characters after the prefix, while paper space may carry
    // a suffix: "*Paper_Space0" passes and "*Model_Space0" does not.
    return (startsWith(L"Model_Space") && rest.size() == 11) || startsWith(L"Paper_Space");
}

const DbPurgeHelper::purgeTableInfo* DbPurgeHelper::purgeTables() {
    return kTables;
}

int DbPurgeHelper::purgeTablesNumOfEntries() {
    return kNumTables;
}

Kxen::ErrorStatus DbPurgeHelper::collectIdsForPurging(KxDbDatabase* db, unsigned int typeMask,
                                                      const KxDbObjectIdArray& excluded,
                                                      const wchar_t* pattern, KxDbObjectIdArray& ids,
                                                      int& tableIndex) {
    // Both outputs are reset before the database is checked, so a null database yields an empty
    // list and -1. `excluded` must not be the same array as `ids`, because it is read only after
    // this.
    ids.removeAll();
    tableIndex = -1;
    if (!db) return Kxen::eNoDatabase;
    // The collector holds `ids` by reference, so the walks append straight into the caller's
    // array.
    Collector c{db, pattern, KxRxVariablesDictionary::getInt16(L"PURGEXREF", 0) == 1, {}, ids};
    KxDbReferenceList header;
    db->getHeaderReferences(header);
    for (const KxDbReference& r : header) c.keep.insert(r.id.stub());
    for (const KxDbObjectId& id : excluded) c.keep.insert(id.stub());

    int first = -1;
    for (int i = 0; i < kNumTables; ++i) {
        const purgeTableInfo& entry = kTables[i];
        if (!(typeMask & entry.type)) continue;
        if (first < 0) first = i;
        if (entry.kind == 0)
            c.fromTable(entry);
        else
            c.fromDictionary(entry);
    }
    // With mask 0x6 (layers and linetypes) and no candidates this gives 2, the row of layers. A
    // mask without a known bit gives -1. A container that cannot be opened counts as having no
    // candidates, and the result is still eOk.
    if (ids.isEmpty()) tableIndex = first;
    return Kxen::eOk;
}
