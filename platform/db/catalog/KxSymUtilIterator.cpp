/*
 * Copies the table's record ids once, in the constructor, so the walk needs no open table; a
 * failed open leaves the list empty and done() true at once.
 */
#include "db/catalog/KxSymUtilIterator.h"

#include "db/KxDbDatabase.h"
#include "db/KxDbSymbolTable.h"

SymUtil::Iterator::Iterator(KxDbDatabase* db, KxDbNameTable table, bool skipErased) {
    if (!db) {
        m_status = Kxen::eNoDatabase;
        return;
    }
    KxDbObjectPointer<KxDbSymbolTable> t(db->tableId(table), KxDb::kForRead);
    if (!t) {
        m_status = t.openStatus();
        return;
    }
    m_ids = t->recordIds(!skipErased);
}
