/*
 * Turns property values into text, gives classes their display names and keeps a registry of
 * members by class name. The engine starts with one property, LocalizedName, registered on
 * KxRxObject, so a look-up that climbs from any derived class ends there unless a nearer class has
 * a member of that name. Reading the property starts a second climb, from the object's own class
 * to the nearest one with a listed text. The engine's mutex guards the registry, but not the use
 * of a member after find has returned it.
 */
#include "db/catalog/KxRxMemberQuery.h"

#include <cwchar>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "rx/KxRxResourceInstance.h"

// ---- KxRxValue ----

KxString KxRxValue::toString() const {
    // One overload for each kind of value the variant can hold; an empty value renders as an empty
    // string. A type added to the variant needs its overload here.
    struct Render {
        KxString operator()(std::monostate) const { return KxString(); }
        KxString operator()(const KxString& s) const { return s; }
        KxString operator()(int64_t v) const { return KxString(std::to_wstring(v)); }
        KxString operator()(double v) const {
            wchar_t buf[64];
            // Six significant digits, so the text can lose precision: 0.5 stays "0.5", but
            // 1234567.0 becomes "1.23457e+06".
            std::swprintf(buf, 64, L"%.6g", v);
            return KxString(buf);
        }
        KxString operator()(bool v) const { return KxString(v ? L"1" : L"0"); }
    };
    return std::visit(Render{}, m_value);
}

// Returns the full length without the terminator, even when the copy is cut short. "Continuous"
// with size 5 stores "Cont" and returns 10, so a result of size or more means truncation. A null
// buffer just measures.
int KxRxValue::toString(wchar_t* buffer, size_t size, int) const {
    const KxString text = toString();
    if (buffer && size > 0) {
        const size_t n = text.size() < size - 1 ? text.size() : size - 1;
        std::wmemcpy(buffer, text.data(), n);
        buffer[n] = L'\0';
    }
    return static_cast<int>(text.size());
}

// ---- members ----

KX_RX_DEFINE_MEMBERS(KxRxMember, KxRxObject, nullptr, nullptr)
KX_RX_DEFINE_MEMBERS(KxRxProperty, KxRxMember, nullptr, nullptr)

KxRxMember::KxRxMember(const wchar_t* name) : m_name(name ? name : L"") {}
KxRxMember::~KxRxMember() = default;

Kxen::ErrorStatus KxRxProperty::getValue(const KxRxObject*, KxRxValue& value) const {
    // Resets the output so that a caller who ignores the status does not go on with an old value.
    value = KxRxValue();
    return Kxen::eNotImplemented;
}

// ---- localized class names ----

namespace {

// The core message that names each named kind. Kinds not listed read as their nearest
// listed parent. Block references, viewports, layouts and the table records and styles have no name
// here: the purge module names those kinds itself.
struct ClassText {
    const wchar_t* className;
    unsigned int coreMessage;
};
constexpr ClassText kClassTexts[] = {
    {L"KxDbLine", 60300},        {L"KxDbCircle", 60301},
    {L"KxDbArc", 60302},         {L"KxDbPolyline", 60303},
    {L"KxDb2dPolyline", 60304},  {L"KxDb3dPolyline", 60305},
    {L"KxDbText", 60306},        {L"KxDbMText", 60307},
    {L"KxDbAttribute", 60308},   {L"KxDbAttributeDefinition", 60309},
    {L"KxDbDimension", 60310},   {L"KxDbHatch", 60311},
    {L"KxDbPoint", 60312},       {L"KxDbEllipse", 60313},
    {L"KxDbSpline", 60314},      {L"KxDbLeader", 60315},
    {L"KxDbMLeader", 60316},     {L"KxDbTable", 60317},
    {L"KxDbGroup", 60318},       {L"KxDbMaterial", 60319},
    {L"KxDbVisualStyle", 60320}, {L"KxDbRegAppTableRecord", 60321},
    {L"KxDbSolid", 60322},       {L"KxDbFace", 60323},
    {L"KxDbRay", 60324},         {L"KxDbXline", 60325},
    {L"KxDbMline", 60326},       {L"KxDbShape", 60327},
    {L"KxDbRasterImage", 60328}, {L"KxDbWipeout", 60329},
    {L"KxDbRegion", 60330},      {L"KxDb3dSolid", 60331},
};

// Looks at this class alone; climbing to parents is left to kxdbLocalizedClassName. The map is
// built on first use and points into the constant table, so its pointers stay valid.
const ClassText* ownText(const KxRxClass* cls) {
    static const std::unordered_map<std::wstring, const ClassText*> byName = [] {
        std::unordered_map<std::wstring, const ClassText*> m;
        for (const ClassText& t : kClassTexts) m.emplace(t.className, &t);
        return m;
    }();
    auto it = byName.find(cls->name());
    return it == byName.end() ? nullptr : it->second;
}

class LocalizedNameProperty : public KxRxProperty {
  public:
    LocalizedNameProperty() : KxRxProperty(L"LocalizedName") {}
    Kxen::ErrorStatus getValue(const KxRxObject* object, KxRxValue& value) const override {
        if (!object) return Kxen::eInvalidInput;
        // Uses the object's actual class, not KxRxObject, where the property is registered.
        value = KxRxValue(kxdbLocalizedClassName(object->isA()));
        return Kxen::eOk;
    }
};

}  // namespace

// A class without an entry takes the text of its nearest listed ancestor, so an unlisted class
// derived from KxDbLine gets message 60300. The climb ends at the first entry, even if its message
// is empty.
KxString kxdbLocalizedClassName(const KxRxClass* cls) {
    for (; cls; cls = cls->myParent())
        if (const ClassText* t = ownText(cls)) return rcCoreMsg(t->coreMessage);
    return KxString();
}

// ---- the engine ----

struct KxRxMemberQueryEngine::Impl {
    std::mutex mutex;
    // Keyed by class name: classes come and go, names are stable.
    std::map<std::wstring, std::map<std::wstring, std::unique_ptr<KxRxMember>>> members;
};

KxRxMemberQueryEngine::KxRxMemberQueryEngine() : m_impl(new Impl) {
    // addMember locks the mutex in m_impl, so m_impl has to exist by now; the initializer list
    // sees to that.
    addMember(KxRxObject::desc(), new LocalizedNameProperty);
}
KxRxMemberQueryEngine::~KxRxMemberQueryEngine() {
    delete m_impl;
}

KxRxMemberQueryEngine* KxRxMemberQueryEngine::theEngine() {
    // Never destroyed: modules may ask during their own static teardown.
    static KxRxMemberQueryEngine* engine = new KxRxMemberQueryEngine;
    return engine;
}

const KxRxMemberQueryContext* KxRxMemberQueryEngine::defaultContext() {
    static const KxRxMemberQueryContext context;
    return &context;
}

const KxRxMember* KxRxMemberQueryEngine::find(const KxRxObject* object, const wchar_t* name,
                                              const KxRxMemberQueryContext*) const {
    return object ? find(object->isA(), name) : nullptr;
}

const KxRxMember* KxRxMemberQueryEngine::find(const KxRxClass* cls, const wchar_t* name) const {
    if (!cls || !name) return nullptr;
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    // Starts at the most derived class, so a member there hides one of the same name on a parent.
    for (; cls; cls = cls->myParent()) {
        auto c = m_impl->members.find(cls->name());
        if (c == m_impl->members.end()) continue;
        auto m = c->second.find(name);
        // The engine keeps ownership. The pointer stays valid until that member is removed or
        // replaced.
        if (m != c->second.end()) return m->second.get();
    }
    return nullptr;
}

// Takes ownership in every case: with a null owner the member is deleted at once, so the caller
// must not use or delete it afterwards.
void KxRxMemberQueryEngine::addMember(const KxRxClass* owner, KxRxMember* member) {
    if (!owner || !member) {
        delete member;
        return;
    }
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    // A second member with the same owner and name destroys the first, and pointers that find
    // returned for it become invalid.
    m_impl->members[owner->name()][member->name()].reset(member);
}

bool KxRxMemberQueryEngine::removeMember(const KxRxClass* owner, const wchar_t* name) {
    if (!owner || !name) return false;
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    auto c = m_impl->members.find(owner->name());
    if (c == m_impl->members.end()) return false;
    // Erases from this class only. A later find can still return a member of the same name from a
    // parent.
    return c->second.erase(name) > 0;
}
