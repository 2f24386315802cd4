/*
 * Exercises the run-time class registry: parents linked by name, lookup by class and DXF name,
 * protocol extensions, weak pointers, and the system registry of objects by key. The registries
 * outlive a single test, so the tests remove the classes and keys they add, derived classes before
 * their bases.
 */
#include <gtest/gtest.h>

#include "rx/KxRxDictionary.h"
#include "rx/KxRxObject.h"

namespace {
// Serves in two roles: its class descriptor is the key an extension is filed under, and its
// instances are the extensions.
class PeBase : public KxRxObject {
    KX_RX_DECLARE_MEMBERS(PeBase)
};
KX_RX_DEFINE_MEMBERS(PeBase, KxRxObject, nullptr, nullptr)
}  // namespace

TEST(RxClass, ParentsAndDerivation) {
    KxRxClass* a = newKxRxClass(L"TestA", L"KxRxObject");
    KxRxClass* b = newKxRxClass(L"TestB", L"TestA", 0, nullptr, L"TESTB");
    EXPECT_TRUE(b->isDerivedFrom(a));
    EXPECT_TRUE(b->isDerivedFrom(KxRxObject::desc()));
    EXPECT_FALSE(a->isDerivedFrom(b));
    EXPECT_EQ(kxrxFindKxRxClass(L"TestB"), b);
    EXPECT_EQ(kxrxFindKxRxClassByDxfName(L"TESTB"), b);
    EXPECT_EQ(newKxRxClass(L"TestB", L"KxRxObject"), b) << "a registered name returns the existing class";
    deleteKxRxClass(b);
    deleteKxRxClass(a);
    EXPECT_EQ(kxrxFindKxRxClass(L"TestB"), nullptr);
}

TEST(RxClass, ParentRegisteredLaterIsLinkedByBuildHierarchy) {
    KxRxClass* child = newKxRxClass(L"LateChild", L"LateParent");
    // A class may name a parent that isn't registered yet. Its parent stays null until the
    // hierarchy is built again.
    EXPECT_EQ(child->myParent(), nullptr);
    KxRxClass* parent = newKxRxClass(L"LateParent", L"KxRxObject");
    kxrxBuildClassHierarchy();
    EXPECT_EQ(child->myParent(), parent);
    deleteKxRxClass(child);
    deleteKxRxClass(parent);
}

TEST(RxClass, ProtocolExtensionsAreFoundThroughParents) {
    KxRxClass* base = newKxRxClass(L"PxBase", L"KxRxObject");
    KxRxClass* derived = newKxRxClass(L"PxDerived", L"PxBase");
    // The classes are handed pointers to these locals, so both must be taken off again with delX
    // before the test returns.
    PeBase onBase, onDerived;
    EXPECT_EQ(base->addX(PeBase::desc(), &onBase), nullptr);
    EXPECT_EQ(derived->queryX(PeBase::desc()), &onBase);
    derived->addX(PeBase::desc(), &onDerived);
    EXPECT_EQ(derived->queryX(PeBase::desc()), &onDerived);
    EXPECT_EQ(derived->delX(PeBase::desc()), &onDerived);
    // Removing the derived class's own extension uncovers the inherited one, so a lookup goes to
    // the nearest class that has one.
    EXPECT_EQ(derived->queryX(PeBase::desc()), &onBase);
    EXPECT_EQ(base->delX(PeBase::desc()), &onBase);
    EXPECT_EQ(derived->queryX(PeBase::desc()), nullptr);
    deleteKxRxClass(derived);
    deleteKxRxClass(base);
}

TEST(RxClass, WeakPointerExpiresWithItsClass) {
    KxRxClass* c = newKxRxClass(L"Ephemeral", L"KxRxObject");
    KxRxClassWeakPtr weak = kxrxGetClassWeakPointer(c);
    EXPECT_EQ(weak.lock(), c);
    deleteKxRxClass(c);
    EXPECT_TRUE(weak.expired());
}

TEST(RxRegistry, HoldsObjectsByKey) {
    KxRxDictionary* reg = kxrxSysRegistry();
    PeBase obj;
    EXPECT_EQ(reg->atPut(L"TestKey", &obj), nullptr);
    EXPECT_EQ(reg->at(L"TestKey"), &obj);
    // The key has to go before obj leaves scope, or the registry would keep a pointer to a dead
    // local.
    EXPECT_EQ(reg->remove(L"TestKey"), &obj);
    EXPECT_EQ(reg->at(L"TestKey"), nullptr);
}
