/*
 * Finds DGN linetype components by following references from linetypes, and erases those left
 * without a user. The dictionary supplies the candidates, a recursive walk gathers referenced ids,
 * and repeated passes over the candidates add components reached through other components. The
 * orphan purge starts from every linetype, while the purge for a single linetype compares what
 * that one reaches with what the others reach. The dictionary itself can go only once no live
 * component is left in it.
 */
#include "ed/purge/KxEdOrphanData.h"

#include <unordered_set>
#include <vector>

#include "db/KxDbDatabase.h"
#include "db/KxDbDictionary.h"
#include "db/KxDbSymbolTable.h"

namespace {
using StubSet = std::unordered_set<KxDbStub*>;

// The live components of the DGN dictionary (empty when the drawing has none).
std::vector<KxDbObjectId> dgnComponents(KxDbDatabase* db, KxDbObjectId& dictId) {
    std::vector<KxDbObjectId> out;
    // dictId stays null for a null database; kxediPurgeEmptyDgnDict relies on that to return
    // before it uses `db`.
    dictId = db ? db->namedDictionaryEntry(KXDB_DGN_LINESTYLE_DICTIONARY) : KxDbObjectId();
    KxDbObjectPointer<KxDbDictionary> dict(dictId, KxDb::kForRead);
    if (!dict) return out;
    for (const KxDbDictionary::Entry& e : dict->entries())
        if (e.id.isValid() && !e.id.isErased()) out.push_back(e.id);
    return out;
}

// Adds the ids `id` refers to, and those of everything it owns, to `reached`.
void collectReferences(KxDbObjectId id, StubSet& reached, StubSet& visited) {
    // Each object is walked once, which ends the recursion when a path leads back to it. The id
    // itself is not put in `reached`, only the ids it refers to.
    if (!visited.insert(id.stub()).second) return;
    KxDbObjectPointer<KxDbObject> obj(id, KxDb::kForRead);
    if (!obj) return;
    KxDbReferenceList refs;
    obj->getReferences(refs);
    std::vector<KxDbObjectId> owned;
    obj->getOwnedObjects(owned);
    KxDbObjectId xdict = obj->extensionDictionary();
    // The lists are already filled, so the object is closed before the recursion opens others.
    obj.close();
    for (const KxDbReference& r : refs) reached.insert(r.id.stub());
    for (KxDbObjectId o : owned) collectReferences(o, reached, visited);
    if (!xdict.isNull()) collectReferences(xdict, reached, visited);
}

// The components reached by the live linetypes other than `except`, with what those reach.
StubSet componentsInUse(KxDbDatabase* db, const std::vector<KxDbObjectId>& components, KxDbObjectId except) {
    StubSet reached, visited;
    std::vector<KxDbObjectId> linetypes;
    {
        KxDbObjectPointer<KxDbLinetypeTable> table(db->linetypeTableId(), KxDb::kForRead);
        if (table) linetypes = table->recordIds();
    }
    for (KxDbObjectId lt : linetypes)
        if (lt != except) collectReferences(lt, reached, visited);
    StubSet inUse;
    bool grew = true;
    // If a linetype refers to B and B to A, with A listed first, pass one skips A, takes B and so
    // reaches A; pass two takes A; pass three adds nothing and ends the loop.
    while (grew) {  // components of components
        grew = false;
        for (KxDbObjectId c : components) {
            if (inUse.count(c.stub()) || !reached.count(c.stub())) continue;
            inUse.insert(c.stub());
            collectReferences(c, reached, visited);
            grew = true;
        }
    }
    return inUse;
}

int eraseAll(const std::vector<KxDbObjectId>& ids) {
    int erased = 0;
    for (KxDbObjectId id : ids) {
        KxDbObjectPointer<KxDbObject> obj(id, KxDb::kForWrite);
        if (obj && obj->erase() == Kxen::eOk) ++erased;
    }
    return erased;
}
}  // namespace

int kxedPurgeOrphanDgnData(KxDbDatabase* db) {
    KxDbObjectId dictId;
    std::vector<KxDbObjectId> components = dgnComponents(db, dictId);
    if (components.empty()) return 0;
    // A null `except` matches no record, so every linetype counts as a user.
    StubSet inUse = componentsInUse(db, components, KxDbObjectId());
    std::vector<KxDbObjectId> orphans;
    for (KxDbObjectId c : components)
        if (!inUse.count(c.stub())) orphans.push_back(c);
    return eraseAll(orphans);
}

int kxediPurgeOrphanedSolidHistory(KxDbDatabase* db) {
    return 0;
}

void kxediPurgeEmptyDgnDict(KxDbDatabase* db) {
    KxDbObjectId dictId;
    if (!dgnComponents(db, dictId).empty() || dictId.isNull()) return;
    // The parent is opened for write first: if that fails, the dictionary is not erased and its
    // entry stays valid.
    KxDbObjectPointer<KxDbDictionary> nod(db->namedObjectsDictionaryId(), KxDb::kForWrite);
    if (!nod) return;
    KxDbObjectPointer<KxDbDictionary> dict(dictId, KxDb::kForWrite);
    if (dict && dict->erase() == Kxen::eOk) nod->remove(KXDB_DGN_LINESTYLE_DICTIONARY);
}

Kxen::ErrorStatus kxediPurgeDgnData(KxDbObject* linetype) {
    if (!KxDbLinetypeTableRecord::cast(linetype)) return Kxen::eNotThatKindOfClass;
    KxDbDatabase* db = linetype->database();
    KxDbObjectId dictId;
    std::vector<KxDbObjectId> components = dgnComponents(db, dictId);
    if (components.empty()) return Kxen::eOk;
    // What this linetype reaches: its references, the contents of its extension dictionary, and
    // the components those reach. The record itself is open already; read it in place.
    StubSet reached, visited;
    visited.insert(linetype->objectId().stub());
    KxDbReferenceList refs;
    linetype->getReferences(refs);
    for (const KxDbReference& r : refs) reached.insert(r.id.stub());
    if (!linetype->extensionDictionary().isNull())
        collectReferences(linetype->extensionDictionary(), reached, visited);
    // `visited` marks the components already walked, so a pass handles only newly reached ones.
    for (bool grew = true; grew;) {
        grew = false;
        for (KxDbObjectId c : components)
            if (reached.count(c.stub()) && !visited.count(c.stub())) {
                collectReferences(c, reached, visited);
                grew = true;
            }
    }
    // If this linetype reaches A and B and another reaches B, `others` holds B and only A is
    // erased.
    StubSet others = componentsInUse(db, components, linetype->objectId());
    std::vector<KxDbObjectId> own;
    for (KxDbObjectId c : components)
        if (reached.count(c.stub()) && !others.count(c.stub())) own.push_back(c);
    eraseAll(own);
    return Kxen::eOk;
}
