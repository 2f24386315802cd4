// Entity names: [0] the object's handle, [1] its database. A name is only ever turned back into an
// id through a database known to be alive, so a stale or forged name names nothing instead of
// touching freed memory.
#include <set>

#include "db/KxDbEntityDataDetail.h"
#include "db/KxDbHostApplicationServices.h"
#include "rx/KxRxEvent.h"

namespace {
// The databases that entity names were made for, forgotten when they are destroyed.
class NamedDatabases : public KxRxEventReactor {
  public:
    NamedDatabases() { kxrxEvent()->addReactor(this); }
    void add(KxDbDatabase* db) { m_dbs.insert(db); }
    bool contains(const KxDbDatabase* db) const { return m_dbs.count(const_cast<KxDbDatabase*>(db)) > 0; }
    void databaseToBeDestroyed(KxDbDatabase* db) override { m_dbs.erase(db); }

  private:
    std::set<KxDbDatabase*> m_dbs;
};

NamedDatabases& namedDatabases() {
    // Lives as long as the process: databases may be destroyed during shutdown.
    static NamedDatabases* dbs = new NamedDatabases;
    return *dbs;
}

KxDbDatabase* databaseOfName(const kx_name name) {
    auto* db = reinterpret_cast<KxDbDatabase*>(static_cast<uintptr_t>(name[1]));
    if (!db) return nullptr;
    if (db == kxdbHostApplicationServices()->workingDatabase() || namedDatabases().contains(db)) return db;
    return nullptr;
}
}  // namespace

Kxen::ErrorStatus kxdbGetAdsName(kx_name name, KxDbObjectId id) {
    name[0] = name[1] = 0;
    KxDbDatabase* db = id.database();
    if (id.isNull() || !db) return Kxen::eNullObjectId;
    namedDatabases().add(db);
    name[0] = static_cast<int64_t>(id.handle().value());
    name[1] = static_cast<int64_t>(reinterpret_cast<uintptr_t>(db));
    return Kxen::eOk;
}

Kxen::ErrorStatus kxdbGetObjectId(KxDbObjectId& id, const kx_name name) {
    id = KxDbObjectId();
    if (!name || kxdbNameNil(name)) return Kxen::eNullObjectId;
    KxDbDatabase* db = databaseOfName(name);
    if (!db || name[0] == 0) return Kxen::eInvalidInput;
    id = db->idFromHandle(KxDbHandle(static_cast<uint64_t>(name[0])));
    return id.isNull() ? Kxen::eInvalidInput : Kxen::eOk;
}

bool kxdbNameNil(const kx_name name) {
    return name[0] == 0 && name[1] == 0;
}
void kxdbNameClear(kx_name name) {
    name[0] = name[1] = 0;
}
void kxdbNameSet(const kx_name from, kx_name to) {
    to[0] = from[0];
    to[1] = from[1];
}
bool kxdbNameEqual(const kx_name a, const kx_name b) {
    return a[0] == b[0] && a[1] == b[1];
}

namespace kxdb_entdata {

KxDbObject* objectOfName(const kx_name name) {
    KxDbObjectId id;
    if (kxdbGetObjectId(id, name) != Kxen::eOk) return nullptr;
    return id.stub()->object;
}

bool isEntity(const KxDbObject* obj) {
    // Found by name: the entity classes are registered on first use, and need not be yet.
    KxRxClass* entityClass = kxrxFindKxRxClass(L"KxDbEntity");
    return obj && entityClass && obj->isA()->isDerivedFrom(entityClass);
}

const wchar_t* dxfNameOf(const KxDbObject* obj) {
    const KxDbDxfClass* cls = obj ? obj->dxfClass() : nullptr;
    if (cls && cls->dxfName) return cls->dxfName;
    if (obj && !obj->isA()->dxfName().empty()) return obj->isA()->dxfName().c_str();
    return L"";
}

KxString recordName(const KxDbObject* obj) {
    return kxdbDxfFieldText(obj, 2);
}

}  // namespace kxdb_entdata
