#pragma once
#include <memory>
#include <vector>

#include "db/KxDbObjectId.h"
#include "rx/KxRxObject.h"

class KxDbDatabase;

namespace KxAp {
enum DocLockMode : int {
    kNone = 0x0,
    kAutoWrite = 0x1,
    kNotLocked = 0x2,
    kWrite = 0x4,
    kProtectedAutoWrite = 0x14,
    kRead = 0x20,
    kXWrite = 0x40,
};
}

// An open drawing: its database (owned) and where it came from.
class KXHOST_API KxApDocument {
  public:
    KxApDocument(std::unique_ptr<KxDbDatabase> db, const KxString& fileName);
    ~KxApDocument();
    KxApDocument(const KxApDocument&) = delete;
    KxApDocument& operator=(const KxApDocument&) = delete;

    KxDbDatabase* database() const { return m_db.get(); }
    // The file the drawing was read from or last saved to; empty for a new drawing.
    const KxString& fileName() const { return m_fileName; }
    void setFileName(const KxString& name) { m_fileName = name; }

    KxAp::DocLockMode myLockMode() const { return m_lockCount > 0 ? m_lockMode : KxAp::kNotLocked; }
    int lockCount() const { return m_lockCount; }

  private:
    friend class KxApDocManager;
    std::unique_ptr<KxDbDatabase> m_db;
    KxString m_fileName;
    KxAp::DocLockMode m_lockMode = KxAp::kNotLocked;
    int m_lockCount = 0;
};

// The open documents. The current document's database is the working database.
class KXHOST_API KxApDocManager {
  public:
    KxApDocManager();
    ~KxApDocManager();

    KxApDocument* curDocument() const { return m_current; }
    KxApDocument* mdiActiveDocument() const { return m_current; }
    int documentCount() const { return static_cast<int>(m_docs.size()); }

    // Opens a document on `db` (taken over), makes it current and its database the working one.
    KxApDocument* addDocument(std::unique_ptr<KxDbDatabase> db, const KxString& fileName);
    // Closes a document; another one (if any) becomes current.
    void closeDocument(KxApDocument* doc);
    void closeAll();
    // For a process that ends right after: every document is dropped without being destroyed, its
    // memory left to the system (freeing a large drawing's objects one by one takes a good part of
    // the time it took to read them).
    void abandonAll();
    void setCurDocument(KxApDocument* doc);

    // Document switching is held off while a whole-database operation runs; the calls nest.
    void disableDocumentActivation() { ++m_activationHolds; }
    void enableDocumentActivation() {
        if (m_activationHolds > 0) --m_activationHolds;
    }
    bool isDocumentActivationEnabled() const { return m_activationHolds == 0; }

    // Locks nest; the first lock decides the mode.
    Kxen::ErrorStatus lockDocument(KxApDocument* doc, KxAp::DocLockMode mode = KxAp::kWrite);
    Kxen::ErrorStatus unlockDocument(KxApDocument* doc);

  private:
    std::vector<std::unique_ptr<KxApDocument>> m_docs;
    KxApDocument* m_current = nullptr;
    int m_activationHolds = 0;
};

KXHOST_API KxApDocManager* kxDocManagerPtr();

// Locks the current document (or the document of an object's database) while it lives.
class KXHOST_API KxAxDocLock {
  public:
    enum DocLockType { kNormal = 0, kCurDocSwitch = 1 };
    KxAxDocLock();
    explicit KxAxDocLock(const KxDbObjectId& objectId, DocLockType type = kNormal);
    ~KxAxDocLock();
    KxAxDocLock(const KxAxDocLock&) = delete;
    KxAxDocLock& operator=(const KxAxDocLock&) = delete;
    // eOk when the lock was taken; eNoDatabase when there was no document to lock.
    Kxen::ErrorStatus lockStatus() const { return m_status; }

  private:
    KxApDocument* m_doc = nullptr;
    Kxen::ErrorStatus m_status = Kxen::eNoDatabase;
};
