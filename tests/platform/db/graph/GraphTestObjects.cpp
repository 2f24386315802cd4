/*
 * Describes the fields of the test classes by DXF group code and reference kind, so that code
 * walking an object's description finds just the references a test has set. Each dxfClass builds
 * its description once, in a function-local static, and hands out the same pointer afterwards.
 * Records and things use fixed field tables, while a container writes a varying number of groups
 * through a callback.
 */
#include "GraphTestObjects.h"

namespace graphtest {

KX_RX_DEFINE_MEMBERS(GtRecord, KxDbObject, nullptr, L"GTRECORD")
KX_RX_DEFINE_MEMBERS(GtThing, KxDbObject, nullptr, L"GTTHING")
KX_RX_DEFINE_MEMBERS(GtContainer, KxDbObject, nullptr, L"GTCONTAINER")

const KxDbDxfClass* GtRecord::dxfClass() const {
    static const KxDbDxfClass cls =
        KxDbDxfClass::derive(nullptr, L"GTRECORD",
                             {{L"GtRecord",
                               {kxdbDxfField<&GtRecord::name, KxDbDxfType::String>(2),
                                kxdbDxfPointer<&GtRecord::hard>(340, kHardPointerRef)}}});
    return &cls;
}

const KxDbDxfClass* GtThing::dxfClass() const {
    static const KxDbDxfClass cls =
        KxDbDxfClass::derive(nullptr, L"GTTHING",
                             {{L"GtThing",
                               {
                                   kxdbDxfPointer<&GtThing::hard>(340, kHardPointerRef),
                                   kxdbDxfPointer<&GtThing::soft>(330, kSoftPointerRef),
                                   kxdbDxfPointer<&GtThing::hardOwned>(360, kHardOwnershipRef),
                                   kxdbDxfPointer<&GtThing::softOwned>(350, kSoftOwnershipRef),
                                   kxdbDxfPointer<&GtThing::hard2>(341, kHardPointerRef),
                               }}});
    return &cls;
}

const KxDbDxfClass* GtContainer::dxfClass() const {
    KxDbDxfCustom entries;
    // One description serves all containers, so listsMembers is read from the object when the
    // callback runs. Two members give two 350 groups in member order.
    entries.out = [](const KxDbObject* obj, KxDbDxfTags& tags) {
        auto* c = static_cast<const GtContainer*>(obj);
        if (!c->listsMembers) return;
        for (KxDbObjectId m : c->members) tags.emplace_back(350, m);
    };
    static const KxDbDxfClass cls =
        KxDbDxfClass::derive(nullptr, L"GTCONTAINER", {{L"GtContainer", {kxdbDxfCustomField(entries)}}});
    return &cls;
}

}  // namespace graphtest
