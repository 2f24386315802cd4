#include "dxf/KxDxfReader.h"

#include <algorithm>

#include "db/KxDbClasses.h"
#include "db/KxDbDictionary.h"
#include "db/KxDbProxy.h"
#include "db/KxDbSymbolTable.h"
#include "dxf/KxDxfCommon.h"
#include "dxf/KxDxfNames.h"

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

bool isSequenceOwner(std::string_view type) {
    return type == "POLYLINE" || type == "INSERT";
}

bool isDictionaryType(std::string_view type) {
    return type == "DICTIONARY" || type == "ACDBDICTIONARYWDFLT";
}

size_t tableIndex(KxDbNameTable t) {
    return static_cast<size_t>(t);
}
}  // namespace

KxDxfReader::KxDxfReader(std::string_view data) : m_tok(data) {}
KxDxfReader::~KxDxfReader() = default;

void KxDxfReader::fail(uint64_t pos, const std::string& what) {
    throw KxDxfError{pos, what};
}

void KxDxfReader::warnOnce(bool& flag, const std::string& text) {
    if (flag) return;
    flag = true;
    m_warnings.push_back(text);
}

bool KxDxfReader::readRecord() {
    if (m_recPending) {
        m_recPending = false;
        return true;
    }
    if (m_atEnd) return false;
    m_tok.clearChunks();
    KxDxfToken t;
    if (!m_tok.next(t)) {
        m_atEnd = true;
        return false;
    }
    if (t.code != 0)
        fail(t.pos, "group code " + std::to_string(t.code) + " where a new object (group 0) was expected");
    m_type.assign(kxdxfTrim(t.text));
    m_recPos = t.pos;
    m_rec.clear();
    while (m_tok.next(t)) {
        if (t.code == 0) {
            m_tok.pushBack();
            return true;
        }
        m_rec.push_back(t);
    }
    return true;
}

// ---- values ----

std::string_view KxDxfReader::textOf(const KxDxfToken& t) {
    return m_codec.decode(t.text, m_scratch);
}

double KxDxfReader::doubleOf(const KxDxfToken& t) {
    if (t.typed) return t.d;
    return kxdxfParseDouble(t.text, t.pos);
}

int64_t KxDxfReader::intOf(const KxDxfToken& t) {
    if (t.typed) return t.i;
    return kxdxfParseInt(t.text, t.pos);
}

KxDbObjectId KxDxfReader::idOf(const KxDxfToken& t) {
    uint64_t h = kxdxfParseHandle(t.text, t.pos);
    KxDbObjectId id;
    if (h) m_db->getKxDbObjectId(id, true, KxDbHandle(h));
    return id;
}

KxDbDxfTag KxDxfReader::tagOf(const KxDxfToken& t) {
    switch (kxdbDxfCodeKind(t.code)) {
        case KxDbDxfCodeKind::Double:
            return KxDbDxfTag(t.code, doubleOf(t));
        case KxDbDxfCodeKind::Int:
        case KxDbDxfCodeKind::Bool:
            return KxDbDxfTag(t.code, intOf(t));
        case KxDbDxfCodeKind::Handle:
            if (kxdbDxfCodeIsPointer(t.code)) return KxDbDxfTag(t.code, idOf(t));
            return KxDbDxfTag(t.code, std::string(t.text));
        default:
            return KxDbDxfTag(t.code, std::string(textOf(t)));
    }
}

// ---- sections ----

std::unique_ptr<KxDbDatabase> KxDxfReader::read() {
    m_db = std::make_unique<KxDbDatabase>(false, true);
    m_info = kxdxfDrawingInfo(m_db.get(), true);
    m_info->version = KxDbDxfVersion::R12;  // until the header says otherwise
    m_info->acadVer = "AC1009";
    m_codec.setEncoding(false, "ANSI_1252");

    KxDxfToken t;
    bool any = false;
    for (;;) {
        bool more;
        try {
            more = m_tok.next(t);
        } catch (const KxDxfError& e) {
            if (any) throw;
            fail(e.pos, "not a DXF file (" + e.what + ")");
        }
        if (!more) {
            if (!any) fail(m_tok.position(), "the file is empty: not a DXF file");
            fail(m_tok.position(), "the file is truncated: it ends without \"EOF\"");
        }
        if (t.code == 999) continue;  // comment
        if (t.code != 0) {
            if (!any) fail(t.pos, "not a DXF file (it does not start with a SECTION)");
            fail(t.pos, "group code " + std::to_string(t.code) + " between sections");
        }
        std::string_view word = kxdxfTrim(t.text);
        if (word == "EOF") break;
        if (word != "SECTION") {
            if (!any) fail(t.pos, "not a DXF file (it does not start with a SECTION)");
            fail(t.pos,
                 "\"" + std::string(word.substr(0, 40)) + "\" between sections, where SECTION was expected");
        }
        any = true;
        KxDxfToken n;
        if (!m_tok.next(n)) fail(m_tok.position(), "the file is truncated after SECTION");
        if (n.code != 2) fail(n.pos, "a SECTION without its name (group 2)");
        std::string name(kxdxfTrim(n.text));
        m_info->sectionOrder.push_back(name);
        if (name == "HEADER")
            readHeader();
        else if (name == "CLASSES")
            readClasses();
        else if (name == "TABLES")
            readTables();
        else if (name == "BLOCKS")
            readBlocks();
        else if (name == "ENTITIES")
            readEntities();
        else if (name == "OBJECTS")
            readObjects();
        else
            keepSection(name);
    }
    finish();
    return std::move(m_db);
}

void KxDxfReader::expectSectionEnd(const std::string& section) {
    // m_type holds the record that ended the section's contents.
    if (m_atEnd && !m_recPending)
        fail(m_tok.position(), "the file is truncated: section " + section + " has no end");
    if (m_type == "ENDSEC") {
        m_recPending = false;
        return;
    }
    fail(m_recPos, "section " + section + " never ends (\"" + m_type.substr(0, 40) + "\" before its ENDSEC)");
}

void KxDxfReader::readHeader() {
    KxDxfToken t;
    KxDxfHeaderVar* var = nullptr;
    for (;;) {
        if (!m_tok.next(t)) fail(m_tok.position(), "the file is truncated: section HEADER has no end");
        if (t.code == 0) {
            std::string_view w = kxdxfTrim(t.text);
            if (w == "ENDSEC") break;
            fail(t.pos,
                 "section HEADER never ends (\"" + std::string(w.substr(0, 40)) + "\" before its ENDSEC)");
        }
        if (t.code == 9) {
            var = &m_info->header.emplace_back();
            var->name.assign(kxdxfTrim(t.text));
            continue;
        }
        if (!var) fail(t.pos, "group code " + std::to_string(t.code) + " before the first header variable");
        // Text is decoded below, once the code page is known.
        if (kxdbDxfCodeKind(t.code) == KxDbDxfCodeKind::String ||
            kxdbDxfCodeKind(t.code) == KxDbDxfCodeKind::Binary)
            var->tags.emplace_back(t.code, std::string(t.text));
        else
            var->tags.push_back(tagOf(t));
    }
    if (const KxDxfHeaderVar* v = m_info->headerVar("$ACADVER"); v && !v->tags.empty()) {
        std::string ver(kxdxfTrim(v->tags[0].asString()));
        if (!kxdxfVersionFromAcadVer(ver, m_info->version))
            m_warnings.push_back("unknown DXF version \"" + ver + "\", read as R2018");
        m_info->acadVer = ver;
        if (m_info->acadVer.size() != 6) m_info->acadVer = kxdxfAcadVer(m_info->version);
    }
    if (const KxDxfHeaderVar* v = m_info->headerVar("$DWGCODEPAGE"); v && !v->tags.empty())
        m_info->codePage = std::string(kxdxfTrim(v->tags[0].asString()));
    m_codec.setEncoding(m_info->version >= KxDbDxfVersion::R2007, m_info->codePage);
    m_db->setDxfVersion(m_info->version);
    for (KxDxfHeaderVar& v : m_info->header) {
        for (KxDbDxfTag& tag : v.tags) {
            if (!tag.isString() || kxdbDxfCodeKind(tag.code) == KxDbDxfCodeKind::Handle) continue;
            std::string s(tag.asString());
            tag.value = std::string(m_codec.decode(s, m_scratch));
        }
        if (v.name == "$HANDSEED" && !v.tags.empty())
            m_db->setHandseed(KxDbHandle(kxdxfParseHandle(v.tags[0].asString(), 0)));
    }
}

void KxDxfReader::readClasses() {
    while (readRecord()) {
        if (m_type != "CLASS") break;
        m_info->classes.emplace_back(0, std::string("CLASS"));
        for (const KxDxfToken& t : m_rec) m_info->classes.push_back(tagOf(t));
    }
    expectSectionEnd("CLASSES");
}

void KxDxfReader::keepSection(const std::string& name) {
    KxDxfKeptSection& sec = m_info->keptSections.emplace_back();
    sec.name = name;
    KxDxfToken t;
    char buf[64];
    for (;;) {
        if (!m_tok.next(t)) fail(m_tok.position(), "the file is truncated: section " + name + " has no end");
        if (t.code == 0) {
            std::string_view w = kxdxfTrim(t.text);
            if (w == "ENDSEC") return;
            if (w == "SECTION" || w == "EOF")
                fail(t.pos, "section " + name + " never ends (\"" + std::string(w) + "\" before its ENDSEC)");
        }
        if (!t.typed) {
            sec.tags.emplace_back(static_cast<int16_t>(t.code), std::string(t.text));
        } else if (kxdbDxfCodeKind(t.code) == KxDbDxfCodeKind::Double) {
            std::snprintf(buf, sizeof buf, "%.17g", t.d);
            sec.tags.emplace_back(static_cast<int16_t>(t.code), buf);
        } else {
            sec.tags.emplace_back(static_cast<int16_t>(t.code), std::to_string(t.i));
        }
    }
}

void KxDxfReader::readTables() {
    while (readRecord()) {
        if (m_type != "TABLE") break;
        m_tableName.clear();
        for (const KxDxfToken& t : m_rec)
            if (t.code == 2) {
                m_tableName.assign(kxdxfTrim(t.text));
                break;
            }
        KxDbObjectId table = build(Place::Table, KxDbObjectId());
        m_info->tables.push_back(table);
        KxDbNameTable nameTable = kxdxfNameTableOf(m_tableName);
        if (nameTable != KxDbNameTable::None && m_db->tableId(nameTable).isNull())
            m_db->setTableId(nameTable, table);
        if (nameTable == KxDbNameTable::Block) m_info->blockRecordTable = table;
        while (readRecord()) {
            if (m_type == "ENDTAB") break;
            if (m_type == "TABLE" || m_type == "ENDSEC" || m_type == "SECTION" || m_type == "EOF") {
                m_recPending = true;  // a table without its ENDTAB: take it as ended
                break;
            }
            KxDbObjectId rec = build(Place::TableRecord, table);
            if (nameTable != KxDbNameTable::None) {
                std::string name = kxdxfRecordName(rec.stub()->object);
                registerName(nameTable, name, rec);
                if (nameTable == KxDbNameTable::Block) {
                    m_blockRecords.insert(rec.stub());
                    std::string key = kxdxfNameKey(name);
                    if (key == "*MODEL_SPACE") m_info->modelSpace = rec;
                    if (key == "*PAPER_SPACE") m_info->paperSpace = rec;
                }
            }
        }
        if (m_atEnd && !m_recPending)
            fail(m_tok.position(), "the file is truncated: section TABLES has no end");
    }
    expectSectionEnd("TABLES");
}

// R12 files have no block records: make them, with a table, so blocks are held as in later files.
KxDbObjectId KxDxfReader::syntheticRecord(const std::string& name) {
    if (m_info->blockRecordTable.isNull()) {
        KxDbObject* table = KxDbSymbolTable::createForTableName(L"BLOCK_RECORD");
        if (!table) {
            auto* raw = new KxDbRawObject("TABLE");
            raw->appendString(2, "BLOCK_RECORD");
            if (m_info->version != KxDbDxfVersion::R12) raw->setHandlePos(1);
            table = raw;
        }
        m_db->addKxDbObject(m_info->blockRecordTable, table);
        m_info->withoutHandle.insert(m_info->blockRecordTable.stub());
        if (m_db->tableId(KxDbNameTable::Block).isNull())
            m_db->setTableId(KxDbNameTable::Block, m_info->blockRecordTable);
        m_info->syntheticBlockRecords = true;
    }
    KxDbObject* rec = nullptr;
    if (KxRxClass* cls = kxdbClassForDxf(L"BLOCK_RECORD", nullptr)) {
        KxRxObject* o = cls->create();
        if (auto* r = dynamic_cast<KxDbSymbolTableRecord*>(o)) {
            r->setName(KxString::fromUtf8(name).c_str());
            rec = r;
        } else {
            delete o;
        }
    }
    if (!rec) {
        auto* raw = new KxDbRawObject("BLOCK_RECORD");
        raw->appendString(2, name);
        if (m_info->version != KxDbDxfVersion::R12) raw->setHandlePos(0);
        rec = raw;
    }
    KxDbObjectId record;
    m_db->addKxDbObject(record, rec);
    m_info->withoutHandle.insert(record.stub());
    rec->setOwnerId(m_info->blockRecordTable);
    m_info->blockRecordTable.stub()->object->addOwnedObject(record);
    registerName(KxDbNameTable::Block, name, record);
    m_blockRecords.insert(record.stub());
    std::string key = kxdxfNameKey(name);
    if (key == "*MODEL_SPACE" || key == "$MODEL_SPACE") m_info->modelSpace = record;
    if ((key == "*PAPER_SPACE" || key == "$PAPER_SPACE") && m_info->paperSpace.isNull())
        m_info->paperSpace = record;
    return record;
}

void KxDxfReader::readBlocks() {
    while (readRecord()) {
        if (m_type != "BLOCK") break;
        // The record: the BLOCK's owner, else the record of its name, else one made up (R12).
        std::string name;
        KxDbObjectId owner;
        for (const KxDxfToken& t : m_rec) {
            if (t.code == 2 && name.empty()) name = std::string(textOf(t));
            if (t.code == 330 && owner.isNull()) owner = idOf(t);
            if (t.code == 100) break;
        }
        KxDbObjectId record;
        if (!owner.isNull() && m_blockRecords.count(owner.stub())) record = owner;
        if (record.isNull()) record = lookupName(KxDbNameTable::Block, name);
        if (record.isNull()) record = syntheticRecord(name);
        KxDxfBlockEnds& ends = m_info->blockEnds[record.stub()];
        m_info->blocks.push_back(record);
        ends.begin = build(Place::BlockBegin, record);
        readEntityRun(record, "ENDBLK");
        if (m_atEnd && !m_recPending)
            fail(m_tok.position(), "the file is truncated: section BLOCKS has no end");
        if (m_type == "ENDBLK") {
            m_recPending = false;
            ends.end = build(Place::BlockEnd, record);
        } else {
            fail(m_recPos,
                 "block \"" + name + "\" never ends (no ENDBLK before \"" + m_type.substr(0, 40) + "\")");
        }
    }
    expectSectionEnd("BLOCKS");
}

void KxDxfReader::readEntities() {
    // An R12 file without a model space block: make its record.
    if (m_info->modelSpace.isNull()) syntheticRecord("*Model_Space");
    readEntityRun(m_info->modelSpace, nullptr);
    expectSectionEnd("ENTITIES");
}

void KxDxfReader::readEntityRun(KxDbObjectId container, const char* stop) {
    while (readRecord()) {
        if (m_type == "ENDSEC" || m_type == "EOF" || m_type == "SECTION" || (stop && m_type == stop) ||
            m_type == "BLOCK" || m_type == "ENDBLK") {
            m_recPending = true;
            return;
        }
        readEntityWithSequence(container);
    }
}

KxDbObjectId KxDxfReader::readEntityWithSequence(KxDbObjectId container) {
    bool sequence = isSequenceOwner(m_type);
    bool insert = m_type == "INSERT";
    KxDbObjectId id = build(Place::Entity, container);
    if (!sequence) return id;
    while (readRecord()) {
        bool member = insert ? m_type == "ATTRIB" : m_type == "VERTEX";
        if (member) {
            build(Place::Entity, id);
            continue;
        }
        if (m_type == "SEQEND") {
            build(Place::Entity, id);
            return id;
        }
        m_recPending = true;
        break;
    }
    return id;
}

void KxDxfReader::readObjects() {
    while (readRecord()) {
        if (m_type == "ENDSEC" || m_type == "EOF" || m_type == "SECTION") break;
        bool first = m_info->objects.empty();
        m_info->objects.push_back(build(Place::Object, KxDbObjectId()));
        // The first object is the root: the named-objects dictionary.
        if (first && isDictionaryType(m_type)) m_db->setNamedObjectsDictionaryId(m_info->objects.back());
    }
    if (m_type != "ENDSEC") m_recPending = true;
    expectSectionEnd("OBJECTS");
}

// ---- objects ----

KxDbObject* KxDxfReader::createObject(const std::string& type, KxDbObjectId container) {
    KxRxClass* cls = nullptr;
    if (type == "POLYLINE") {
        // Polygon and polyface meshes are kept whole, and so are their vertices.
        for (const KxDxfToken& t : m_rec)
            if (t.code == 70 && (intOf(t) & (16 | 64))) return nullptr;
    }
    if (type == "VERTEX" && container.stub() && kxdbRawTags(container.stub()->object)) return nullptr;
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

KxDbObjectId KxDxfReader::build(Place place, KxDbObjectId container) {
    // The handle and the owner: before the first subclass marker, the owner outside 102 groups.
    const bool dimstyle = m_type == "DIMSTYLE";
    size_t handleAt = SIZE_MAX, ownerAt = SIZE_MAX, xdataAt = m_rec.size();
    bool inGroup = false;
    for (size_t k = 0; k < m_rec.size(); ++k) {
        const KxDxfToken& t = m_rec[k];
        if (t.code == 1001) {
            xdataAt = k;
            break;
        }
        if (t.code == 100) break;
        if (t.code == 102) {
            std::string_view v = kxdxfTrim(t.text);
            inGroup = !v.empty() && v[0] == '{';
            continue;
        }
        if (handleAt == SIZE_MAX && (dimstyle ? t.code == 105 : t.code == 5)) handleAt = k;
        if (ownerAt == SIZE_MAX && t.code == 330 && !inGroup) ownerAt = k;
    }
    for (size_t k = 0; k < m_rec.size() && xdataAt == m_rec.size(); ++k)
        if (m_rec[k].code == 1001) xdataAt = k;

    uint64_t handle = handleAt != SIZE_MAX ? kxdxfParseHandle(m_rec[handleAt].text, m_rec[handleAt].pos) : 0;
    KxDbObjectId owner = ownerAt != SIZE_MAX ? idOf(m_rec[ownerAt]) : KxDbObjectId();

    const bool entity = place == Place::Entity || place == Place::BlockBegin || place == Place::BlockEnd;
    // A drawing saved as R12 that holds entities R12 does not have (a SPLINE under a header without
    // $ACADVER) came from a newer program: those stay as read, since in R12 form, without subclass
    // markers, no reader would take them.
    const bool foreignToR12 = entity && m_db->dxfVersion() == KxDbDxfVersion::R12 && !isR12EntityType(m_type);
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
    KxDbObject* obj = made.get();
    if (xdataAt < m_rec.size()) {
        KxDbDxfTags& x = obj->extra().xdata;
        x.reserve(m_rec.size() - xdataAt);
        for (size_t k = xdataAt; k < m_rec.size(); ++k) {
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

    KxDbObjectId id;
    Kxen::ErrorStatus es = Kxen::eOk;
    if (handle) {
        es = m_db->addKxDbObject(id, obj, KxDbHandle(handle));
        if (es == Kxen::eHandleInUse) {
            warnOnce(m_warnedDuplicate, "objects with a handle already in use were given new handles");
            es = m_db->addKxDbObject(id, obj);
        }
    } else {
        if (m_info->version != KxDbDxfVersion::R12)
            warnOnce(m_warnedMissing, "objects without a handle were given new handles");
        es = m_db->addKxDbObject(id, obj);
    }
    if (es != Kxen::eOk) fail(m_recPos, "the object " + m_type + " could not be added to the drawing");
    if (!handle && m_info->version == KxDbDxfVersion::R12) m_info->withoutHandle.insert(id.stub());
    made.release();  // the database's now
    if (obj->xData()) m_withXdata.push_back(obj);
    if (obj->isKindOf(KxDbProxyEntity::desc()) || obj->isKindOf(KxDbProxyObject::desc()))
        m_proxies.push_back(obj);
    m_placed.emplace_back(id.stub(), m_recPos);

    // Ownership: the file's owner pointer where it names a fitting container, else the position.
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
    obj->setOwnerId(ownerId);
    if (!linkTo.isNull() && place != Place::Object && place != Place::Table) {
        KxDbObject* c = linkTo.stub()->object;
        if (c && c->addOwnedObject(id) != Kxen::eOk) {
            // A record in the wrong table, an object among entities: it has no place to be saved in.
            m_info->misplaced.insert(id.stub());
            warnOnce(m_warnedMisplaced, "objects that do not belong where they stood were left out");
        }
    }
    return id;
}

void KxDxfReader::fillRaw(KxDbRawTags* raw, size_t from, size_t to, size_t handleAt, size_t ownerAt,
                          bool isEntity) {
    const bool dictionary = isDictionaryType(m_type);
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
            case KxDbDxfCodeKind::Handle:
                if (kxdbDxfCodeIsPointer(t.code))
                    raw->appendId(t.code, idOf(t));
                else
                    raw->appendString(t.code, t.text);
                break;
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

void KxDxfReader::fillFields(KxDbObject* obj, const KxDbDxfClass* cls, size_t from, size_t to,
                             size_t handleAt, size_t ownerAt) {
    const bool r12 = m_info->version == KxDbDxfVersion::R12;
    const bool dictionary = isDictionaryType(m_type);
    const auto& sections = cls->sections;
    const ClassLayout& layout = layoutOf(cls);
    // Which fields and markers were read: flags reused from object to object, no allocation.
    m_matched.assign(layout.totalFields, 0);
    m_markerSeen.assign(sections.size(), 0);
    auto matched = [&](size_t sec, size_t f) -> uint8_t& { return m_matched[layout.offsets[sec] + f]; };
    int cur = sections.empty() ? -1 : 0;
    uint16_t lastField = 0xFFFF;
    // A point field being read: its x came, y and z may follow.
    const KxDbDxfField* pointField = nullptr;
    KxDbDxfValue pointValue;
    int pointCode = 0;
    auto flushPoint = [&] {
        if (pointField) pointField->set(obj, pointValue);
        pointField = nullptr;
    };
    auto keep = [&](const KxDbDxfTag& tag) {
        obj->extra().keptTags.push_back({static_cast<uint16_t>(cur < 0 ? 0xFFFF : cur),
                                         cur < 0 ? static_cast<uint16_t>(0xFFFF) : lastField, tag});
    };
    const bool table = m_type == "TABLE";
    for (size_t k = from; k < to; ++k) {
        if (k == handleAt || k == ownerAt) continue;
        const KxDxfToken& t = m_rec[k];
        if (table && t.code == 2) continue;  // the table's name: its class says it
        if (pointField) {
            if (t.code == pointCode + 10) {
                pointValue.p.y = doubleOf(t);
                continue;
            }
            if (t.code == pointCode + 20 && pointField->type == KxDbDxfType::Point3d) {
                pointValue.p.z = doubleOf(t);
                continue;
            }
            flushPoint();
        }
        if (t.code == 102) {
            std::string_view v = kxdxfTrim(t.text);
            if (v == "{ACAD_REACTORS" || v == "{ACAD_XDICTIONARY") {
                bool reactors = v == "{ACAD_REACTORS";
                for (++k; k < to; ++k) {
                    const KxDxfToken& g = m_rec[k];
                    if (g.code == 102) break;
                    if (!kxdbDxfCodeIsPointer(g.code)) continue;
                    KxDbObjectId id = idOf(g);
                    if (reactors)
                        obj->extra().reactors.push_back(id);
                    else
                        obj->extra().extensionDictionary = id;
                }
                continue;
            }
            if (!v.empty() && v[0] == '{') {
                KxDbDxfTags group;
                group.emplace_back(102, std::string(v));
                for (++k; k < to; ++k) {
                    group.push_back(tagOf(m_rec[k]));
                    if (m_rec[k].code == 102) break;
                }
                obj->extra().keptAppGroups.push_back(std::move(group));
                continue;
            }
        }
        if (t.code == 100) {
            std::string_view marker = kxdxfTrim(t.text);
            bool found = false;
            for (size_t s = static_cast<size_t>(std::max(cur, 0)); s < sections.size(); ++s) {
                if (!m_markerSeen[s] && sections[s].marker && marker == layout.markers[s]) {
                    m_markerSeen[s] = 1;
                    cur = static_cast<int>(s);
                    lastField = 0xFFFF;
                    found = true;
                    break;
                }
            }
            if (!found) keep(KxDbDxfTag(100, std::string(marker)));
            continue;
        }
        // The field that takes the group: in the current section; in R12 (no markers) in any.
        const KxDbDxfField* field = nullptr;
        int fieldSec = -1;
        size_t fieldIdx = 0;
        auto search = [&](int s) {
            if (s < 0 || s >= static_cast<int>(sections.size())) return false;
            const auto& fs = sections[static_cast<size_t>(s)].fields;
            for (size_t f = 0; f < fs.size(); ++f) {
                if (matched(static_cast<size_t>(s), f) || fs[f].type == KxDbDxfType::Custom) continue;
                if (fs[f].code == t.code) {
                    field = &fs[f];
                    fieldSec = s;
                    fieldIdx = f;
                    return true;
                }
            }
            return false;
        };
        if (!search(cur) && r12)
            for (int s = 0; s < static_cast<int>(sections.size()) && !field; ++s) search(s);
        if (field) {
            matched(static_cast<size_t>(fieldSec), fieldIdx) = 1;
            // Kept groups go after the furthest field read so far, so they never come before a field
            // the file had before them.
            if (cur != fieldSec) lastField = 0xFFFF;
            cur = fieldSec;
            if (lastField == 0xFFFF || fieldIdx > lastField) lastField = static_cast<uint16_t>(fieldIdx);
            KxDbDxfValue v;
            switch (field->type) {
                case KxDbDxfType::Int16:
                case KxDbDxfType::Int32:
                case KxDbDxfType::Int64:
                case KxDbDxfType::Int8:
                case KxDbDxfType::Bool:
                    v.i = intOf(t);
                    break;
                case KxDbDxfType::Double:
                case KxDbDxfType::Angle:
                    v.d = doubleOf(t);
                    break;
                case KxDbDxfType::String: {
                    std::string_view s = textOf(t);
                    if (dictionary && t.code == 3) s = kxdxfHostName(s);
                    v.s = KxString::fromUtf8(s);
                    break;
                }
                case KxDbDxfType::Point3d:
                case KxDbDxfType::Point2d:
                    pointField = field;
                    pointCode = t.code;
                    pointValue = KxDbDxfValue();
                    pointValue.p.x = doubleOf(t);
                    continue;
                case KxDbDxfType::Pointer:
                    v.id = idOf(t);
                    break;
                case KxDbDxfType::NameRef:
                    m_pendingNames.push_back({obj, field, std::string(textOf(t)),
                                              static_cast<uint16_t>(fieldSec),
                                              static_cast<uint16_t>(fieldIdx)});
                    continue;
                case KxDbDxfType::Custom:
                    break;
            }
            field->set(obj, v);
            continue;
        }
        // A custom field of the current section may take it.
        KxDbDxfTag tag = tagOf(t);
        if (dictionary && t.code == 3 && tag.isString())
            tag.value = std::string(kxdxfHostName(tag.asString()));
        bool taken = false;
        if (cur >= 0)
            for (const KxDbDxfField& f : sections[static_cast<size_t>(cur)].fields)
                if (f.type == KxDbDxfType::Custom && f.custom.in && f.custom.in(obj, tag)) {
                    taken = true;
                    break;
                }
        if (!taken) keep(tag);
    }
    flushPoint();
    for (const KxDbDxfSection& s : sections)
        for (const KxDbDxfField& f : s.fields)
            if (f.type == KxDbDxfType::Custom && f.custom.end) f.custom.end(obj);
}

const KxDxfReader::ClassLayout& KxDxfReader::layoutOf(const KxDbDxfClass* cls) {
    auto it = m_layouts.find(cls);
    if (it != m_layouts.end()) return it->second;
    ClassLayout& l = m_layouts[cls];
    for (const KxDbDxfSection& sec : cls->sections) {
        l.markers.push_back(sec.marker ? kxutWideToUtf8(sec.marker) : std::string());
        l.offsets.push_back(l.totalFields);
        l.totalFields += sec.fields.size();
    }
    return l;
}

// ---- names and the end of reading ----

void KxDxfReader::registerName(KxDbNameTable table, const std::string& name, KxDbObjectId id) {
    m_names[tableIndex(table)].emplace(kxdxfNameKey(name), id);
}

KxDbObjectId KxDxfReader::lookupName(KxDbNameTable table, std::string_view name) const {
    const auto& map = m_names[tableIndex(table)];
    auto it = map.find(kxdxfNameKey(name));
    return it == map.end() ? KxDbObjectId() : it->second;
}

void KxDxfReader::finish() {
    for (PendingName& p : m_pendingNames) {
        KxDbDxfValue v;
        v.id = lookupName(p.field->nameTable, p.name);
        if (v.id.isNull()) {
            // A name of no record: kept as it stood, in the field's place.
            p.obj->extra().keptTags.push_back({p.section, p.fieldIndex, KxDbDxfTag(p.field->code, p.name)});
            continue;
        }
        p.field->set(p.obj, v);
    }
    // Kept objects: the groups that name a record become that record's id where it exists.
    for (KxDbRawTags* raw : m_rawWithNames) {
        KxDbDxfTags tags = raw->tags();
        std::vector<std::pair<size_t, KxDbNameTable>> refs;
        for (size_t k = 0; k < tags.size(); ++k) {
            KxDbNameTable table = kxdxfRawNameRef(raw->dxfName(), tags[k].code, raw->isEntity());
            if (table == KxDbNameTable::None || !tags[k].isString()) continue;
            KxDbObjectId id = lookupName(table, tags[k].asString());
            if (!id.isNull()) {
                tags[k].value = id;
                refs.emplace_back(k, table);
            }
        }
        if (refs.empty()) continue;
        raw->clearTags();
        size_t r = 0;
        for (size_t k = 0; k < tags.size(); ++k) {
            const KxDbDxfTag& t = tags[k];
            if (r < refs.size() && refs[r].first == k) {
                raw->appendNameRef(t.code, t.asId(), refs[r].second);
                ++r;
            } else if (t.isInt()) {
                raw->appendInt(t.code, t.asInt());
            } else if (t.isDouble()) {
                raw->appendDouble(t.code, t.asDouble());
            } else if (t.isString()) {
                raw->appendString(t.code, t.asString());
            } else {
                raw->appendId(t.code, t.asId());
            }
        }
    }
    for (KxDbRawTags* raw : m_rawWithNames)
        if (auto* e = dynamic_cast<KxDbRawEntity*>(raw)) e->syncCommonProperties();
    // Extended data: the application name is kept as its registered application.
    for (KxDbObject* obj : m_withXdata) {
        for (KxDbDxfTag& t : obj->extra().xdata) {
            if (t.code != 1001 || !t.isString()) continue;
            KxDbObjectId app = lookupName(KxDbNameTable::RegApp, t.asString());
            if (!app.isNull()) t.value = app;
        }
    }
    nameProxies();
    resolveHeader();
    checkOwnerLoops();
}

// A proxy's group 91 numbers the class it stands in for: the entries of the CLASSES section count
// from 500 in file order.
void KxDxfReader::nameProxies() {
    if (m_proxies.empty()) return;
    struct ClassEntry {
        std::wstring dxfName, className, appName;
    };
    std::vector<ClassEntry> classes;
    for (const KxDbDxfTag& t : m_info->classes) {
        if (t.code == 0) classes.emplace_back();
        if (classes.empty() || !t.isString()) continue;
        std::wstring text = kxutUtf8ToWide(t.asString());
        if (t.code == 1) classes.back().dxfName = std::move(text);
        if (t.code == 2) classes.back().className = std::move(text);
        if (t.code == 3) classes.back().appName = std::move(text);
    }
    for (KxDbObject* obj : m_proxies) {
        int64_t number = -1;
        for (const KxDbKeptTag& kept : obj->extra().keptTags)
            if (kept.tag.code == 91 && kept.tag.isInt()) number = kept.tag.asInt();
        if (number < 500 || number - 500 >= static_cast<int64_t>(classes.size())) continue;
        const ClassEntry& c = classes[static_cast<size_t>(number - 500)];
        if (auto* e = KxDbProxyEntity::cast(obj))
            e->setOriginalClass(c.className.c_str(), c.dxfName.c_str(), c.appName.c_str());
        else if (auto* o = KxDbProxyObject::cast(obj))
            o->setOriginalClass(c.className.c_str(), c.dxfName.c_str(), c.appName.c_str());
    }
}

KxDbObjectId KxDxfReader::dictionaryEntry(KxDbObjectId dict, const std::string& key) const {
    KxDbObject* d = dict.stub() ? dict.stub()->object : nullptr;
    if (!d) return {};
    if (auto* modelled = KxDbDictionary::cast(d)) return modelled->getAt(KxString::fromUtf8(key).c_str());
    KxDbObjectId found;
    if (const KxDbRawTags* raw = kxdbRawTags(d)) {
        std::string pending;
        raw->forEachTag([&](int code, KxDbRawTags::Kind kind, int64_t, double, std::string_view s,
                            KxDbObjectId id, KxDbNameTable) {
            if (code == 3 && kind == KxDbRawTags::Kind::String) pending.assign(s);
            if ((code == 350 || code == 360) && found.isNull() && kxdxfNameKey(pending) == kxdxfNameKey(key))
                found = id;
        });
    }
    return found;
}

void KxDxfReader::resolveHeader() {
    // Variables that name current objects go to the database's accessors; the rest are kept.
    const auto& objectVars = KxDbDatabase::headerObjectVars();
    for (const KxDxfHeaderVar& v : m_info->header) {
        std::wstring name = kxutUtf8ToWide(v.name);
        const KxDbHeaderObjectVar* ov = nullptr;
        for (const KxDbHeaderObjectVar& o : objectVars)
            if (name == o.name) ov = &o;
        if (!ov || v.tags.empty()) {
            m_db->setHeaderVar(name.c_str(), v.tags);
            continue;
        }
        const KxDbDxfTag& t = v.tags[0];
        KxDbObjectId id;
        if (t.isId()) {
            id = t.asId();
        } else if (t.isString() && ov->table != KxDbNameTable::None) {
            id = lookupName(ov->table, t.asString());
        } else if (t.isString() && ov->dictionary) {
            KxDbObjectId dict = m_db->namedDictionaryEntry(ov->dictionary);
            id = dictionaryEntry(dict, t.asString());
        } else if (t.isString() && !t.asString().empty()) {
            uint64_t h = 0;
            KxDbHandle handle;
            if (KxDbHandle::fromString(kxutUtf8ToWide(t.asString()), handle)) h = handle.value();
            if (h) m_db->getKxDbObjectId(id, true, KxDbHandle(h));
        }
        if (!id.isNull()) (m_db.get()->*(ov->set))(id);
    }
}

void KxDxfReader::checkOwnerLoops() {
    // Owner chains are short (entity, block, block table); only a long one can hide a loop.
    constexpr int kShort = 64;
    for (auto& [stub, pos] : m_placed) {
        KxDbStub* s = stub;
        int steps = 0;
        while (s && s->object && steps < kShort) {
            s = s->object->ownerId().stub();
            if (s && s->database != m_db.get()) s = nullptr;
            ++steps;
        }
        if (!s || !s->object) continue;
        std::unordered_set<KxDbStub*> seen;
        for (s = stub; s && s->object; s = s->object->ownerId().stub()) {
            if (s->database != m_db.get()) break;
            if (!seen.insert(s).second) {
                uint64_t line = pos;
                for (auto& [st2, p2] : m_placed)
                    if (st2 == s) line = p2;
                fail(line, "the owners of object " + kxutWideToUtf8(s->handle.toString()) + " form a loop");
            }
        }
    }
}
