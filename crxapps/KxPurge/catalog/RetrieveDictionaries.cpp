// Listing and marking of the kinds that live in dictionaries.
#include "catalog/KxDbPurgeCategory.h"
#include "catalog/KxPurgeReservedNames.h"
#include "db/KxDbDatabase.h"
#include "db/KxDbDictionary.h"
#include "db/KxDbGroup.h"
#include "db/KxDbStyles.h"
#include "db/catalog/KxDbCatalogServices.h"
#include "db/catalog/KxVSUtil.h"

namespace {

// The record starts with all its flags false. It belongs to the caller until Add() passes it to a
// category, which deletes it later.
DBOBJECTINFO* newInfo(const KxString& name, KxDbObjectId id) {
    auto* info = new DBOBJECTINFO;
    info->name = name;
    info->objectId = id;
    return info;
}

// Case is ignored, so "Standard" and "standard" both stay, whatever the host filter answers.
bool notStandard(const DBOBJECTINFO& info) {
    return !kxutEqualNoCase(info.name, L"STANDARD");
}

// Walks a dictionary that is open for read; `visit(key, id)`.
template <typename Visit>
void walkDictionary(const KxDbDictionary* dict, Visit&& visit) {
    for (KxDbDictionary::Iterator it = dict->iterator(); !it.done(); it.next())
        visit(it.name(), it.objectId());
}

// Lists the entries of one of the database's dictionaries whose object opens as T and has a
// non-empty name (`nameOf(T*)`).
template <typename T, typename NameOf>
void listStyles(KxDbPurgeCategory& category, KxDbObjectIdArray& candidates,
                Kxen::ErrorStatus (KxDbDatabase::*getDictionary)(KxDbDictionary*&, KxDb::OpenMode) const,
                KxDbDatabase* db, NameOf&& nameOf) {
    KxDbDictionary* dict = nullptr;
    if ((db->*getDictionary)(dict, KxDb::kForRead) != Kxen::eOk || !dict) return;
    // Takes over the dictionary opened above and closes it when listStyles returns, so it is no
    // longer open when retrieve() goes on to markCandidates.
    const KxDbObjectPointer<KxDbDictionary> held(dict);
    walkDictionary(dict, [&](const KxString&, KxDbObjectId id) {
        KxDbObjectPointer<T> obj(id, KxDb::kForRead);
        if (!obj) return;
        const KxString name = nameOf(obj.object());
        if (name.empty()) return;
        // Id and record are added together. The filter works on the ids and markCandidates looks
        // each record up among the survivors, so a record without its id here could not become
        // purgeable.
        candidates.append(id);
        category.Add(newInfo(name, id));
    });
}

}  // namespace

void KxDbPurgeCategory_Material::retrieve() {
    // Comes first because the listing and the filter both read m_database; without a database
    // nothing is listed.
    recordDatabase();
    if (!m_database) return;
    listStyles<KxDbMaterial>(*this, m_candidateIds, &KxDbDatabase::getMaterialDictionary, m_database,
                             [](KxDbMaterial* m) { return m->name(); });
    // These three are recognised by id, so their names play no part in keeping them.
    const KxDbObjectId byBlock = m_database->byBlockMaterial(), byLayer = m_database->byLayerMaterial(),
                       global = m_database->globalMaterial();
    markCandidates([&](const DBOBJECTINFO& info) {
        return info.objectId != byBlock && info.objectId != byLayer && info.objectId != global;
    });
}

void KxDbPurgeCategory_MLineStyle::retrieve() {
    recordDatabase();
    if (!m_database) return;
    listStyles<KxDbMlineStyle>(*this, m_candidateIds, &KxDbDatabase::getMLStyleDictionary, m_database,
                               [](KxDbMlineStyle* s) { return s->name(); });
    // With "Standard", "A" and "B" listed and only "Standard" and "A" left by the filter, "A"
    // alone is marked and the count is 1.
    markCandidates(notStandard);
}

void KxDbPurgeCategory_TableStyle::retrieve() {
    recordDatabase();
    if (!m_database) return;
    listStyles<KxDbTableStyle>(*this, m_candidateIds, &KxDbDatabase::getTableStyleDictionary, m_database,
                               [](KxDbTableStyle* s) { return s->name(); });
    markCandidates(notStandard);
}

void KxDbPurgeCategory_PlotStyle::retrieve() {
    recordDatabase();
    if (!m_database) return;
    KxDbDictionary* dict = nullptr;
    if (m_database->getPlotStyleNameDictionary(dict, KxDb::kForRead) != Kxen::eOk || !dict) return;
    {
        const KxDbObjectPointer<KxDbDictionary> held(dict);
        walkDictionary(dict, [&](const KxString& key, KxDbObjectId id) {
            // Plot styles are listed by dictionary key without opening the object, so the id is
            // checked here.
            if (id.isNull() || key.empty()) return;
            m_candidateIds.append(id);
            Add(newInfo(key, id));
        });
    }
    // Asked from the host directly: the names held by KxPurgeReservedNames cover 0, 1 and 3, but
    // not 5.
    const KxString byBlock = kxdbGetReservedString(1, true), byLayer = kxdbGetReservedString(0, true),
                   normal = kxdbGetReservedString(5, true);
    markCandidates([&](const DBOBJECTINFO& info) {
        return !kxutEqualNoCase(info.name, byBlock) && !kxutEqualNoCase(info.name, byLayer) &&
               !kxutEqualNoCase(info.name, normal);
    });
}

void KxDbPurgeCategory_VisualStyle::retrieve() {
    recordDatabase();
    if (!m_database) return;
    KxDbObjectIdArray styles;
    if (KxVSUtil::getVSList(styles, m_database) != Kxen::eOk) return;
    for (const KxDbObjectId& id : styles) {
        KxString name;
        if (KxVSUtil::getVSNameById(name, id, true) != Kxen::eOk || name.empty()) continue;
        m_candidateIds.append(id);
        // The flag set here is provisional. A style starts as purgeable only if neither test
        // answers eIsInUse, and the loop below can still take that back.
        DBOBJECTINFO* info = newInfo(name, id);
        // The default test first: it is cheap, and most styles of a drawing are its defaults.
        info->isPurgeable =
            KxVSUtil::isKxenDefault(id) != Kxen::eIsInUse && KxVSUtil::isVSInUse(id) != Kxen::eIsInUse;
        Add(info);
    }
    // Only the styles that started purgeable and survive the filter stay so.
    m_purgeableCount = 0;
    if (m_items.empty()) return;
    KxDbObjectIdArray survivors;
    const bool filtered = filterCandidates(survivors);
    // markCandidates only ever sets the flag, while this loop also clears it, so a failed filter
    // leaves no style marked. If the flags start as true, true, false and only the first id
    // survives, the count is 1.
    for (DBOBJECTINFO* info : m_items) {
        info->isPurgeable =
            filtered && info->isPurgeable && !info->isDependent && survivors.contains(info->objectId);
        if (info->isPurgeable) ++m_purgeableCount;
    }
}

void KxDbPurgeCategory_MLeaderStyle::retrieve() {
    recordDatabase();
    if (!m_database) return;
    KxDbObjectId styleDictId;
    {
        // Only the id leaves this block, so the named objects dictionary is closed before the
        // style dictionary is opened.
        KxDbObjectPointer<KxDbDictionary> nod(m_database->namedObjectsDictionaryId(), KxDb::kForRead);
        if (!nod) return;
        styleDictId = nod->getAt(KXDB_MLEADERSTYLE_DICTIONARY);
    }
    KxDbObjectPointer<KxDbDictionary> dict(styleDictId, KxDb::kForRead);
    if (!dict) return;
    walkDictionary(dict.object(), [&](const KxString&, KxDbObjectId id) {
        KxString key;
        if (dict->nameAt(id, key) != Kxen::eOk || key.empty()) return;
        // Opened only to make sure the id leads to an object; the listed name is the dictionary
        // key, not a name read from the style.
        KxDbObjectPointer<KxDbObject> style(id, KxDb::kForRead);
        if (!style) return;
        m_candidateIds.append(id);
        Add(newInfo(key, id));
    });
    // Closed by hand because `dict` lives to the end of the method, past the host filter that
    // markCandidates runs. The other listings close theirs by leaving a block.
    dict.close();
    const KxDbObjectId current = m_database->mleaderstyle();
    // The database's current style stays as well as "Standard", even if the filter lets it
    // through.
    markCandidates([&](const DBOBJECTINFO& info) { return notStandard(info) && info.objectId != current; });
}

void KxDbPurgeCategory_Group::retrieve() {
    recordDatabase();
    if (!m_database) return;
    KxDbDictionary* dict = nullptr;
    if (m_database->getGroupDictionary(dict, KxDb::kForRead) != Kxen::eOk || !dict) return;
    {
        const KxDbObjectPointer<KxDbDictionary> held(dict);
        walkDictionary(dict, [&](const KxString& key, KxDbObjectId id) {
            if (key.empty()) return;
            KxDbObjectPointer<KxDbGroup> group(id, KxDb::kForRead);
            if (!group) return;
            m_candidateIds.append(id);
            DBOBJECTINFO* info = newInfo(key, id);
            // Recorded while the group is open, because the marking rule below sees only the
            // record.
            info->isEmpty = group->numEntities() == 0;
            Add(info);
        });
    }
    // A group that still has entities stays even if nothing refers to it. Groups of 0, 3 and 0
    // entities that all survive the filter give a count of 2.
    markCandidates([](const DBOBJECTINFO& info) { return info.isEmpty; });
}

// Expects a dictionary that is not null and is open for read, and takes over closing it, so the
// callers must not close it themselves.
void KxDbPurgeCategory_QuorumViewStyle::retrieveQuorumViewStyles(KxDbDictionary* dictionary) {
    {
        const KxDbObjectPointer<KxDbDictionary> held(dictionary);
        walkDictionary(dictionary, [&](const KxString& key, KxDbObjectId id) {
            if (key.empty()) return;
            m_candidateIds.append(id);
            Add(newInfo(key, id));
        });
    }
    // No name or id is kept back here: the filter's answer and the dependent flag decide alone.
    markCandidates([](const DBOBJECTINFO&) { return true; });
}

void KxDbPurgeCategory_DetailViewStyle::retrieve() {
    recordDatabase();
    if (!m_database) return;
    KxDbDictionary* dict = nullptr;
    // If the dictionary does not open, nothing is listed and no marking runs, so a new category
    // stays empty with a count of 0.
    if (m_database->getDetailViewStyleDictionary(dict, KxDb::kForRead) == Kxen::eOk && dict)
        retrieveQuorumViewStyles(dict);
}

void KxDbPurgeCategory_SectionViewStyle::retrieve() {
    recordDatabase();
    if (!m_database) return;
    KxDbDictionary* dict = nullptr;
    // The null test is needed because the helper walks the dictionary without checking it.
    if (m_database->getSectionViewStyleDictionary(dict, KxDb::kForRead) == Kxen::eOk && dict)
        retrieveQuorumViewStyles(dict);
}
