#pragma once
// Small object classes for the reference tests: each kind of reference on one field, so that a
// test states exactly which references exist.
#include <vector>

#include "db/KxDbDatabase.h"
#include "db/KxDbDxfFields.h"

namespace graphtest {

// A named record with a hard pointer (a layer and its linetype, a dimension style and its text style).
class GtRecord : public KxDbObject {
    KX_RX_DECLARE_MEMBERS(GtRecord)
  public:
    KxString name;
    KxDbObjectId hard;  // 340
    const KxDbDxfClass* dxfClass() const override;
};

// Something that refers to others by each kind: hard pointer 340, soft pointer 330, hard
// ownership 360, soft ownership 350, and a second hard pointer 341.
class GtThing : public KxDbObject {
    KX_RX_DECLARE_MEMBERS(GtThing)
  public:
    KxDbObjectId hard, soft, hardOwned, softOwned, hard2;
    const KxDbDxfClass* dxfClass() const override;
};

// A container: owns its members (a table, a block, a dictionary). With `listsMembers` it also
// writes them as 350 groups, the way a dictionary lists its entries.
class GtContainer : public KxDbObject {
    KX_RX_DECLARE_MEMBERS(GtContainer)
  public:
    std::vector<KxDbObjectId> members;
    bool listsMembers = false;
    const KxDbDxfClass* dxfClass() const override;
    void getOwnedObjects(std::vector<KxDbObjectId>& out) const override { out = members; }
};

// A database with helpers that add test objects directly (no opening needed while building).
struct TestDb {
    KxDbDatabase db{false};

    template <typename T>
    T* add(KxDbObjectId owner = KxDbObjectId()) {
        T* obj = new T;
        db.addKxDbObject(obj);
        if (!owner.isNull()) {
            obj->setOwnerId(owner);
            if (auto* c = GtContainer::cast(owner.stub()->object)) c->members.push_back(obj->objectId());
        }
        return obj;
    }
    GtRecord* record(const wchar_t* name, KxDbObjectId owner = KxDbObjectId()) {
        GtRecord* r = add<GtRecord>(owner);
        r->name = name;
        return r;
    }
    static void erase(KxDbObject* obj) {
        KxDbObject* o = nullptr;
        kxdbOpenObject(o, obj->objectId(), KxDb::kForWrite);
        o->erase();
        o->close();
    }
};

}  // namespace graphtest
