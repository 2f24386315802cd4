#pragma once
#include "rx/KxRxObject.h"

class KxDbDatabase;
class KxDbObject;

// Notifications of one database's changes.
class KXHOST_API KxDbDatabaseReactor : public KxRxObject {
  public:
    virtual void objectAppended(const KxDbDatabase* db, const KxDbObject* obj) {}
    virtual void objectModified(const KxDbDatabase* db, const KxDbObject* obj) {}
    // pErased true for an erase, false for an un-erase.
    virtual void objectErased(const KxDbDatabase* db, const KxDbObject* obj, bool pErased) {}
    virtual void goodbye(const KxDbDatabase* db) {}
};
