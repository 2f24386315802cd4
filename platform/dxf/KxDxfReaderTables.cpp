// The TABLES section, the names of its records, and the tables a drawing needs but the file lacks.
#include <algorithm>

#include "db/KxDbSymbolTable.h"
#include "db/KxDbSymbolTableRecord.h"
#include "dxf/KxDxfCommon.h"
#include "dxf/KxDxfReader.h"

namespace {
size_t tableIndex(KxDbNameTable t) {
    return static_cast<size_t>(t);
}
// The text of the first group `code` of a record, trimmed; empty when it has none.
std::string_view firstText(const std::vector<KxDxfToken>& rec, int code) {
    for (const KxDxfToken& t : rec)
        if (t.code == code) return kxdxfTrim(t.text);
    return {};
}
}  // namespace

std::string KxDxfReader::recordNameOf(const std::vector<KxDxfToken>& rec) {
    for (const KxDxfToken& t : rec)
        if (t.code == 2) return std::string(textOf(t));
    return {};
}

void KxDxfReader::readTables() {
    while (readRecord()) {
        bool headless = false;
        if (m_type == "TABLE") {
            m_tableName.assign(firstText(m_rec, 2));
        } else if (kxdxfNameTableOf(m_type) != KxDbNameTable::None) {
            // Records without their TABLE (a broken file): a table of their kind holds them.
            issue(KxDbAuditCode::StrayGroup, m_recPos, {},
                  m_type + " records outside a table: read as that table's");
            m_tableName = m_type;
            headless = true;
        } else {
            break;
        }
        KxDbNameTable nameTable = kxdxfNameTableOf(m_tableName);
        // A table that comes twice is one table: the records join the first's, those it has already
        // (a file saved with its tables twice) are read once.
        KxDbObjectId table;
        bool joined = false;
        if (auto it = m_tablesByName.find(m_tableName); it != m_tablesByName.end()) {
            table = it->second;
            joined = true;
            issue(KxDbAuditCode::RepeatedTable, m_recPos, table.handle(),
                  "table " + m_tableName + " comes twice: read as one");
        } else if (headless) {
            KxDbObject* made = KxDbSymbolTable::createForTableName(kxutUtf8ToWide(m_tableName).c_str());
            if (!made) fail(m_recPos, "records of an unknown table " + m_tableName);
            m_db->addKxDbObject(table, made);
        } else {
            table = build(Place::Table, KxDbObjectId());
        }
        if (!joined) {
            m_tablesByName.emplace(m_tableName, table);
            m_info->tables.push_back(table);
            if (nameTable != KxDbNameTable::None && m_db->tableId(nameTable).isNull())
                m_db->setTableId(nameTable, table);
            if (nameTable == KxDbNameTable::Block) m_info->blockRecordTable = table;
        }
        if (headless) m_recPending = true;  // the record read is the table's first
        while (readRecord()) {
            if (m_type == "ENDTAB") break;
            if (m_type == "TABLE" || m_type == "ENDSEC" || m_type == "SECTION" || m_type == "EOF") {
                m_recPending = true;  // a table without its ENDTAB: take it as ended
                break;
            }
            if (joined && nameTable != KxDbNameTable::None &&
                !lookupName(nameTable, recordNameOf(m_rec)).isNull()) {
                issue(KxDbAuditCode::RepeatedTable, m_recPos, {},
                      m_type + " \"" + std::string(firstText(m_rec, 2).substr(0, 40)) +
                          "\" comes twice: the first kept");
                continue;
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

void KxDxfReader::registerName(KxDbNameTable table, const std::string& name, KxDbObjectId id) {
    m_names[tableIndex(table)].emplace(kxdxfNameKey(name), id);
}

KxDbObjectId KxDxfReader::lookupName(KxDbNameTable table, std::string_view name) const {
    const size_t k = tableIndex(table);
    NameHit& last = m_lastFound[k];
    if (!last.id.isNull() && last.text == name) return last.id;
    const auto& map = (m_main ? m_main->m_names : m_names)[k];
    auto it = map.find(kxdxfNameKey(name));
    if (it == map.end()) return {};
    last.text.assign(name);
    last.id = it->second;
    return it->second;
}

// Every drawing has its nine tables, layer "0" and a model space; a file may lack them (R12 files
// without a TABLES section, entity fragments). They are made, and saved only when they hold records.
void KxDxfReader::makeMissingTables() {
    static const char* const kTables[] = {"VPORT", "LTYPE", "LAYER", "STYLE",
                                          "VIEW",  "UCS",   "APPID", "DIMSTYLE"};
    const bool r12 = m_info->version == KxDbDxfVersion::R12;
    std::string made;
    auto note = [&](const std::string& what) { made += (made.empty() ? "" : ", ") + what; };
    if (m_info->modelSpace.isNull()) {
        syntheticRecord("*Model_Space");
        note("the model space");
    }
    for (const char* name : kTables) {
        KxDbNameTable kind = kxdxfNameTableOf(name);
        if (!m_db->tableId(kind).isNull()) continue;
        KxDbObject* t = KxDbSymbolTable::createForTableName(kxutUtf8ToWide(name).c_str());
        if (!t) continue;
        KxDbObjectId id;
        if (m_db->addKxDbObject(id, t) != Kxen::eOk) continue;
        m_db->setTableId(kind, id);
        m_info->tables.push_back(id);
        m_info->madeTables.insert(id.stub());
        if (r12) m_info->withoutHandle.insert(id.stub());
        // Tables are worth a word only when the whole section is missing: R12 writers leave out
        // empty tables, and made tables are not saved while empty.
        if (!m_sectionsRead.count("TABLES")) note(std::string("table ") + name);
    }
    if (lookupName(KxDbNameTable::Layer, "0").isNull()) {
        KxDbObjectId table = m_db->tableId(KxDbNameTable::Layer);
        auto* layer = new KxDbLayerTableRecord;
        layer->setName(L"0");
        KxDbObjectId id;
        if (table.stub() && table.stub()->object && m_db->addKxDbObject(id, layer) == Kxen::eOk) {
            layer->setOwnerId(table);
            table.stub()->object->addOwnedObject(id);
            registerName(KxDbNameTable::Layer, "0", id);
            if (r12) m_info->withoutHandle.insert(id.stub());
            note("layer \"0\"");
        } else if (id.isNull()) {
            delete layer;
        }
    }
    if (!r12 && m_info->syntheticBlockRecords) saveMadeBlockRecords();
    if (!made.empty()) issue(KxDbAuditCode::MissingTables, 0, {}, "the drawing lacks " + made + ": made");
}

// Block records made for a file of a later version, which has no R12 excuse for lacking them: they
// are saved with their handles when the blocks or entities saved name them as their owners.
void KxDxfReader::saveMadeBlockRecords() {
    KxDbObjectId table = m_info->blockRecordTable;
    if (table.isNull() ||
        std::find(m_info->tables.begin(), m_info->tables.end(), table) != m_info->tables.end())
        return;
    std::vector<KxDbObjectId> records, owned;
    table.stub()->object->getOwnedObjects(records);
    bool named = false;  // as an owner, by a block definition or an entity
    for (KxDbObjectId r : records) {
        owned.clear();
        if (r.stub() && r.stub()->object) r.stub()->object->getOwnedObjects(owned);
        named = named || m_info->blockEnds.count(r.stub()) || !owned.empty();
    }
    if (!named) return;
    m_info->tables.push_back(table);
    m_info->withoutHandle.erase(table.stub());
    for (KxDbObjectId r : records) m_info->withoutHandle.erase(r.stub());
}
