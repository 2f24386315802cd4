#pragma once
// Walks the records of one of a database's symbol tables without holding the table open.
#include <vector>

#include "db/KxDbDxfFields.h"
#include "db/KxDbObject.h"

class KxDbDatabase;

namespace SymUtil {
class KXHOST_API Iterator {
  public:
    // The records of the table of that kind, erased ones skipped unless asked for.
    Iterator(KxDbDatabase* db, KxDbNameTable table, bool skipErased = true);
    bool done() const { return m_pos >= m_ids.size(); }
    void step() { ++m_pos; }
    KxDbObjectId objectId() const { return done() ? KxDbObjectId() : m_ids[m_pos]; }
    // eOk when the table could be read (an empty table included).
    Kxen::ErrorStatus status() const { return m_status; }

  private:
    std::vector<KxDbObjectId> m_ids;
    size_t m_pos = 0;
    Kxen::ErrorStatus m_status = Kxen::eOk;
};
}  // namespace SymUtil
