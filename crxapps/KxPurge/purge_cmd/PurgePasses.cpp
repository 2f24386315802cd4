#include <cstdlib>
#include <memory>

#include "db/KxDbDatabase.h"
#include "db/KxDbDictionary.h"
#include "db/KxDbObjectIdGraph.h"
#include "db/KxDbPurgeFilterSession.h"
#include "db/KxDbSymbolTable.h"
#include "ed/KxEdInput.h"
#include "ed/KxEdOutput.h"
#include "ed/KxEdSysVars.h"
#include "ed/purge/KxEdOrphanData.h"
#include "ed/purge/KxEdPurgeServices.h"
#include "frame/KxPurgeResources.h"
#include "frame/KxPurgeTextIds.h"
#include "purge_cmd/PurgeExecution.h"
#include "purge_cmd/PurgeInternalError.h"

namespace {
using H = DbPurgeHelper;

// A candidate open for read: closed by close(), or when an internal error unwinds past it.
class OpenUntilClosed {
  public:
    explicit OpenUntilClosed(KxDbObject* obj) : m_obj(obj) {}
    ~OpenUntilClosed() {
        if (m_obj) m_obj->close();
    }
    OpenUntilClosed(const OpenUntilClosed&) = delete;
    OpenUntilClosed& operator=(const OpenUntilClosed&) = delete;
    Kxen::ErrorStatus close() {
        KxDbObject* obj = m_obj;
        m_obj = nullptr;
        return obj->close();
    }

  private:
    KxDbObject* m_obj;
};

bool isAbsent(Kxen::ErrorStatus es) {
    return es == Kxen::eNullObjectId || es == Kxen::eKeyNotFound || es == Kxen::eWasErased;
}

// Reports the failed call at `line` after closing what it had opened, so that nothing stays open
// behind the report.
template <typename T>
void checkOpened(PurgeInternalErrorLine line, Kxen::ErrorStatus es, T* opened) {
    if (es == Kxen::eOk && !opened) es = Kxen::eNullObjectId;
    if (!purgeFails(line, es)) return;
    if (opened) opened->close();
    purgeInternalError(line, es);
}

// The container of an entry's records, opened and closed again: only its id is needed. Null for
// a table or dictionary the drawing does not have (an R12 drawing has no dimension styles).
KxDbObjectId containerId(KxDbDatabase* db, const H::purgeTableInfo& entry) {
    if (entry.kind == 0) {
        KxDbSymbolTable* table = nullptr;
        Kxen::ErrorStatus es = entry.getSymbolTable(db, table, KxDb::kForRead);
        if (isAbsent(es)) return KxDbObjectId();
        checkOpened(kPurgeErrorOpenSymbolTable, es, table);
        KxDbObjectId id = table->objectId();
        purgeCheck(kPurgeErrorCloseSymbolTable, table->close());
        return id;
    }
    KxDbDictionary* dict = nullptr;
    Kxen::ErrorStatus es = (db->*entry.getDictionary)(dict, KxDb::kForRead);
    // An entry of a kind the host does not know as a dictionary: the collection took nothing
    // from it either.
    if (isAbsent(es) || es == Kxen::eNotThatKindOfClass) return KxDbObjectId();
    checkOpened(kPurgeErrorOpenDictionary, es, dict);
    KxDbObjectId id = dict->objectId();
    purgeCheck(kPurgeErrorCloseDictionary, dict->close());
    return id;
}

KxString dictionaryKey(KxDbObjectId dictId, KxDbObjectId item) {
    KxDbDictionary* dict = nullptr;
    const Kxen::ErrorStatus opened = kxdbOpenObject(dict, dictId, KxDb::kForRead);
    checkOpened(kPurgeErrorReopenDictionary, opened, dict);
    KxString key;
    const Kxen::ErrorStatus named = dict->nameAt(item, key);
    checkOpened(kPurgeErrorDictionaryKey, named, dict);
    purgeCheck(kPurgeErrorCloseNamingDictionary, dict->close());
    return key;
}

// The block inserted last ("INSNAME"); "" when there is none.
KxString currentInsertName() {
    KxResBuf rb;
    KxString name;
    if (kxedGetVar(L"INSNAME", &rb) == RTNORM && rb.restype == RTSTR && rb.resval.rstring) {
        name = rb.resval.rstring;
        std::free(rb.resval.rstring);
    }
    return name;
}

// Erases a record, and for a block its entities. Only what was really erased counts: a record
// that cannot be upgraded or erased stays, so nested purge does not try it again and again.
bool eraseRecord(KxDbObject* record) {
    if (record->upgradeOpen() != Kxen::eOk) return false;
    kxediEraseBTRContents(record);
    bool erased = record->erase() == Kxen::eOk;
    record->downgradeOpen();
    return erased;
}

// Reference filter through an id graph, keeping the graph's order.
void filterThroughGraph(KxDbDatabase* db, KxDbObjectIdArray& ids) {
    KxDbObjectIdGraph graph;
    for (KxDbObjectId id : ids) {
        auto* node = new KxDbObjectIdGraphNode(id);
        if (graph.addNode(node) != Kxen::eOk) delete node;
    }
    db->purge(graph);
    ids.removeAll();
    for (int i = 0; i < graph.numNodes(); ++i) ids.append(graph.node(i)->id());
}  // the graph deletes its nodes

// Whether an open candidate is a record of `entry`'s type: in its container, and a shape file only
// for shapes.
bool isOfType(KxDbObject* record, const H::purgeTableInfo& entry, KxDbObjectId container) {
    if (record->ownerId() != container) return false;
    auto* style = KxDbTextStyleTableRecord::cast(record);
    if (entry.type == H::kTextStyles && style && style->isShapeFile()) return false;
    if (entry.type == H::kShapes && !(style && style->isShapeFile())) return false;
    return true;
}

// The name a candidate is asked and announced by: its key, a shape's file name, a record's name.
KxString candidateName(KxDbObject* record, const H::purgeTableInfo& entry, KxDbObjectId container) {
    KxString name;
    if (entry.kind != 0)
        name = dictionaryKey(container, record->objectId());
    else if (entry.type == H::kShapes)
        name = KxDbTextStyleTableRecord::cast(record)->fileName();
    else if (auto* rec = KxDbSymbolTableRecord::cast(record))
        rec->getName(name);
    return name;
}

// One type's walk over the candidates: asks or announces each of its records, erases it and counts.
struct TypePass {
    const H::purgeTableInfo& entry;
    KxDbObjectId container;
    bool verify;
    bool announce;
    KxString insertName = currentInsertName();
    KxString singular = getPurgeTypeLabel(entry.symType, entry.type, false);
    int candidates = 0, purged = 0;

    // Takes the candidate `id` when it is of this type and empties its slot (a slot that does not
    // open is emptied too); false when it was not taken. `erasedOnce` tells whether anything was
    // erased yet by the whole purge.
    bool take(KxDbObjectId& id, bool& erasedOnce) {
        KxDbObject* record = nullptr;
        if (kxdbOpenObject(record, id, KxDb::kForRead) != Kxen::eOk) {
            id.setNull();
            return false;
        }
        OpenUntilClosed held(record);
        if (!isOfType(record, entry, container)) {
            held.close();
            return false;
        }
        const KxString name = candidateName(record, entry, container);
        ++candidates;
        if (confirmed(name)) erase(record, name, erasedOnce);
        purgeCheck(kPurgeErrorCloseCandidate, held.close());
        id.setNull();
        return true;
    }

    bool confirmed(const KxString& name) const {
        if (!verify) return true;
        kxedEndOutputLine();
        const unsigned int question =
            name.empty() ? kxpurge::text::kPurgeUnnamedQuestion : kxpurge::text::kPurgeNamedQuestion;
        return CKxCoreInput::yorn(0, loadKxPurgeResourceString(question).c_str(), singular.c_str(),
                                  name.c_str()) != 0;
    }

    void erase(KxDbObject* record, const KxString& name, bool& erasedOnce) {
        if (entry.type == H::kMlineStyles) closeCachedMLStyle();
        if (!verify && announce)
            aprintf(loadKxPurgeResourceString(name.empty() ? kxpurge::text::kPurgingUnnamed
                                                           : kxpurge::text::kPurgingNamed)
                        .c_str(),
                    singular.c_str(), name.c_str());
        if (entry.type == H::kBlocks && !insertName.empty() && insertName == name)
            kxediReSetLastInsertBlockName();
        if (entry.type == H::kLinetypes) kxediPurgeDgnData(record);
        // A shape goes as its own record only, never through a lookup by its file name: that may
        // find another style of the same file, one a linetype still uses.
        if (eraseRecord(record)) {
            if (!erasedOnce) ClearOopsSSet();
            erasedOnce = true;
            ++purged;
        }
    }

    void report() const {
        if (candidates == 0) {
            aprintf(loadKxPurgeResourceString(kxpurge::text::kNothingToPurge).c_str(),
                    getPurgeTypeLabel(entry.symType, entry.type, true).c_str());
        } else if (!verify) {
            aprintf(loadKxPurgeResourceString(kxpurge::text::kPurgedCount).c_str(), purged,
                    getPurgeTypeLabel(entry.symType, entry.type, purged != 1).c_str());
        }
    }
};
}  // namespace

bool collectPurgeableIds(KxDbDatabase* db, unsigned int typeMask, const wchar_t* pattern, bool verify,
                         int listingLimit, KxDbObjectIdArray& ids, KxDbPurgeFilterSession* session) {
    int tableIndex = -1;
    bool found = false;
    if (session) {
        found = session->collectUnreferenced(ids, tableIndex);
    } else {
        KxDbObjectIdArray none;
        H::collectIdsForPurging(db, typeMask, none, pattern, ids, tableIndex);
        found = !ids.isEmpty();
    }
    if (!found) {
        if (tableIndex >= 0 && tableIndex < H::purgeTablesNumOfEntries()) {
            const H::purgeTableInfo& entry = H::purgeTables()[tableIndex];
            KxString label = getPurgeTypeLabel(entry.symType, entry.type, true);
            aprintf(loadKxPurgeResourceString(kxpurge::text::kNothingToPurge).c_str(), label.c_str());
        }
        return false;
    }
    if (!session) {  // a session's answer is filtered already
        if (verify)
            db->purge(ids);
        else
            filterThroughGraph(db, ids);
    }
    if (ids.length() >= 2 && ids.length() <= listingLimit) sortPurgeCandidates(ids);
    return true;
}

bool purgeCollectedIds(KxDbDatabase* db, unsigned int typeMask, bool verify, KxDbObjectIdArray& ids,
                       bool& abort, int listingLimit, PurgeCounts& counts) {
    if (abort) {
        kxediPurgeEmptyDgnDict(db);
        return false;
    }
    bool purgedAny = false;
    bool erasedOnce = false;
    const H::purgeTableInfo* tables = H::purgeTables();
    for (int t = 0; t < H::purgeTablesNumOfEntries(); ++t) {
        const H::purgeTableInfo& entry = tables[t];
        if (!(typeMask & entry.type)) continue;
        const KxDbObjectId container = containerId(db, entry);
        if (container.isNull()) continue;  // the drawing has no such dictionary
        TypePass pass{entry, container, verify, !(entry.type == H::kRegApps && ids.length() > listingLimit)};
        for (int i = 0; i < ids.length() && !abort; ++i) {
            if (!ids[i].isNull() && pass.take(ids[i], erasedOnce) && kxediGetNValid() != 0) abort = true;
        }
        pass.report();
        if (pass.purged >= 1) {
            purgedAny = true;
            counts[getPurgeCountKey(entry.type)] += pass.purged;
        }
        if (abort) break;
    }
    kxediPurgeEmptyDgnDict(db);
    return purgedAny;
}

void runPurgePasses(KxDbDatabase* db, unsigned int typeMask, const wchar_t* pattern, bool verify, bool nested,
                    bool purgeOrphanData, int listingLimit, PurgeCounts& counts) {
    int passes = 0;
    // Nested purge learns each pass's erasures instead of walking the drawing again.
    std::unique_ptr<KxDbPurgeFilterSession> session;
    if (nested) session = std::make_unique<KxDbPurgeFilterSession>(db, typeMask, pattern);
    for (;;) {
        KxDbObjectIdArray ids(0, 8);
        if (!collectPurgeableIds(db, typeMask, pattern, verify, listingLimit, ids, session.get())) break;
        if (passes >= 1 && ids.isEmpty()) break;
        bool abort = false;
        ++passes;
        bool purged = purgeCollectedIds(db, typeMask, verify, ids, abort, listingLimit, counts);
        if (purgeOrphanData) {
            int n = kxedPurgeOrphanDgnData(db);
            if (n != 0) {
                KxString message = loadKxPurgeResourceString(kxpurge::text::kOrphanedDgnPurged);
                kxedDisplayString(message.c_str(), static_cast<int>(message.size()));
                counts[purgeCountKey(KxEdPurgeActivity::kOrphanedData)] += n;
                purged = true;
            }
        }
        nested = nested && purged && !abort;
        if (!nested) break;
    }
}
