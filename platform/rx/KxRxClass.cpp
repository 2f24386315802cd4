/*
 * Keeps the process-wide registry of runtime classes and answers questions about their inheritance
 * and extension objects. newKxRxClass() enters a class by name and links it to its parent if that
 * is already registered; kxrxBuildClassHierarchy() later links the classes that came before their
 * parents. Type tests and extension lookups then walk the parent links upward. The registry mutex
 * guards the two name maps, and weak pointers let a caller notice that a class has been deleted.
 */
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "rx/KxRxObject.h"

// Holds the extension objects by plain pointer; destroying the class does not delete them.
struct KxRxClass::Impl {
    // Few extensions per class: a flat list beats a map.
    std::vector<std::pair<const KxRxClass*, KxRxObject*>> extensions;
};

namespace {
// Both maps point at the same classes. byDxfName has only classes with a DXF name, and where two
// share one, the class registered first.
struct ClassRegistry {
    std::mutex mutex;
    std::map<KxString, KxRxClass*> byName;
    std::unordered_map<std::wstring, KxRxClass*> byDxfName;
};
ClassRegistry& registry() {
    static ClassRegistry* r = new ClassRegistry;  // lives to process exit; classes outlive modules
    return *r;
}
}  // namespace

KxRxObject::~KxRxObject() = default;

KxRxClass* KxRxObject::desc() {
    // newKxRxClass() skips its call of this function for exactly this name; otherwise the static
    // would be entered again while it is being initialized.
    static KxRxClass* cls = newKxRxClass(L"KxRxObject", nullptr);
    return cls;
}
KxRxClass* KxRxObject::isA() const { return KxRxObject::desc(); }

bool KxRxObject::isKindOf(const KxRxClass* cls) const {
    KxRxClass* mine = isA();
    return mine && mine->isDerivedFrom(cls);
}

KxRxObject* KxRxObject::queryX(const KxRxClass* peClass) const {
    KxRxClass* mine = isA();
    return mine ? mine->queryX(peClass) : nullptr;
}

KxRxClass* KxRxClass::desc() {
    static KxRxClass* cls = newKxRxClass(L"KxRxClass", L"KxRxObject");
    return cls;
}
KxRxClass* KxRxClass::isA() const { return KxRxClass::desc(); }

// Null strings become empty ones, which the registry code reads as "none". The parent is kept by
// name only; linking it is left to the registry functions.
KxRxClass::KxRxClass(const wchar_t* name, const wchar_t* parentName, int proxyFlags, KxRxPseudoConstructor ctor,
                     const wchar_t* dxfName, const wchar_t* appName)
    : m_name(name ? name : L""),
      m_parentName(parentName ? parentName : L""),
      m_dxfName(dxfName ? dxfName : L""),
      m_appName(appName ? appName : L""),
      m_proxyFlags(proxyFlags),
      m_ctor(ctor),
      m_impl(std::make_unique<Impl>()),
      m_alive(std::make_shared<KxRxClass*>(this)) {}

KxRxClass::~KxRxClass() = default;

// A class counts as derived from itself. The walk follows linked parents only, so it ends early at
// a class whose parent is not registered yet.
bool KxRxClass::isDerivedFrom(const KxRxClass* other) const {
    if (!other) return false;
    for (const KxRxClass* c = this; c; c = c->m_parent)
        if (c == other) return true;
    return false;
}

// There is one extension per peClass: a second one takes the slot, and the old object goes back to
// the caller, since nothing here deletes it.
KxRxObject* KxRxClass::addX(const KxRxClass* peClass, KxRxObject* pe) {
    for (auto& [cls, obj] : m_impl->extensions) {
        if (cls == peClass) {
            KxRxObject* old = obj;
            obj = pe;
            return old;
        }
    }
    m_impl->extensions.emplace_back(peClass, pe);
    return nullptr;
}

KxRxObject* KxRxClass::delX(const KxRxClass* peClass) {
    auto& ext = m_impl->extensions;
    for (auto it = ext.begin(); it != ext.end(); ++it) {
        if (it->first == peClass) {
            KxRxObject* old = it->second;
            ext.erase(it);
            return old;
        }
    }
    return nullptr;
}

// Looks at this class alone; queryX() adds the ancestors.
KxRxObject* KxRxClass::getX(const KxRxClass* peClass) const {
    for (auto& [cls, obj] : m_impl->extensions)
        if (cls == peClass) return obj;
    return nullptr;
}

// The nearest class wins, so an extension on a derived class hides one on its parent. A null
// stored for a class does not stop the search.
KxRxObject* KxRxClass::queryX(const KxRxClass* peClass) const {
    for (const KxRxClass* c = this; c; c = c->m_parent)
        if (KxRxObject* pe = c->getX(peClass)) return pe;
    return nullptr;
}

KxRxClassWeakPtr::KxRxClassWeakPtr(const KxRxClass* cls) {
    if (cls) m_token = cls->aliveToken();
}
// Null when the token has expired or deleteKxRxClass() has cleared the pointer in it. The result
// does not keep the class alive.
KxRxClass* KxRxClassWeakPtr::lock() const {
    auto p = m_token.lock();
    return p ? *p : nullptr;
}

KxRxClass* newKxRxClass(const wchar_t* className, const wchar_t* parentClassName, int proxyFlags,
                        KxRxPseudoConstructor pseudoCtor, const wchar_t* dxfName, const wchar_t* appName) {
    if (!className) return nullptr;
    // The root class exists before any other, so that every parent chain ends in it.
    if (std::wstring_view(className) != L"KxRxObject") KxRxObject::desc();
    auto& r = registry();
    // Locked only after the root's desc() call above, which comes through this function itself and
    // would deadlock on a mutex that is not recursive.
    std::lock_guard lock(r.mutex);
    auto it = r.byName.find(className);
    // A known name returns the class already there, and the other arguments are ignored.
    if (it != r.byName.end()) return it->second;
    auto* cls = new KxRxClass(className, parentClassName, proxyFlags, pseudoCtor, dxfName, appName);
    if (parentClassName && *parentClassName) {
        auto p = r.byName.find(parentClassName);
        // When the parent is not registered yet, m_parent stays null and m_parentName remains for
        // kxrxBuildClassHierarchy().
        if (p != r.byName.end()) cls->m_parent = p->second;
    }
    r.byName.emplace(cls->m_name, cls);
    // emplace does not replace, so a DXF name already taken stays with its first class.
    if (!cls->m_dxfName.empty()) r.byDxfName.emplace(cls->m_dxfName, cls);
    return cls;
}

void deleteKxRxClass(KxRxClass* cls) {
    if (!cls) return;
    auto& r = registry();
    {
        std::lock_guard lock(r.mutex);
        auto it = r.byName.find(cls->m_name);
        // Only the very class registered under this name is deleted; otherwise nothing happens.
        if (it == r.byName.end() || it->second != cls) return;
        r.byName.erase(it);
        if (!cls->m_dxfName.empty()) {
            auto d = r.byDxfName.find(cls->m_dxfName);
            // The DXF name may belong to another class that registered it first, and that entry
            // must stay.
            if (d != r.byDxfName.end() && d->second == cls) r.byDxfName.erase(d);
        }
        // Children must not keep a pointer to the class about to be deleted. Their m_parentName
        // stays, so they can be linked again if a class of that name returns.
        for (auto& [name, other] : r.byName)
            if (other->m_parent == cls) other->m_parent = nullptr;
    }
    *cls->m_alive = nullptr;
    delete cls;
}

KxRxClass* kxrxFindKxRxClass(const wchar_t* className) {
    if (!className) return nullptr;
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.byName.find(className);
    return it == r.byName.end() ? nullptr : it->second;
}

KxRxClass* kxrxFindKxRxClassByDxfName(const wchar_t* dxfName) {
    if (!dxfName) return nullptr;
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.byDxfName.find(dxfName);
    return it == r.byDxfName.end() ? nullptr : it->second;
}

// Returns a copy of the list, so the caller can walk it without holding the lock; the classes
// themselves stay with the registry.
std::vector<KxRxClass*> kxrxRegisteredClasses() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<KxRxClass*> out;
    out.reserve(r.byName.size());
    for (auto& [name, cls] : r.byName) out.push_back(cls);
    return out;
}

// Fills in missing links only, so it can run again after more classes arrive. If B names parent A
// but was registered before A, B is linked here.
void kxrxBuildClassHierarchy() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    for (auto& [name, cls] : r.byName) {
        if (cls->m_parent || cls->m_parentName.empty()) continue;
        auto p = r.byName.find(cls->m_parentName);
        // A class that names itself as parent is left unlinked, because the parent walks would
        // never end.
        if (p != r.byName.end() && p->second != cls) cls->m_parent = p->second;
    }
}

KxRxClassWeakPtr kxrxGetClassWeakPointer(const KxRxClass* cls) { return KxRxClassWeakPtr(cls); }
