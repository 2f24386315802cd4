// Records in their containers: blocks and their records, entity runs with their sequences (an
// INSERT's attributes, a POLYLINE's vertices), and the OBJECTS section.
#include "db/KxDbClasses.h"
#include "db/KxDbSymbolTable.h"
#include "db/KxDbSymbolTableRecord.h"
#include "dxf/KxDxfCommon.h"
#include "dxf/KxDxfReader.h"

// R12 files have no block records: make them, with a table, so blocks are held as in later files.
KxDbObjectId KxDxfReader::syntheticRecord(const std::string& fileName) {
    // The record gets the later spelling of a space name, unless a record already has it:
    // "$MODEL_SPACE" becomes "*Model_Space" when the Block names hold none, and stays as read when
    // they do.
    std::string name = fileName;
    std::string fileKey = kxdxfNameKey(fileName);
    if (fileKey == "$MODEL_SPACE" || fileKey == "$PAPER_SPACE") {
        std::string space = fileKey == "$MODEL_SPACE" ? "*Model_Space" : "*Paper_Space";
        if (lookupName(KxDbNameTable::Block, space).isNull()) name = space;
    }
    // The table is made on the first call only; later calls find it in m_info and add their
    // records to it.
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
        // A block table the database already has keeps its place.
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
            // An object of another class was never added to the database, so it is still ours to
            // free.
            delete o;
        }
    }
    // With no usable class the record is kept as plain groups, its name in group 2.
    if (!rec) {
        auto* raw = new KxDbRawObject("BLOCK_RECORD");
        raw->appendString(2, name);
        if (m_info->version != KxDbDxfVersion::R12) raw->setHandlePos(0);
        rec = raw;
    }
    KxDbObjectId record;
    // This call fills in `record`, so everything below that uses its id or stub has to come after
    // it.
    m_db->addKxDbObject(record, rec);
    m_info->withoutHandle.insert(record.stub());
    rec->setOwnerId(m_info->blockRecordTable);
    m_info->blockRecordTable.stub()->object->addOwnedObject(record);
    // From here on lookupName finds the record by name, and m_blockRecords lets a BLOCK find it by
    // owner.
    registerName(KxDbNameTable::Block, name, record);
    m_blockRecords.insert(record.stub());
    std::string key = kxdxfNameKey(name);
    if (key == "*MODEL_SPACE") m_info->modelSpace = record;
    // The first paper space record stays the paper space; a later one does not replace it.
    if (key == "*PAPER_SPACE" && m_info->paperSpace.isNull()) m_info->paperSpace = record;
    // Only a changed name is noted: for "$MODEL_SPACE" held as "*Model_Space", the file's own
    // spelling is kept beside the record.
    if (name != fileName) m_info->spaceNamesAsRead[record.stub()] = fileName;
    return record;
}

// Each turn takes one BLOCK, settles which record it belongs to, then reads its entities up to
// ENDBLK. An entry in blockEnds marks a record as defined, which is how a second definition is
// noticed.
void KxDxfReader::readBlocks() {
    while (readRecord()) {
        if (m_type != "BLOCK") break;
        // The record: the BLOCK's owner, else the record of its name, else one made up (R12).
        std::string name;
        KxDbObjectId owner;
        bool common = true;  // before the first subclass marker, where the owner stands
        for (const KxDxfToken& t : m_rec) {
            if (t.code == 1001) break;
            // After the first marker a 330 group is no longer the owner, so only one before it
            // counts; the name in group 2 is taken from either side.
            if (t.code == 100) common = false;
            if (t.code == 2 && name.empty()) name = std::string(textOf(t));
            if (t.code == 330 && common && owner.isNull()) owner = idOf(t);
        }
        KxDbObjectId record;
        // An owner that is not a known block record is ignored and the name decides.
        if (!owner.isNull() && m_blockRecords.count(owner.stub())) record = owner;
        if (record.isNull()) record = lookupName(KxDbNameTable::Block, name);
        if (record.isNull()) {
            std::string key = kxdxfNameKey(name);
            if (key == "$MODEL_SPACE" || key == "$PAPER_SPACE") {
                record =
                    lookupName(KxDbNameTable::Block, key == "$MODEL_SPACE" ? "*Model_Space" : "*Paper_Space");
                // This is the case of ENTITIES read before BLOCKS: readEntities has already made
                // "*Model_Space", and "$MODEL_SPACE" now takes that record instead of a second
                // one. If the record already has its block, or was not made up, it is dropped and
                // syntheticRecord makes another.
                if (!record.isNull() && m_info->syntheticBlockRecords &&
                    !m_info->blockEnds.count(record.stub()))
                    m_info->spaceNamesAsRead[record.stub()] = name;
                else
                    record = KxDbObjectId();
            }
        }
        if (record.isNull()) record = syntheticRecord(name);
        if (m_info->blockEnds.count(record.stub())) {
            // Defined before: the first definition is the block (a file saved with its blocks twice).
            issue(KxDbAuditCode::RepeatedBlock, m_recPos, {},
                  "block \"" + name.substr(0, 40) + "\" is defined twice: the first definition kept");
            while (readRecord()) {
                if (m_type == "ENDBLK") break;
                // Without an ENDBLK the skipping stops at the next BLOCK or the section's end, and
                // that record is handed back so that the outer loop reads it.
                if (m_type == "ENDSEC" || m_type == "EOF" || m_type == "SECTION" || m_type == "BLOCK") {
                    m_recPending = true;
                    break;
                }
            }
            if (m_atEnd && !m_recPending)
                fail(m_tok.position(), "the file is truncated: section BLOCKS has no end");
            continue;
        }
        // The entry is made before the entities are read, so the record counts as defined from its
        // BLOCK on.
        KxDxfBlockEnds& ends = m_info->blockEnds[record.stub()];
        m_info->blocks.push_back(record);
        ends.begin = build(Place::BlockBegin, record);
        readEntityRun(record);
        if (m_atEnd && !m_recPending)
            fail(m_tok.position(), "the file is truncated: section BLOCKS has no end");
        if (m_type == "ENDBLK") {
            // readEntityRun handed ENDBLK back as pending; it is used up here, or the loop would
            // read it again as the next record.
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
    startBuildingAhead();  // a large section: its entities made on other threads meanwhile
    readEntityRun(m_info->modelSpace);
    // Helpers' objects not taken are dropped here, so this waits until the run is over; it returns
    // at once if no helpers were started.
    stopBuildingAhead();
    expectSectionEnd("ENTITIES");
}

void KxDxfReader::readEntityRun(KxDbObjectId container) {
    while (readRecord()) {
        if (m_kind == RecordKind::EndOfRun) {
            // The record that ends the run is not an entity: it stays pending for the caller,
            // which looks at m_type. A run that stops with nothing pending has met the end of the
            // data.
            m_recPending = true;
            return;
        }
        if (m_inRepeatedSection && isRepeatOfRead()) {
            skipEntityWithSequence();
            continue;
        }
        readEntityWithSequence(container);
    }
}

// In a section that came twice: an entity of the same type and handle as one read before is that
// entity again (a file whose sections were written twice), not a new one.
bool KxDxfReader::isRepeatOfRead() {
    std::string_view h;
    for (const KxDxfToken& t : m_rec) {
        // The handle is looked for before the first subclass marker only.
        if (t.code == 100) break;
        if (t.code == 5) {
            h = t.text;
            break;
        }
    }
    uint64_t handle = 0;
    // With no handle, an unreadable one or zero there is nothing to compare, so the entity is read
    // as new.
    if (h.empty() || !kxdxfTryParseHandle(h, handle) || !handle) return false;
    KxDbObjectId id = m_db->idFromHandle(KxDbHandle(handle));
    KxDbStub* stub = id.stub();
    // The type has to match too: a LINE with the handle of a CIRCLE read earlier is not a repeat.
    if (!stub || !stub->object || kxdxfTypeName(stub->object) != m_type) return false;
    issue(KxDbAuditCode::RepeatedSection, m_recPos, KxDbHandle(handle),
          m_type + " " + std::string(kxdxfTrim(h)) + " comes again in a repeated section: read once");
    return true;
}

// Passes over what readEntityWithSequence would have built, so that a repeated INSERT's attributes
// are not taken for entities of their own.
void KxDxfReader::skipEntityWithSequence() {
    if (m_kind != RecordKind::Polyline && m_kind != RecordKind::Insert) return;
    const RecordKind member = m_kind == RecordKind::Insert ? RecordKind::Attrib : RecordKind::Vertex;
    while (readRecord()) {
        if (m_kind == RecordKind::SeqEnd) return;
        if (m_kind != member) {
            // An INSERT without attributes ends up here at once: the record after it is the next
            // entity and must not be lost.
            m_recPending = true;
            return;
        }
    }
}

KxDbObjectId KxDxfReader::readEntityWithSequence(KxDbObjectId container) {
    const bool sequence = m_kind == RecordKind::Polyline || m_kind == RecordKind::Insert;
    // Worked out before the loop, since m_kind changes with each record read.
    const RecordKind member = m_kind == RecordKind::Insert ? RecordKind::Attrib : RecordKind::Vertex;
    KxDbObjectId id = build(Place::Entity, container);
    if (!sequence) return id;
    while (readRecord()) {
        if (m_kind == member) {
            // Members go into the INSERT or POLYLINE just built, not into `container`. For INSERT,
            // ATTRIB, SEQEND, LINE, the ATTRIB and SEQEND get the INSERT's id, and the LINE is
            // left to the next call.
            build(Place::Entity, id);
            continue;
        }
        if (m_kind == RecordKind::SeqEnd) {
            build(Place::Entity, id);
            return id;
        }
        // A sequence may lack its SEQEND: the first record that is no member closes it and is
        // handed back.
        m_recPending = true;
        break;
    }
    return id;
}

void KxDxfReader::readObjects() {
    while (readRecord()) {
        if (m_type == "ENDSEC" || m_type == "EOF" || m_type == "SECTION") break;
        if (m_inRepeatedSection && isRepeatOfRead()) continue;
        // Asked before the push, which would make the list non-empty.
        bool first = m_info->objects.empty();
        m_info->objects.push_back(build(Place::Object, KxDbObjectId()));
        // The first object is the root: the named-objects dictionary.
        if (first && kxdxfIsDictionaryType(m_type)) m_db->setNamedObjectsDictionaryId(m_info->objects.back());
    }
    // An EOF or SECTION standing where ENDSEC should be is put back to be read again.
    if (m_type != "ENDSEC") m_recPending = true;
    expectSectionEnd("OBJECTS");
}
