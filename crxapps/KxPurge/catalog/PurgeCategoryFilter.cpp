#include "catalog/KxDbPurgeCategory.h"
#include "db/KxDbDatabase.h"
#include "db/KxDbHostApplicationServices.h"
#include "ed/KxApDocManager.h"

void KxDbPurgeCategory::recordDatabase() {
    m_database = kxdbHostApplicationServices()->workingDatabase();
}

// The host filter runs with document switching held off: it walks the whole database.
bool KxDbPurgeCategory::filterCandidates(KxDbObjectIdArray& survivors) {
    if (!m_database) return false;
    KxApDocManager* docs = kxDocManagerPtr();
    if (docs) docs->disableDocumentActivation();
    const Kxen::ErrorStatus es = m_database->purge(m_candidateIds);
    if (docs) docs->enableDocumentActivation();
    if (es != Kxen::eOk) return false;
    survivors = m_candidateIds;
    return true;
}
