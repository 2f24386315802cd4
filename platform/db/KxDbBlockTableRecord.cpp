/*
 * Implements the block table record: the owner of a block's entities and of the pair that opens
 * and closes it. Entities come in either as new objects, which are added to the database here, or
 * as objects already in it, which are only linked. Linking the opening entity moves its name,
 * flags, base point, path and description into the record, which is the source for them from then
 * on. The upward search for references to a block rests on a scan cached in the database, and
 * erased entities stay in the list but are filtered by the queries.
 */
#include <algorithm>
#include <unordered_set>

#include "db/KxDbBlockReference.h"
#include "db/KxDbInternal.h"
#include "db/KxDbSymbolTableRecord.h"

using namespace kxdb_internal;

KX_RX_DEFINE_MEMBERS(KxDbBlockTableRecord, KxDbSymbolTableRecord, &kxdbCreateObject<KxDbBlockTableRecord>,
                     L"BLOCK_RECORD")

KxDbBlockTableRecord::KxDbBlockTableRecord() = default;
KxDbBlockTableRecord::~KxDbBlockTableRecord() = default;

struct KxDbBlockTableRecordDxf {};

const KxDbDxfClass* KxDbBlockTableRecord::classDxf() {
    using T = KxDbDxfType;
    using R = KxDbBlockTableRecord;
    // Base point, block flags, path and description are not among these fields: in DXF they travel
    // with the BLOCK entity and reach the record through addOwnedObject.
    static const KxDbDxfClass c = KxDbDxfClass::derive(
        KxDbSymbolTableRecord::classDxf(), L"BLOCK_RECORD",
        {{L"AcDbBlockTableRecord",
          {nameField(), kxdbDxfPointer<&R::m_layout>(340, kHardPointerRef, kDxfR2000Plus),
           kxdbDxfField<&R::m_units, T::Int16>(70, dInt(0), kDxfR2000Plus),
           kxdbDxfField<&R::m_explodable, T::Int16>(280, dInt(1), kDxfR2000Plus),
           kxdbDxfField<&R::m_scalable, T::Int16>(281, dInt(0), kDxfR2000Plus)}}});
    return &c;
}
const KxDbDxfClass* KxDbBlockTableRecord::dxfClass() const {
    return classDxf();
}

Kxen::ErrorStatus KxDbBlockTableRecord::appendKxDbEntity(KxDbObjectId& id, KxDbEntity* entity) {
    id = KxDbObjectId();
    if (!entity) return Kxen::eInvalidInput;
    KxDbDatabase* db = database();
    if (!db) return Kxen::eNotInDatabase;
    if (!isWriteEnabled()) return Kxen::eNotOpenForWrite;
    // An entity already in a database has a place there, and adding it again would list it under a
    // second owner.
    if (entity->database()) return Kxen::eAlreadyInDb;
    if (entity->layerId().isNull()) entity->setDatabaseDefaults(db);
    // The owner is set before the entity enters the database, so it is never there without one.
    // The id joins m_entities only after the add succeeded, which keeps failed entities out of the
    // list.
    entity->setOwnerId(objectId());
    Kxen::ErrorStatus es = db->addKxDbObject(id, entity);
    if (es != Kxen::eOk) return es;
    assertWriteEnabled();
    m_entities.push_back(id);
    // The caller closes the appended entity, as after any open for write.
    KxDbObject* opened = nullptr;
    kxdbOpenObject(opened, id, KxDb::kForWrite);
    return Kxen::eOk;
}

Kxen::ErrorStatus KxDbBlockTableRecord::appendKxDbEntity(KxDbEntity* entity) {
    KxDbObjectId id;
    return appendKxDbEntity(id, entity);
}

Kxen::ErrorStatus KxDbBlockTableRecord::newIterator(KxDbBlockTableRecordIterator*& it, bool atBeginning,
                                                    bool skipDeleted) const {
    it = new KxDbBlockTableRecordIterator(&m_entities, atBeginning, skipDeleted);
    return Kxen::eOk;
}
KxDbBlockTableRecordIterator* KxDbBlockTableRecord::newIterator(bool atBeginning, bool skipDeleted) const {
    return new KxDbBlockTableRecordIterator(&m_entities, atBeginning, skipDeleted);
}

// Returns a copy in stored order, so a caller may append to the block while looping over the
// result.
std::vector<KxDbObjectId> KxDbBlockTableRecord::entityIds(bool includeErased) const {
    std::vector<KxDbObjectId> out;
    out.reserve(m_entities.size());
    for (const KxDbObjectId& id : m_entities)
        if (includeErased || (id.isValid() && !id.isErased())) out.push_back(id);
    return out;
}

// A block whose entities are all erased counts as empty. The BLOCK and ENDBLK entities are kept
// apart from m_entities and do not matter here.
bool KxDbBlockTableRecord::isEmpty() const {
    return std::none_of(m_entities.begin(), m_entities.end(),
                        [](const KxDbObjectId& id) { return id.isValid() && !id.isErased(); });
}

Kxen::ErrorStatus KxDbBlockTableRecord::getBlockReferenceIds(KxDbObjectIdArray& ids, bool directOnly,
                                                             bool) const {
    KxDbDatabase* db = database();
    if (!db) return Kxen::eNotInDatabase;
    // One scan finds the references of every block, kept while the drawing does not change (callers
    // ask block after block); then follow the chain upwards when asked.
    struct RefsByBlock : KxDbScanCache {
        std::unordered_map<KxDbStub*, std::vector<KxDbObjectId>> map;
    };
    // The map goes from a block's stub to the references that place it. Erased references and
    // those without a block are left out while it is built.
    const auto& refsByBlock = db->scanCache<RefsByBlock>([db](RefsByBlock& cache) {
        db->forEachId([&](KxDbObjectId id) {
            if (id.isErased()) return;
            auto* ref = peek<KxDbBlockReference>(id);
            if (ref && !ref->blockTableRecord().isNull())
                cache.map[ref->blockTableRecord().stub()].push_back(id);
        });
    }).map;
    // If A is placed in B and B in model space, asking for A finds the reference inside B; unless
    // directOnly is set, B is queued and its reference in model space is found too. Results are
    // appended to ids, which is not cleared first.
    std::vector<KxDbObjectId> todo{objectId()};
    std::unordered_set<KxDbStub*> seenBlocks{objectId().stub()};
    std::unordered_set<KxDbStub*> seenRefs;
    for (size_t i = 0; i < todo.size(); ++i) {
        auto it = refsByBlock.find(todo[i].stub());
        if (it == refsByBlock.end()) continue;
        for (const KxDbObjectId& r : it->second) {
            if (!seenRefs.insert(r.stub()).second) continue;
            ids.append(r);
            if (directOnly) continue;
            auto* ref = peek<KxDbBlockReference>(r);
            auto* owner = ref ? peekLive<KxDbBlockTableRecord>(ref->ownerId()) : nullptr;
            // Layout blocks end the climb. Recording the blocks seen queues each one once, so
            // blocks that contain each other cannot keep the loop going.
            if (owner && !owner->isLayout() && seenBlocks.insert(owner->objectId().stub()).second)
                todo.push_back(owner->objectId());
        }
    }
    return Kxen::eOk;
}

bool KxDbBlockTableRecord::isLayout() const {
    return !m_layout.isNull() || isModelSpace() || isPaperSpace();
}
bool KxDbBlockTableRecord::isModelSpace() const {
    return kxutEqualNoCase(m_name, L"*Model_Space");
}
bool KxDbBlockTableRecord::isPaperSpace() const {
    // The prefix is 12 characters long and only it is compared, so "*Paper_Space" and
    // "*Paper_Space3" both match.
    return m_name.size() >= 12 && kxutEqualNoCase(std::wstring_view(m_name).substr(0, 12), L"*Paper_Space");
}

int KxDbBlockTableRecord::xrefStatus() const {
    if (!isFromExternalReference()) return 0;
    return (m_blockFlags & 32) ? 1 : 5;
}

Kxen::ErrorStatus KxDbBlockTableRecord::setLayoutId(KxDbObjectId layout) {
    assertWriteEnabled();
    m_layout = layout;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbBlockTableRecord::setOrigin(const KxGePoint3d& p) {
    assertWriteEnabled();
    m_origin = p;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbBlockTableRecord::setPathName(const wchar_t* path) {
    assertWriteEnabled();
    m_path = path ? path : L"";
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbBlockTableRecord::setComments(const wchar_t* text) {
    assertWriteEnabled();
    m_description = text ? text : L"";
    return Kxen::eOk;
}
// Bit 16 is copied into m_flags and the other bits there are kept: with m_flags at 64, f = 20
// gives 80, and f = 4 then brings it back to 64.
void KxDbBlockTableRecord::setBlockFlags(int f) {
    assertWriteEnabled();
    m_blockFlags = static_cast<int16_t>(f);
    // The dependent bit is the record's too.
    m_flags = static_cast<int16_t>((m_flags & ~16) | (f & 16));
}

// The order is that of a block definition: opening entity, contents, closing entity. Erased
// entities are included, unlike in entityIds.
void KxDbBlockTableRecord::getOwnedObjects(std::vector<KxDbObjectId>& out) const {
    if (!m_begin.isNull()) out.push_back(m_begin);
    out.insert(out.end(), m_entities.begin(), m_entities.end());
    if (!m_end.isNull()) out.push_back(m_end);
}

// Links an object that is already in the database. The opening and closing entities go to their
// own members, and other entities join the list in the order of the calls. An owner already set is
// left alone.
Kxen::ErrorStatus KxDbBlockTableRecord::addOwnedObject(KxDbObjectId child) {
    KxDbObject* obj = peek(child);
    if (!obj) return Kxen::eNullObjectId;
    if (!KxDbEntity::cast(obj)) return Kxen::eNotAnEntity;
    if (obj->ownerId().isNull()) obj->setOwnerId(objectId());
    if (auto* begin = KxDbBlockBegin::cast(obj)) {
        m_begin = child;
        // What the BLOCK entity says about the block is the record's from now on.
        if (m_name.empty()) m_name = begin->m_name;
        // Unlike the name, which only fills an empty one, these values replace what the record
        // had. Values set on the record before its BLOCK entity is linked are therefore lost.
        m_blockFlags = begin->m_blockFlags;
        m_flags = static_cast<int16_t>((m_flags & ~16) | (m_blockFlags & 16));
        m_origin = begin->m_origin;
        m_path = begin->m_path;
        m_description = begin->m_description;
        return Kxen::eOk;
    }
    if (KxDbBlockEnd::cast(obj)) {
        m_end = child;
        return Kxen::eOk;
    }
    m_entities.push_back(child);
    return Kxen::eOk;
}

void KxDbBlockTableRecord::getReferences(KxDbReferenceList& refs) const {
    KxDbSymbolTableRecord::getReferences(refs);
    std::vector<KxDbObjectId> owned;
    getOwnedObjects(owned);
    for (const KxDbObjectId& id : owned) refs.push_back({id, kHardOwnershipRef});
}

// The entities stay as they are: an erased block's contents are dead through their owner.
Kxen::ErrorStatus KxDbBlockTableRecord::subErase(bool) {
    return Kxen::eOk;
}

void KxDbBlockTableRecord::addedToDatabase() {}

void KxDbBlockTableRecord::makeBlockBeginEnd() {
    KxDbDatabase* db = database();
    if (!db) return;
    KxDbObjectId layer0 = db->layerZero();
    // Only a missing entity is made, so a second call adds nothing. The new one starts with copies
    // of the record's values, and addKxDbObject stores its id straight into the member.
    if (m_begin.isNull()) {
        auto* begin = new KxDbBlockBegin;
        begin->m_name = m_name;
        begin->m_blockFlags = m_blockFlags;
        begin->m_origin = m_origin;
        begin->m_path = m_path;
        begin->m_description = m_description;
        begin->setLayer(layer0);
        begin->setOwnerId(objectId());
        db->addKxDbObject(m_begin, begin);
    }
    if (m_end.isNull()) {
        auto* end = new KxDbBlockEnd;
        end->setLayer(layer0);
        end->setOwnerId(objectId());
        db->addKxDbObject(m_end, end);
    }
}

size_t KxDbBlockTableRecord::objectSize() const {
    // Starting from KxDbObject and adding the difference in size also covers the members of the
    // classes in between. The list counts by capacity, since reserved room takes memory too.
    return KxDbObject::objectSize() + sizeof(KxDbBlockTableRecord) - sizeof(KxDbObject) +
           m_entities.capacity() * sizeof(KxDbObjectId);
}
