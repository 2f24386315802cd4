#pragma once
// Internal to the host: what the entity-data functions need to know about objects, read from
// their runtime classes and DXF descriptions so that they work for every class alike.
#include "db/KxDbDatabase.h"
#include "db/KxDbEntityData.h"

namespace kxdb_entdata {

// The object an entity name stands for (erased or not), or null.
KxDbObject* objectOfName(const kx_name name);

// Whether the object is a graphical entity (its class derives from KxDbEntity).
bool isEntity(const KxDbObject* obj);

// The DXF type of the object ("LINE", "SEQEND", ...), empty when its class has none.
const wchar_t* dxfNameOf(const KxDbObject* obj);

// The name of a named record (its code-2 text field), empty when it has none.
KxString recordName(const KxDbObject* obj);

// The object of an id when it is loaded and in `db`, else null.
inline KxDbObject* objectIn(const KxDbDatabase* db, KxDbObjectId id) {
    KxDbStub* s = id.stub();
    return (s && s->database == db) ? s->object : nullptr;
}

}  // namespace kxdb_entdata
