/*
 * Keeps a group's members as an ordered list of ids and saves them as a run of 340 groups after
 * its description and two flags. The member queries here and the DXF output pass each id through
 * one test, so a member that was erased stays in the list but is not counted, listed or written.
 * Appending and removing check their arguments first and ask for write access only when the list
 * will change.
 */
#include "db/KxDbGroup.h"

#include <algorithm>

#include "db/KxDbDictionary.h"
#include "db/KxDbInternal.h"

using namespace kxdb_internal;

KX_RX_DEFINE_MEMBERS(KxDbGroup, KxDbObject, &kxdbCreateObject<KxDbGroup>, L"GROUP")

namespace {
bool live(const KxDbObjectId& id) {
    return id.isValid() && !id.isErased();
}
}  // namespace

struct KxDbGroupDxf {
    static bool in(KxDbObject* o, const KxDbDxfTag& t) {
        // Other codes are left to the caller; a null 340 counts as handled but adds nothing.
        if (t.code != 340) return false;
        if (!t.asId().isNull()) static_cast<KxDbGroup*>(o)->m_members.push_back(t.asId());
        return true;
    }
    static void out(const KxDbObject* o, KxDbDxfTags& tags) {
        for (const KxDbObjectId& id : static_cast<const KxDbGroup*>(o)->m_members)
            if (live(id)) tags.push_back(tagId(340, id));
    }
};

const KxDbDxfClass* KxDbGroup::classDxf() {
    using T = KxDbDxfType;
    using G = KxDbGroup;
    static const KxDbDxfClass c =
        KxDbDxfClass::derive(nullptr, L"GROUP",
                             {{L"AcDbGroup",
                               {kxdbDxfField<&G::m_description, T::String>(300, dStr(L""), kDxfAlwaysWrite),
                                kxdbDxfField<&G::m_unnamed, T::Int16>(70, dInt(0), kDxfAlwaysWrite),
                                kxdbDxfField<&G::m_selectable, T::Int16>(71, dInt(1), kDxfAlwaysWrite),
                                kxdbDxfCustomField({&KxDbGroupDxf::in, &KxDbGroupDxf::out, nullptr})}}});
    return &c;
}
const KxDbDxfClass* KxDbGroup::dxfClass() const {
    return classDxf();
}

Kxen::ErrorStatus KxDbGroup::setDescription(const wchar_t* text) {
    assertWriteEnabled();
    m_description = text ? text : L"";
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbGroup::setAnonymous(bool unnamed) {
    assertWriteEnabled();
    m_unnamed = unnamed ? 1 : 0;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbGroup::setSelectable(bool selectable) {
    assertWriteEnabled();
    m_selectable = selectable ? 1 : 0;
    return Kxen::eOk;
}
KxString KxDbGroup::name() const {
    KxString key;
    // The name is not stored in the group: its own id is looked up in the owning dictionary.
    if (auto* d = peek<KxDbDictionary>(ownerId())) d->nameAt(objectId(), key);
    return key;
}

Kxen::ErrorStatus KxDbGroup::allEntityIds(KxDbObjectIdArray& ids) const {
    // Adds to what the caller's array already holds; it is not emptied first.
    for (const KxDbObjectId& id : m_members)
        if (live(id)) ids.append(id);
    return Kxen::eOk;
}
unsigned int KxDbGroup::numEntities() const {
    return static_cast<unsigned int>(std::count_if(m_members.begin(), m_members.end(), live));
}
bool KxDbGroup::has(KxDbObjectId id) const {
    return live(id) && std::find(m_members.begin(), m_members.end(), id) != m_members.end();
}
Kxen::ErrorStatus KxDbGroup::append(KxDbObjectId id) {
    if (id.isNull()) return Kxen::eNullObjectId;
    // A group that is not in a database yet takes ids from any database.
    if (database() && id.database() != database()) return Kxen::eWrongDatabase;
    if (has(id)) return Kxen::eDuplicateKey;
    assertWriteEnabled();
    m_members.push_back(id);
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbGroup::append(const KxDbObjectIdArray& ids) {
    for (const KxDbObjectId& id : ids) {
        Kxen::ErrorStatus es = append(id);
        // An id already present is passed over, but any other error ends the loop, and the ids
        // appended before it stay in the group.
        if (es != Kxen::eOk && es != Kxen::eDuplicateKey) return es;
    }
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbGroup::remove(KxDbObjectId id) {
    // Searches the raw list, so an erased member can be removed too.
    auto it = std::find(m_members.begin(), m_members.end(), id);
    if (it == m_members.end()) return Kxen::eKeyNotFound;
    assertWriteEnabled();
    m_members.erase(it);
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbGroup::clear() {
    assertWriteEnabled();
    m_members.clear();
    return Kxen::eOk;
}

int KxDbGroup::replaceReference(KxDbObjectId from, KxDbObjectId to) {
    int n = KxDbObject::replaceReference(from, to);
    for (auto it = m_members.begin(); it != m_members.end();) {
        if (*it == from) {
            ++n;
            if (to.isNull()) {
                // erase returns the next element, so the increment is skipped. Replacing A by null
                // in A, B, A leaves B and adds 2 to the count.
                it = m_members.erase(it);
                continue;
            }
            *it = to;
        }
        ++it;
    }
    if (n) assertWriteEnabled();
    return n;
}

size_t KxDbGroup::objectSize() const {
    // Capacity, not size, since the vector holds that memory even when fewer ids are stored.
    return KxDbObject::objectSize() + sizeof(KxDbGroup) - sizeof(KxDbObject) +
           m_members.capacity() * sizeof(KxDbObjectId);
}
