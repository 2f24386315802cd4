/*
 * Owns the open drawings and keeps the host's working database in step with the current one:
 * whenever the current document changes, setCurDocument moves both together. Locks are a count on
 * each document plus the mode of the first lock; KxAxDocLock takes one when constructed and gives
 * it back when destroyed.
 */
#include "ed/KxApDocManager.h"

#include <algorithm>

#include "db/KxDbDatabase.h"
#include "db/KxDbHostApplicationServices.h"

KxApDocument::KxApDocument(std::unique_ptr<KxDbDatabase> db, const KxString& fileName)
    : m_db(std::move(db)), m_fileName(fileName) {}
KxApDocument::~KxApDocument() = default;

KxApDocManager::KxApDocManager() = default;
KxApDocManager::~KxApDocManager() = default;

KxApDocument* KxApDocManager::addDocument(std::unique_ptr<KxDbDatabase> db, const KxString& fileName) {
    if (!db) return nullptr;
    m_docs.push_back(std::make_unique<KxApDocument>(std::move(db), fileName));
    setCurDocument(m_docs.back().get());
    return m_docs.back().get();
}

void KxApDocManager::setCurDocument(KxApDocument* doc) {
    m_current = doc;
    kxdbHostApplicationServices()->setWorkingDatabase(doc ? doc->database() : nullptr);
}

void KxApDocManager::closeDocument(KxApDocument* doc) {
    auto it = std::find_if(m_docs.begin(), m_docs.end(), [doc](auto& d) { return d.get() == doc; });
    if (it == m_docs.end()) return;
    // Taken out of the list before the switch, so that back() can't pick the closing document, yet
    // kept alive until the working database has moved off it.
    std::unique_ptr<KxApDocument> closing = std::move(*it);
    m_docs.erase(it);
    if (m_current == doc) setCurDocument(m_docs.empty() ? nullptr : m_docs.back().get());
    closing.reset();
}

void KxApDocManager::closeAll() {
    while (!m_docs.empty()) closeDocument(m_docs.back().get());
}

void KxApDocManager::abandonAll() {
    setCurDocument(nullptr);
    // release() gives up ownership without running the destructor, so clear() finds only null
    // pointers.
    for (std::unique_ptr<KxApDocument>& doc : m_docs) static_cast<void>(doc.release());
    m_docs.clear();
}

Kxen::ErrorStatus KxApDocManager::lockDocument(KxApDocument* doc, KxAp::DocLockMode mode) {
    if (!doc) return Kxen::eNoDatabase;
    // A kWrite lock followed by a kRead one gives count 2 and mode kWrite; two unlocks then bring
    // back kNotLocked.
    if (doc->m_lockCount++ == 0) doc->m_lockMode = mode;
    return Kxen::eOk;
}

Kxen::ErrorStatus KxApDocManager::unlockDocument(KxApDocument* doc) {
    if (!doc || doc->m_lockCount == 0) return Kxen::eNotApplicable;
    if (--doc->m_lockCount == 0) doc->m_lockMode = KxAp::kNotLocked;
    return Kxen::eOk;
}

KxApDocManager* kxDocManagerPtr() {
    static KxApDocManager* mgr = new KxApDocManager;  // lives to process exit
    return mgr;
}

KxAxDocLock::KxAxDocLock() : m_doc(kxDocManagerPtr()->curDocument()) {
    m_status = kxDocManagerPtr()->lockDocument(m_doc);
}

KxAxDocLock::KxAxDocLock(const KxDbObjectId& objectId, DocLockType) {
    KxApDocument* cur = kxDocManagerPtr()->curDocument();
    // Only the current document is ever locked here: the shell has one document at a time.
    if (cur && (objectId.isNull() || objectId.database() == cur->database())) m_doc = cur;
    // For an object of another database m_doc is still null here, so the status becomes
    // eNoDatabase and the destructor unlocks nothing.
    m_status = kxDocManagerPtr()->lockDocument(m_doc);
}

KxAxDocLock::~KxAxDocLock() {
    if (m_status == Kxen::eOk) kxDocManagerPtr()->unlockDocument(m_doc);
}
