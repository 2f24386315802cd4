#pragma once
#include <memory>
#include <vector>

#include "rx/KxExport.h"
#include "rx/KxString.h"
#include "rx/KxenStatus.h"

class KxRxClass;

// Root of every runtime-typed object of the host and its modules.
class KXHOST_API KxRxObject {
public:
    virtual ~KxRxObject();
    static KxRxClass* desc();
    static KxRxObject* cast(const KxRxObject* obj) { return const_cast<KxRxObject*>(obj); }
    virtual KxRxClass* isA() const;
    bool isKindOf(const KxRxClass* cls) const;

    // The protocol extension of class `peClass` attached to this object's class or the nearest parent.
    KxRxObject* queryX(const KxRxClass* peClass) const;
};

using KxRxPseudoConstructor = KxRxObject* (*)();

// Runtime class: a name, an optional DXF name, a parent and the protocol extensions attached to it.
class KXHOST_API KxRxClass : public KxRxObject {
public:
    static KxRxClass* desc();
    KxRxClass* isA() const override;

    const KxString& name() const { return m_name; }
    const KxString& dxfName() const { return m_dxfName; }
    const KxString& appName() const { return m_appName; }
    KxRxClass* myParent() const { return m_parent; }
    int proxyFlags() const { return m_proxyFlags; }
    bool isDerivedFrom(const KxRxClass* other) const;

    // A new instance, or null for classes that cannot be created by name.
    KxRxObject* create() const { return m_ctor ? m_ctor() : nullptr; }

    // Attach `pe` as the extension of class `peClass`; returns the one it replaces (caller owns it).
    KxRxObject* addX(const KxRxClass* peClass, KxRxObject* pe);
    // Detach the extension of class `peClass`; returns it (caller owns it), or null.
    KxRxObject* delX(const KxRxClass* peClass);
    // The extension of class `peClass` here or on the nearest parent that has one.
    KxRxObject* queryX(const KxRxClass* peClass) const;
    // Only this class's own extension, parents not consulted.
    KxRxObject* getX(const KxRxClass* peClass) const;

    // Liveness token shared by weak class pointers.
    std::shared_ptr<KxRxClass*> aliveToken() const { return m_alive; }

    struct Impl;

private:
    friend KXHOST_API KxRxClass* newKxRxClass(const wchar_t*, const wchar_t*, int, KxRxPseudoConstructor,
                                              const wchar_t*, const wchar_t*);
    friend KXHOST_API void deleteKxRxClass(KxRxClass*);
    friend KXHOST_API void kxrxBuildClassHierarchy();
    KxRxClass(const wchar_t* name, const wchar_t* parentName, int proxyFlags, KxRxPseudoConstructor ctor,
              const wchar_t* dxfName, const wchar_t* appName);
    ~KxRxClass() override;

    KxString m_name, m_parentName, m_dxfName, m_appName;
    KxRxClass* m_parent = nullptr;
    int m_proxyFlags = 0;
    KxRxPseudoConstructor m_ctor = nullptr;
    std::unique_ptr<Impl> m_impl;
    std::shared_ptr<KxRxClass*> m_alive;
};

// A class pointer that knows when its class was deleted.
class KXHOST_API KxRxClassWeakPtr {
public:
    KxRxClassWeakPtr() = default;
    explicit KxRxClassWeakPtr(const KxRxClass* cls);
    KxRxClass* lock() const;
    bool expired() const { return lock() == nullptr; }

private:
    std::weak_ptr<KxRxClass*> m_token;
};

// Creates and registers a runtime class; the parent is found by name (now, or later by
// kxrxBuildClassHierarchy). A name already registered returns the existing class.
KXHOST_API KxRxClass* newKxRxClass(const wchar_t* className, const wchar_t* parentClassName,
                                   int proxyFlags = 0, KxRxPseudoConstructor pseudoCtor = nullptr,
                                   const wchar_t* dxfName = nullptr, const wchar_t* appName = nullptr);
KXHOST_API void deleteKxRxClass(KxRxClass* cls);
KXHOST_API KxRxClass* kxrxFindKxRxClass(const wchar_t* className);
KXHOST_API KxRxClass* kxrxFindKxRxClassByDxfName(const wchar_t* dxfName);
// Every registered class, by name (for walks over all classes, such as tests of every class).
KXHOST_API std::vector<KxRxClass*> kxrxRegisteredClasses();
// Resolves the parents of classes registered before their parent.
KXHOST_API void kxrxBuildClassHierarchy();
KXHOST_API KxRxClassWeakPtr kxrxGetClassWeakPointer(const KxRxClass* cls);

// Declares desc()/isA()/cast() for a runtime-typed class.
#define KX_RX_DECLARE_MEMBERS(CLASS)                                                                      \
public:                                                                                                 \
    static KxRxClass* desc();                                                                           \
    KxRxClass* isA() const override;                                                                    \
    static CLASS* cast(const KxRxObject* obj) {                                                         \
        return (obj && obj->isKindOf(CLASS::desc())) ? static_cast<CLASS*>(const_cast<KxRxObject*>(obj)) \
                                                     : nullptr;                                         \
    }

// Defines them. CTOR is a KxRxPseudoConstructor or nullptr; DXF a wide string literal or nullptr.
#define KX_RX_DEFINE_MEMBERS(CLASS, PARENT, CTOR, DXF)                                             \
    KxRxClass* CLASS::desc() {                                                                     \
        static KxRxClass* cls = [] {                                                               \
            PARENT::desc();                                                                        \
            return newKxRxClass(L## #CLASS, PARENT::desc()->name().c_str(), 0, CTOR, DXF, nullptr); \
        }();                                                                                       \
        return cls;                                                                                \
    }                                                                                              \
    KxRxClass* CLASS::isA() const { return CLASS::desc(); }
