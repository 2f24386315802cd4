// One record made into an object: its class, its handle and owner, its extended data, its place in
// the drawing. A record of no modelled class is kept as its groups.
#include <algorithm>

#include "db/KxDbClasses.h"
#include "db/KxDbProxy.h"
#include "dxf/KxDxfCommon.h"
#include "dxf/KxDxfNames.h"
#include "dxf/KxDxfReader.h"

namespace {
// The entity types an R12 file can hold.
bool isR12EntityType(std::string_view type) {
    static constexpr std::string_view kTypes[] = {"LINE",     "POINT",     "CIRCLE", "ARC",    "TRACE",
                                                  "SOLID",    "TEXT",      "SHAPE",  "INSERT", "ATTDEF",
                                                  "ATTRIB",   "POLYLINE",  "VERTEX", "SEQEND", "3DFACE",
                                                  "VIEWPORT", "DIMENSION", "BLOCK",  "ENDBLK", "3DLINE"};
    for (std::string_view t : kTypes)
        if (t == type) return true;
    return false;
}
}  // namespace

KxDbObject* KxDxfReader::createObject(const std::string& type, const KxDbObject* container) {
    KxRxClass* cls = nullptr;
    if (type == "POLYLINE") {
        // Polygon and polyface meshes are kept whole, and so are their vertices.
        for (const KxDxfToken& t : m_rec)
            if (t.code == 70 && (intOf(t) & (16 | 64))) return nullptr;
    }
    if (type == "VERTEX" && kxdbRawTags(container)) return nullptr;
    if (type == "TABLE" || type == "POLYLINE" || type == "VERTEX") {
        // Types that stand for several classes: the groups tell which.
        KxDbDxfTags hints;
        for (const KxDxfToken& t : m_rec)
            if (t.code == 2 || t.code == 70) hints.push_back(tagOf(t));
        std::wstring wide = kxutUtf8ToWide(type);
        cls = kxdbClassForDxf(wide.c_str(), &hints);
    } else {
        auto it = m_classes.find(type);
        if (it != m_classes.end()) {
            cls = it->second;
        } else {
            std::wstring wide = kxutUtf8ToWide(type);
            cls = type.empty() ? nullptr : kxdbClassForDxf(wide.c_str(), nullptr);
            m_classes.emplace(type, cls);
        }
    }
    if (cls) {
        KxRxObject* o = cls->create();
        if (o && o->isKindOf(KxDbObject::desc())) return static_cast<KxDbObject*>(o);
        delete o;
    }
    return nullptr;
}

KxDxfReader::RecordFrame KxDxfReader::frameOf() const {
    // The handle and the owner: before the first subclass marker, the owner outside 102 groups.
    const bool dimstyle = m_type == "DIMSTYLE";
    RecordFrame f;
    f.xdataAt = m_rec.size();
    bool inGroup = false;
    for (size_t k = 0; k < m_rec.size(); ++k) {
        const KxDxfToken& t = m_rec[k];
        if (t.code == 1001) {
            f.xdataAt = k;
            break;
        }
        if (t.code == 100) break;
        if (t.code == 102) {
            std::string_view v = kxdxfTrim(t.text);
            inGroup = !v.empty() && v[0] == '{';
            continue;
        }
        if (f.handleAt == SIZE_MAX && (dimstyle ? t.code == 105 : t.code == 5)) f.handleAt = k;
        if (f.ownerAt == SIZE_MAX && t.code == 330 && !inGroup) f.ownerAt = k;
    }
    for (size_t k = 0; k < m_rec.size() && f.xdataAt == m_rec.size(); ++k)
        if (m_rec[k].code == 1001) f.xdataAt = k;
    return f;
}

uint64_t KxDxfReader::handleOf(const RecordFrame& frame) const {
    if (frame.handleAt == SIZE_MAX || kxdxfTrim(m_rec[frame.handleAt].text).empty()) return 0;
    return kxdxfParseHandle(m_rec[frame.handleAt].text, m_rec[frame.handleAt].pos);
}

KxDbObjectId KxDxfReader::build(Place place, KxDbObjectId container) {
    if (BuiltAhead* b = m_taken) {
        m_taken = nullptr;
        // A vertex made for a polyline of another kind than the one it is read into is read again.
        const KxDbObject* c = container.stub() ? container.stub()->object : nullptr;
        if (place == Place::Entity &&
            (b->kind != RecordKind::Vertex || (kxdbRawTags(c) != nullptr) == b->rawContainer)) {
            if (b->rawWithNames) m_rawWithNames.push_back(b->rawWithNames);
            KxDbObjectId owner = b->owner;
            if (b->ownerHandle) m_db->getKxDbObjectId(owner, true, KxDbHandle(b->ownerHandle));
            return addBuilt(place, container, std::move(b->object), b->handle, owner);
        }
        b->object.reset();
        m_tok.seek(b->at, m_takenLine);
        readGroups();
    }
    const RecordFrame frame = frameOf();
    const uint64_t handle = handleOf(frame);
    KxDbObjectId owner = frame.ownerAt != SIZE_MAX ? idOf(m_rec[frame.ownerAt]) : KxDbObjectId();
    const bool entity = place == Place::Entity || place == Place::BlockBegin || place == Place::BlockEnd;
    const KxDbObject* c = container.stub() ? container.stub()->object : nullptr;
    return addBuilt(place, container, makeObject(entity, c, frame), handle, owner);
}

std::unique_ptr<KxDbObject> KxDxfReader::makeObject(bool entity, const KxDbObject* container,
                                                    const RecordFrame& frame) {
    const size_t handleAt = frame.handleAt, ownerAt = frame.ownerAt, xdataAt = frame.xdataAt;
    // A drawing saved as R12 that holds entities R12 does not have (a SPLINE under a header without
    // $ACADVER) came from a newer program: those stay as read, since in R12 form, without subclass
    // markers, no reader would take them.
    const bool foreignToR12 = entity && dxfVersion() == KxDbDxfVersion::R12 && !isR12EntityType(m_type);
    std::unique_ptr<KxDbObject> made(foreignToR12 ? nullptr : createObject(m_type, container));
    if (made && !made->dxfClass()) made.reset();
    if (made) {
        fillFields(made.get(), made->dxfClass(), 0, xdataAt, handleAt, ownerAt);
    } else if (entity) {
        auto raw = std::make_unique<KxDbRawEntity>(m_type);
        fillRaw(raw.get(), 0, xdataAt, handleAt, ownerAt, true);
        made = std::move(raw);
    } else {
        auto raw = std::make_unique<KxDbRawObject>(m_type);
        fillRaw(raw.get(), 0, xdataAt, handleAt, ownerAt, false);
        made = std::move(raw);
    }
    if (xdataAt < m_rec.size()) readXdata(made.get(), xdataAt);
    return made;
}

KxDbDxfVersion KxDxfReader::dxfVersion() const {
    return (m_main ? m_main->m_db : m_db)->dxfVersion();
}

KxDbObjectId KxDxfReader::addBuilt(Place place, KxDbObjectId container, std::unique_ptr<KxDbObject> made,
                                   uint64_t handle, KxDbObjectId owner) {
    KxDbObject* obj = made.get();
    KxDbObjectId id = addToDatabase(obj, handle);
    made.release();  // the database's now
    if (obj->xData()) m_withXdata.push_back(obj);
    if (obj->isKindOf(KxDbProxyEntity::desc()) || obj->isKindOf(KxDbProxyObject::desc()))
        m_proxies.push_back(obj);
    m_placed.emplace_back(id.stub(), m_recPos);
    placeInContainer(place, id, obj, container, owner);
    return id;
}

void KxDxfReader::readXdata(KxDbObject* obj, size_t from) {
    KxDbDxfTags& x = obj->extra().xdata;
    x.reserve(m_rec.size() - from);
    for (size_t k = from; k < m_rec.size(); ++k) {
        const KxDxfToken& t = m_rec[k];
        if (t.code == 1001 || t.code == 1000 || t.code == 1002 || t.code == 1003 || t.code == 1004)
            x.emplace_back(t.code, std::string(t.code == 1004 ? t.text : textOf(t)));
        else if (t.code == 1005)
            x.emplace_back(t.code, idOf(t));
        else if (t.code < 1000)
            fail(t.pos, "group code " + std::to_string(t.code) + " inside extended data");
        else
            x.push_back(tagOf(t));
    }
}

// The object into the database under the file's handle; a new one when the file has none or the
// handle is taken. Throws when it cannot be added at all.
KxDbObjectId KxDxfReader::addToDatabase(KxDbObject* obj, uint64_t handle) {
    KxDbObjectId id;
    Kxen::ErrorStatus es = Kxen::eOk;
    if (handle) {
        es = m_db->addKxDbObject(id, obj, KxDbHandle(handle));
        if (es == Kxen::eHandleInUse) {
            es = m_db->addKxDbObject(id, obj);
            if (es == Kxen::eOk)
                issue(KxDbAuditCode::DuplicateHandle, m_recPos, id.handle(),
                      m_type + " with handle " + kxutWideToUtf8(KxDbHandle(handle).toString()) +
                          ", already in use: given a new handle");
        }
    } else {
        es = m_db->addKxDbObject(id, obj);
        if (m_info->version != KxDbDxfVersion::R12 && es == Kxen::eOk)
            issue(KxDbAuditCode::MissingHandle, m_recPos, id.handle(),
                  m_type + " without a handle: given a new handle");
    }
    if (es != Kxen::eOk) fail(m_recPos, "the object " + m_type + " could not be added to the drawing");
    if (!handle && m_info->version == KxDbDxfVersion::R12) m_info->withoutHandle.insert(id.stub());
    return id;
}

// Ownership: the file's owner pointer where it names a fitting container, else the position.
void KxDxfReader::placeInContainer(Place place, KxDbObjectId id, KxDbObject* obj, KxDbObjectId container,
                                   KxDbObjectId owner) {
    KxDbObjectId linkTo = container;
    if (place == Place::Entity && !owner.isNull() && owner != container) {
        bool knownBlock = m_blockRecords.count(owner.stub()) > 0;
        if (knownBlock && container.stub() && m_blockRecords.count(container.stub())) linkTo = owner;
    }
    if (place == Place::Entity && linkTo.isNull()) {
        bool paper = false;
        for (const KxDxfToken& t : m_rec)
            if (t.code == 67 && !t.typed && kxdxfTrim(t.text) == "1") paper = true;
        linkTo = paper && !m_info->paperSpace.isNull() ? m_info->paperSpace : m_info->modelSpace;
    }
    KxDbObjectId ownerId = !owner.isNull() ? owner : linkTo;
    // A record is its table's, a BLOCK and its ENDBLK their block's record, whatever the file says (an
    // owner that names no record would be written as none, and read back as the record the next time).
    // An entity whose owner names nothing read (a file without tables, say) is its container's too;
    // not in R12, whose made block records are not saved.
    const bool ownerUnknown =
        !owner.isNull() && !(owner.stub() && owner.stub()->object) && m_info->version != KxDbDxfVersion::R12;
    const bool fixedOwner = place == Place::TableRecord || place == Place::BlockBegin ||
                            place == Place::BlockEnd || (place == Place::Entity && ownerUnknown);
    if (fixedOwner && !linkTo.isNull()) ownerId = linkTo;
    obj->setOwnerId(ownerId);
    if (!linkTo.isNull() && place != Place::Object && place != Place::Table) {
        KxDbObject* c = linkTo.stub()->object;
        if (c && c->addOwnedObject(id) != Kxen::eOk) {
            // A record in the wrong table, an object among entities: it has no place to be saved in.
            m_info->misplaced.insert(id.stub());
            issue(KxDbAuditCode::MisplacedObject, m_recPos, id.handle(),
                  m_type + " where it does not belong: left out of the drawing", false);
        }
    }
}

void KxDxfReader::fillRaw(KxDbRawTags* raw, size_t from, size_t to, size_t handleAt, size_t ownerAt,
                          bool isEntity) {
    const bool dictionary = kxdxfIsDictionaryType(m_type);
    bool hasNames = false;
    for (size_t k = from; k < to; ++k) {
        const KxDxfToken& t = m_rec[k];
        if (k == handleAt) {
            raw->setHandlePos(static_cast<uint16_t>(std::min<size_t>(raw->numTags(), 0xFFFE)), t.code);
            continue;
        }
        if (k == ownerAt) {
            raw->setOwnerPos(static_cast<uint16_t>(std::min<size_t>(raw->numTags(), 0xFFFE)));
            continue;
        }
        switch (kxdbDxfCodeKind(t.code)) {
            case KxDbDxfCodeKind::Double:
                raw->appendDouble(t.code, doubleOf(t));
                break;
            case KxDbDxfCodeKind::Int:
            case KxDbDxfCodeKind::Bool:
                raw->appendInt(t.code, intOf(t));
                break;
            case KxDbDxfCodeKind::Handle: {
                uint64_t h = 0;
                bool name = !t.typed && !kxdxfTryParseHandle(t.text, h) && !kxdxfTrim(t.text).empty();
                KxDbObjectId id = kxdbDxfCodeIsPointer(t.code) ? idOf(t) : KxDbObjectId();
                if (kxdbDxfCodeIsPointer(t.code) && (!name || !id.isNull()))
                    raw->appendId(t.code, id);
                else
                    raw->appendString(t.code, t.text);  // not a pointer, or a name of no record: as it stands
                break;
            }
            case KxDbDxfCodeKind::Binary:
                raw->appendString(t.code, t.text);
                break;
            default: {
                std::string_view s = textOf(t);
                if (dictionary && t.code == 3) s = kxdxfHostName(s);
                if (kxdxfRawNameRef(m_type, t.code, isEntity) != KxDbNameTable::None) hasNames = true;
                raw->appendString(t.code, s);
            }
        }
    }
    if (hasNames) m_rawWithNames.push_back(raw);
}
