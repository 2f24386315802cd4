#pragma once
#include "KxPurgeExport.h"
#include "db/KxDbDatabaseReactor.h"
#include "db/KxDbObjectId.h"

// Watches one database for the length of a purge and keeps the ids of the objects erased meanwhile
// (an un-erase takes its id out again), so that a report shows what really went.
class KXPURGE_API KxTrackPurgedObjects_DatabaseReactor : public KxDbDatabaseReactor {
  public:
    explicit KxTrackPurgedObjects_DatabaseReactor(KxDbDatabase* database);
    ~KxTrackPurgedObjects_DatabaseReactor() override;
    KxTrackPurgedObjects_DatabaseReactor(const KxTrackPurgedObjects_DatabaseReactor&) = delete;
    KxTrackPurgedObjects_DatabaseReactor& operator=(const KxTrackPurgedObjects_DatabaseReactor&) = delete;

    void objectErased(const KxDbDatabase* database, const KxDbObject* object, bool erased) override;

    // The erased ids, sorted in place by the DXF name of their class.
    const KxDbObjectIdArray& getErasedObjects();

  private:
    static void sortObjectsByDxfName(KxDbObjectIdArray& ids);

    KxDbObjectIdArray m_erasedIds{0, 8};
    KxDbDatabase* m_database;
};
