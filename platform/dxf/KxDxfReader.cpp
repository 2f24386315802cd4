#include "dxf/KxDxfReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "db/KxDbClasses.h"
#include "db/KxDbDictionary.h"
#include "db/KxDbProxy.h"
#include "db/KxDbSymbolTable.h"
#include "db/KxDbSymbolTableRecord.h"
#include "dxf/KxDxfCommon.h"
#include "dxf/KxDxfNames.h"

namespace {
constexpr uint16_t kDroppedTag = 0xFFFE;  // a kept group marked to go (a section number never used)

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

KxDxfReader::KxDxfReader(std::string_view data) : m_data(data), m_tok(data) {}
KxDxfReader::~KxDxfReader() = default;

void KxDxfReader::fail(uint64_t pos, const std::string& what) {
    throw KxDxfError{pos, what};
}

void KxDxfReader::issue(KxDbAuditCode code, uint64_t line, KxDbHandle handle, std::string message,
                        bool fixed) {
    if (m_audit) m_audit->report(code, handle, line, std::move(message), fixed);
}

std::vector<std::string> KxDxfReader::warnings() const {
    std::vector<std::string> out;
    if (!m_audit) return out;
    const char* where = binary() ? "byte offset " : "line ";
    // One line per kind, from its first issue: the rest are for AUDIT.
    std::vector<KxDbAuditCode> seen;
    for (const KxDbAuditIssue& i : m_audit->issues()) {
        if (std::find(seen.begin(), seen.end(), i.code) != seen.end()) continue;
        seen.push_back(i.code);
        std::string text;
        if (i.line) text = where + std::to_string(i.line) + ": ";
        text += i.message;
        size_t n = m_audit->count(i.code);
        if (n > 1) text += " (and " + std::to_string(n - 1) + " more like it)";
        out.push_back(std::move(text));
    }
    return out;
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
    std::string_view s = m_codec.decode(t.text, m_scratch);
    if (m_codec.takeInvalid())
        issue(KxDbAuditCode::InvalidText, t.pos, {},
              "the text of group " + std::to_string(t.code) +
                  " is no UTF-8: its stray bytes read as Windows-1252 characters");
    return s;
}

double KxDxfReader::doubleOf(const KxDxfToken& t) {
    bool comma = false;
    double v = t.typed ? t.d : kxdxfParseDouble(t.text, t.pos, &comma);
    if (comma)
        issue(KxDbAuditCode::DecimalComma, t.pos, {},
              "the real of group " + std::to_string(t.code) + " is written with a decimal comma (\"" +
                  std::string(kxdxfTrim(t.text).substr(0, 40)) + "\")");
    if (std::isfinite(v)) return v;
    // Nothing can be drawn, measured or looped over with it.
    issue(KxDbAuditCode::NonFiniteValue, t.pos, {},
          "group " + std::to_string(t.code) + " holds a number that is not finite: read as 0");
    return 0;
}

int64_t KxDxfReader::intOf(const KxDxfToken& t) {
    if (t.typed) return t.i;
    bool wasReal = false;
    int64_t v = kxdxfParseInt(t.text, t.pos, &wasReal);
    if (wasReal)
        issue(KxDbAuditCode::RealForInteger, t.pos, {},
              "the integer of group " + std::to_string(t.code) + " is written as a real (\"" +
                  std::string(kxdxfTrim(t.text).substr(0, 40)) + "\"): read as " + std::to_string(v));
    return v;
}

KxDbObjectId KxDxfReader::idOf(const KxDxfToken& t) {
    uint64_t h = 0;
    KxDbObjectId id;
    if (!kxdxfTryParseHandle(t.text, h)) {
        std::string_view text = kxdxfTrim(t.text);
        if (text.empty()) return id;  // an empty pointer: none
        std::string name(textOf(t));
        id = recordNamed(name, pointerNameHint(t.code));
        if (id.isNull())
            issue(KxDbAuditCode::UnresolvedPointer, t.pos, {},
                  "group " + std::to_string(t.code) + " holds \"" + name.substr(0, 40) +
                      "\", neither a handle nor the name of a record",
                  false);
        else
            issue(KxDbAuditCode::NameForPointer, t.pos, {},
                  "group " + std::to_string(t.code) + " holds the name \"" + name.substr(0, 40) +
                      "\" where a handle belongs: the record of that name taken");
        return id;
    }
    if (h) m_db->getKxDbObjectId(id, true, KxDbHandle(h));
    return id;
}

KxDbNameTable KxDxfReader::pointerNameHint(int code) const {
    // The pointer groups of a dimension style, which some writers fill with names.
    if (m_type == "DIMSTYLE") {
        if (code == 340) return KxDbNameTable::TextStyle;
        if (code >= 341 && code <= 344) return KxDbNameTable::Block;
        if (code >= 345 && code <= 347) return KxDbNameTable::Linetype;
    }
    return KxDbNameTable::None;
}

KxDbObjectId KxDxfReader::recordNamed(std::string_view name, KxDbNameTable hint) const {
    if (hint != KxDbNameTable::None) return lookupName(hint, name);
    // No hint: only a name that one table alone holds.
    KxDbObjectId found;
    for (size_t k = 1; k < std::size(m_names); ++k) {
        KxDbObjectId id = lookupName(static_cast<KxDbNameTable>(k), name);
        if (id.isNull()) continue;
        if (!found.isNull()) return {};
        found = id;
    }
    return found;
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

namespace {
// "AC1032" and the like at the very start: a DWG drawing.
bool looksLikeDwg(std::string_view data) {
    return data.size() >= 6 && data.substr(0, 4) == "AC10" &&
           std::isdigit(static_cast<unsigned char>(data[4])) &&
           std::isdigit(static_cast<unsigned char>(data[5]));
}
}  // namespace

std::unique_ptr<KxDbDatabase> KxDxfReader::read() {
    if (looksLikeDwg(m_data))
        fail(1, "this is a DWG drawing (" + std::string(m_data.substr(0, 6)) +
                    "), not DXF: save it as DXF in the program that made it");
    m_db = std::make_unique<KxDbDatabase>(false, true);
    m_audit = &kxdbAuditor(m_db.get());
    m_info = kxdxfDrawingInfo(m_db.get(), true);
    m_info->version = KxDbDxfVersion::R12;  // until the header says otherwise
    m_info->acadVer = "AC1009";
    m_db->setDxfVersion(m_info->version);
    m_codec.setEncoding(false, "ANSI_1252");

    KxDxfToken t;
    bool any = false;
    bool strayReported = false;
    for (;;) {
        if (m_sawEof) break;
        if (!m_nextSection.empty()) {
            // A section that began before the last one ended.
            std::string name = std::move(m_nextSection);
            m_nextSection.clear();
            readSection(name, m_nextSectionPos);
            continue;
        }
        bool more;
        try {
            more = m_tok.next(t);
        } catch (const KxDxfError& e) {
            if (any) throw;
            fail(e.pos, "not a DXF file (" + e.what + ")");
        }
        if (!more) {
            if (!any) fail(m_tok.position(), "the file is empty: not a DXF file");
            // Every section ended: only the end mark is missing.
            issue(KxDbAuditCode::MissingEof, m_tok.position(), {}, "the file ends without \"EOF\"");
            break;
        }
        if (t.code == 9) {
            // Header variables outside a section: some writers leave out the HEADER section's start.
            issue(KxDbAuditCode::StrayGroup, t.pos, {},
                  "header variables outside a section: read as the header's");
            m_tok.pushBack();
            readHeaderVars(false);
            applyHeader();
            any = true;
            continue;
        }
        if (t.code != 0) {
            if (!any) fail(t.pos, "not a DXF file (it does not start with a SECTION)");
            if (!strayReported)
                issue(KxDbAuditCode::StrayGroup, t.pos, {},
                      "group code " + std::to_string(t.code) + " between sections: skipped");
            strayReported = true;
            continue;
        }
        std::string_view word = kxdxfTrim(t.text);
        if (word == "EOF") break;
        if (!any && word != "SECTION" && !word.empty() && std::isalpha(static_cast<unsigned char>(word[0]))) {
            // Entities without any section around them (a fragment some programs write or keep).
            issue(KxDbAuditCode::StrayGroup, t.pos, {},
                  "entities without a section: read as the ENTITIES section");
            m_tok.pushBack();
            m_headlessSection = true;
            any = true;
            readSection("ENTITIES", t.pos);
            m_headlessSection = false;
            continue;
        }
        if (word == "ENDSEC" && any) {
            issue(KxDbAuditCode::StrayGroup, t.pos, {}, "an ENDSEC outside a section: skipped");
            continue;
        }
        if (word != "SECTION") {
            if (!any) fail(t.pos, "not a DXF file (it does not start with a SECTION)");
            fail(t.pos,
                 "\"" + std::string(word.substr(0, 40)) + "\" between sections, where SECTION was expected");
        }
        any = true;
        KxDxfToken n;
        if (!m_tok.next(n)) fail(m_tok.position(), "the file is truncated after SECTION");
        if (n.code != 2) fail(n.pos, "a SECTION without its name (group 2)");
        readSection(std::string(kxdxfTrim(n.text)), t.pos);
    }
    if (!m_headerApplied || m_headerDecoded < m_info->header.size()) applyHeader();  // also without a header
    finish();
    return std::move(m_db);
}

void KxDxfReader::readSection(const std::string& name, uint64_t pos) {
    // A section that comes twice is one section: its contents join the first's.
    m_inRepeatedSection = !m_sectionsRead.insert(name).second;
    if (m_inRepeatedSection)
        issue(KxDbAuditCode::RepeatedSection, pos, {}, "section " + name + " comes twice: read as one");
    else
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

// True when the record in m_type ended the section: ENDSEC; or (repaired) EOF or the next SECTION.
bool KxDxfReader::endsSection(const char* section) {
    if (m_type == "ENDSEC") return true;
    if (m_type != "EOF" && m_type != "SECTION") return false;
    issue(KxDbAuditCode::MissingSectionEnd, m_recPos, {},
          std::string("section ") + section + " has no ENDSEC: it ends at \"" + m_type + "\"");
    if (m_type == "EOF") {
        m_sawEof = true;
    } else {
        for (const KxDxfToken& g : m_rec)
            if (g.code == 2) {
                m_nextSection.assign(kxdxfTrim(g.text));
                break;
            }
        m_nextSectionPos = m_recPos;
        if (m_nextSection.empty()) fail(m_recPos, "a SECTION without its name (group 2)");
    }
    return true;
}

void KxDxfReader::expectSectionEnd(const std::string& section) {
    // m_type holds the record that ended the section's contents.
    if (m_atEnd && !m_recPending) {
        if (m_headlessSection) return;  // a fragment ends with its data
        fail(m_tok.position(), "the file is truncated: section " + section + " has no end");
    }
    if (endsSection(section.c_str())) {
        m_recPending = false;
        return;
    }
    fail(m_recPos, "section " + section + " never ends (\"" + m_type.substr(0, 40) + "\" before its ENDSEC)");
}

void KxDxfReader::readHeader() {
    readHeaderVars(true);
    applyHeader();
}

void KxDxfReader::readHeaderVars(bool inSection) {
    KxDxfToken t;
    KxDxfHeaderVar* var = nullptr;
    for (;;) {
        if (!m_tok.next(t)) fail(m_tok.position(), "the file is truncated: section HEADER has no end");
        if (t.code == 0) {
            std::string_view w = kxdxfTrim(t.text);
            if (!inSection) {
                m_tok.pushBack();
                return;
            }
            if (w == "ENDSEC") break;
            if (w == "EOF" || w == "SECTION") {
                // The header's ENDSEC is missing: the records that follow say where it ends.
                m_tok.pushBack();
                issue(KxDbAuditCode::MissingSectionEnd, t.pos, {},
                      "section HEADER has no ENDSEC: it ends at \"" + std::string(w) + "\"");
                break;
            }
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
}

void KxDxfReader::applyHeader() {
    if (const KxDxfHeaderVar* v = m_info->headerVar("$ACADVER"); v && !v->tags.empty()) {
        std::string ver(kxdxfTrim(v->tags[0].asString()));
        if (!kxdxfVersionFromAcadVer(ver, m_info->version))
            issue(KxDbAuditCode::UnknownVersion, 0, {}, "unknown DXF version \"" + ver + "\", read as R2018");
        m_info->acadVer = ver;
        if (m_info->acadVer.size() != 6) m_info->acadVer = kxdxfAcadVer(m_info->version);
    }
    if (const KxDxfHeaderVar* v = m_info->headerVar("$DWGCODEPAGE"); v && !v->tags.empty())
        m_info->codePage = std::string(kxdxfTrim(v->tags[0].asString()));
    m_codec.setEncoding(m_info->version >= KxDbDxfVersion::R2007, m_info->codePage);
    m_db->setDxfVersion(m_info->version);
    for (size_t k = m_headerDecoded; k < m_info->header.size(); ++k) {
        KxDxfHeaderVar& v = m_info->header[k];
        for (KxDbDxfTag& tag : v.tags) {
            if (!tag.isString() || kxdbDxfCodeKind(tag.code) == KxDbDxfCodeKind::Handle) continue;
            std::string s(tag.asString());
            tag.value = std::string(m_codec.decode(s, m_scratch));
            if (m_codec.takeInvalid())
                issue(KxDbAuditCode::InvalidText, 0, {},
                      "the header variable " + v.name +
                          " is no UTF-8: its stray bytes read as Windows-1252 characters");
        }
        uint64_t seed = 0;
        if (v.name == "$HANDSEED" && !v.tags.empty() && kxdxfTryParseHandle(v.tags[0].asString(), seed))
            m_db->setHandseed(KxDbHandle(seed));
    }
    m_headerDecoded = m_info->header.size();
    m_headerApplied = true;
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

namespace {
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

// R12 files have no block records: make them, with a table, so blocks are held as in later files.
KxDbObjectId KxDxfReader::syntheticRecord(const std::string& fileName) {
    std::string name = fileName;
    std::string fileKey = kxdxfNameKey(fileName);
    if (fileKey == "$MODEL_SPACE" || fileKey == "$PAPER_SPACE") {
        std::string space = fileKey == "$MODEL_SPACE" ? "*Model_Space" : "*Paper_Space";
        if (lookupName(KxDbNameTable::Block, space).isNull()) name = space;
    }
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
    if (key == "*MODEL_SPACE") m_info->modelSpace = record;
    if (key == "*PAPER_SPACE" && m_info->paperSpace.isNull()) m_info->paperSpace = record;
    if (name != fileName) m_info->spaceNamesAsRead[record.stub()] = fileName;
    return record;
}

void KxDxfReader::readBlocks() {
    while (readRecord()) {
        if (m_type != "BLOCK") break;
        // The record: the BLOCK's owner, else the record of its name, else one made up (R12).
        std::string name;
        KxDbObjectId owner;
        bool common = true;  // before the first subclass marker, where the owner stands
        for (const KxDxfToken& t : m_rec) {
            if (t.code == 1001) break;
            if (t.code == 100) common = false;
            if (t.code == 2 && name.empty()) name = std::string(textOf(t));
            if (t.code == 330 && common && owner.isNull()) owner = idOf(t);
        }
        KxDbObjectId record;
        if (!owner.isNull() && m_blockRecords.count(owner.stub())) record = owner;
        if (record.isNull()) record = lookupName(KxDbNameTable::Block, name);
        if (record.isNull()) {
            std::string key = kxdxfNameKey(name);
            if (key == "$MODEL_SPACE" || key == "$PAPER_SPACE") {
                record =
                    lookupName(KxDbNameTable::Block, key == "$MODEL_SPACE" ? "*Model_Space" : "*Paper_Space");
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
                if (m_type == "ENDSEC" || m_type == "EOF" || m_type == "SECTION" || m_type == "BLOCK") {
                    m_recPending = true;
                    break;
                }
            }
            if (m_atEnd && !m_recPending)
                fail(m_tok.position(), "the file is truncated: section BLOCKS has no end");
            continue;
        }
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
        if (t.code == 100) break;
        if (t.code == 5) {
            h = t.text;
            break;
        }
    }
    uint64_t handle = 0;
    if (h.empty() || !kxdxfTryParseHandle(h, handle) || !handle) return false;
    KxDbObjectId id = m_db->idFromHandle(KxDbHandle(handle));
    KxDbStub* stub = id.stub();
    if (!stub || !stub->object || kxdxfTypeName(stub->object) != m_type) return false;
    issue(KxDbAuditCode::RepeatedSection, m_recPos, KxDbHandle(handle),
          m_type + " " + std::string(kxdxfTrim(h)) + " comes again in a repeated section: read once");
    return true;
}

void KxDxfReader::skipEntityWithSequence() {
    if (!isSequenceOwner(m_type)) return;
    bool insert = m_type == "INSERT";
    while (readRecord()) {
        if (m_type == "SEQEND") return;
        if (m_type != (insert ? "ATTRIB" : "VERTEX")) {
            m_recPending = true;
            return;
        }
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
        if (m_inRepeatedSection && isRepeatOfRead()) continue;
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

    uint64_t handle = 0;
    if (handleAt != SIZE_MAX && !kxdxfTrim(m_rec[handleAt].text).empty())
        handle = kxdxfParseHandle(m_rec[handleAt].text, m_rec[handleAt].pos);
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
    if (place == Place::TableRecord && !linkTo.isNull())
        ownerId = linkTo;  // its table, whatever the file says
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
    // Without any subclass marker (R12, and some writers of later versions) a group may belong to any
    // section: it is looked for in all of them.
    bool anyMarker = false;
    for (size_t k = from; k < to && !anyMarker; ++k) anyMarker = m_rec[k].code == 100;
    const bool bySearch = r12 || !anyMarker;
    if (!r12 && !anyMarker && sections.size() > 1)
        issue(KxDbAuditCode::MissingSubclassMarkers, m_recPos, {},
              m_type + " without subclass markers: its groups read by their codes");
    // Point fields being read: their x came, y and z may follow, right away or (old files write
    // "10, 11, 20, 21") after other points' groups.
    struct OpenPoint {
        const KxDbDxfField* field;
        KxDbDxfValue value;
        int code;
        bool y, z;
    };
    OpenPoint open[4];
    size_t openCount = 0;
    auto flushPoints = [&] {
        for (size_t p = 0; p < openCount; ++p) open[p].field->set(obj, open[p].value);
        openCount = 0;
    };
    // The open point whose y or z the group is, else null.
    auto pointPart = [&](int c) -> OpenPoint* {
        for (size_t p = 0; p < openCount; ++p) {
            OpenPoint& o = open[p];
            if (!o.y && c == o.code + 10) return &o;
            if (o.y && !o.z && c == o.code + 20 && o.field->type == KxDbDxfType::Point3d) return &o;
        }
        return nullptr;
    };
    auto keep = [&](const KxDbDxfTag& tag) {
        obj->extra().keptTags.push_back({static_cast<uint16_t>(cur < 0 ? 0xFFFF : cur),
                                         cur < 0 ? static_cast<uint16_t>(0xFFFF) : lastField, tag});
    };
    const bool table = m_type == "TABLE";
    bool pastMarker = false, embedded = false;
    int customRun = -1;  // the custom field of the current section that took the groups just read
    for (size_t k = from; k < to; ++k) {
        if (k == handleAt || k == ownerAt) continue;
        const KxDxfToken& t = m_rec[k];
        if (table && t.code == 2) continue;  // the table's name: its class says it
        if (openCount) {
            if (OpenPoint* o = pointPart(t.code)) {
                if (!o->y) {
                    o->value.p.y = doubleOf(t);
                    o->y = true;
                } else {
                    o->value.p.z = doubleOf(t);
                    o->z = true;
                }
                continue;
            }
            // Only groups of other points may come between a point's x and its y.
            bool pointGroup = t.code >= 10 && t.code < 40;
            if (!pointGroup) flushPoints();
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
            if (!v.empty() && v[0] == '{' && pastMarker) {
                // An application's group inside a subclass stays there: inside a custom field's run of
                // groups (an XRECORD's data) it is part of them, else ({BLKREFS of a block record) kept.
                const KxDbDxfField* run =
                    customRun >= 0
                        ? &sections[static_cast<size_t>(cur)].fields[static_cast<size_t>(customRun)]
                        : nullptr;
                auto put = [&](const KxDbDxfTag& g) {
                    if (!(run && run->custom.in(obj, g))) keep(g);
                };
                put(KxDbDxfTag(102, std::string(v)));
                for (++k; k < to; ++k) {
                    put(tagOf(m_rec[k]));
                    if (m_rec[k].code == 102) break;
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
        if (t.code == 101) embedded = true;
        if (embedded) {
            // An embedded object (R2018 MTEXT columns and the like): its groups are its own, kept.
            keep(tagOf(t));
            continue;
        }
        if (t.code == 100) {
            pastMarker = true;
            std::string_view marker = kxdxfTrim(t.text);
            const char* aliasOf = kxdxfMarkerAliasOf(marker);
            bool found = false;
            for (size_t s = static_cast<size_t>(std::max(cur, 0)); s < sections.size(); ++s) {
                bool alias = aliasOf && layout.markers[s] == aliasOf;
                if (!m_markerSeen[s] && sections[s].marker && (marker == layout.markers[s] || alias)) {
                    if (alias) obj->extra().fieldsAsRead.push_back(static_cast<uint32_t>(s << 16 | 0xFFFE));
                    m_markerSeen[s] = 1;
                    customRun = -1;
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
        if (!search(cur) && bySearch)
            for (int s = 0; s < static_cast<int>(sections.size()) && !field; ++s) search(s);
        // Some writers (dxflib) put the common entity groups (layer, colour, linetype) after the
        // entity's own marker: they are still the entity's.
        bool late = false;  // taken by an earlier section: reading goes on in the current one
        if (!field && layout.entitySection >= 0 && cur > layout.entitySection)
            late = search(layout.entitySection);
        // Inside a custom field's run of groups, a group of a field before it is the custom field's
        // (an XRECORD's 280 among its data is data, not its cloning flag).
        if (field && customRun >= 0 && fieldSec == cur && static_cast<int>(fieldIdx) < customRun)
            field = nullptr;
        if (field) {
            customRun = -1;
            matched(static_cast<size_t>(fieldSec), fieldIdx) = 1;
            // Kept groups go after the furthest field read so far, so they never come before a field
            // the file had before them.
            if (!late) {
                if (cur != fieldSec) lastField = 0xFFFF;
                cur = fieldSec;
                if (lastField == 0xFFFF || fieldIdx > lastField) lastField = static_cast<uint16_t>(fieldIdx);
            }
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
                case KxDbDxfType::Point2d: {
                    if (openCount == std::size(open)) flushPoints();
                    OpenPoint& o = open[openCount++];
                    o = {field, KxDbDxfValue(), t.code, false, false};
                    o.value.p.x = doubleOf(t);
                    continue;
                }
                case KxDbDxfType::Pointer: {
                    uint64_t h = 0;
                    if (!t.typed && !kxdxfTryParseHandle(t.text, h) && !kxdxfTrim(t.text).empty()) {
                        // A name where the handle belongs: looked up once every table is read.
                        std::string name(textOf(t));
                        keepPending(obj, field, name, fieldSec, fieldIdx);
                        m_pendingNames.push_back({obj, field, name, static_cast<uint16_t>(fieldSec),
                                                  static_cast<uint16_t>(fieldIdx), true,
                                                  pointerNameHint(t.code), t.pos,
                                                  obj->extra().keptTags.size() - 1});
                        continue;
                    }
                    v.id = idOf(t);
                    break;
                }
                case KxDbDxfType::NameRef: {
                    std::string name(textOf(t));
                    v.id = lookupName(field->nameTable, name);
                    if (!v.id.isNull()) break;
                    // A record read later (or never): the name stands in the field's place meanwhile.
                    keepPending(obj, field, name, fieldSec, fieldIdx);
                    m_pendingNames.push_back({obj, field, name, static_cast<uint16_t>(fieldSec),
                                              static_cast<uint16_t>(fieldIdx), false, KxDbNameTable::None,
                                              t.pos, obj->extra().keptTags.size() - 1});
                    continue;
                }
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
        if (cur >= 0) {
            const auto& fs = sections[static_cast<size_t>(cur)].fields;
            for (size_t f = 0; f < fs.size(); ++f)
                if (fs[f].type == KxDbDxfType::Custom && fs[f].custom.in && fs[f].custom.in(obj, tag)) {
                    taken = true;
                    customRun = static_cast<int>(f);
                    // Groups kept after it stay after it (an embedded object after a text).
                    if (lastField == 0xFFFF || f > lastField) lastField = static_cast<uint16_t>(f);
                    break;
                }
        }
        if (!taken) {
            keep(tag);
            customRun = -1;
        }
    }
    flushPoints();
    // An R12 file's object with subclass markers (a type R12 lacks, such as LWPOLYLINE in files that
    // say R10): they are written again, no reader takes the object without them.
    if (r12 && anyMarker) obj->extra().fieldsAsRead.push_back(KxDbObjectExtra::kMarkersInR12);
    // Fields the writer would leave out or add: noted, so the object is written as it was read.
    for (size_t sec = 0; sec < sections.size(); ++sec) {
        const auto& fs = sections[sec].fields;
        // The marker of a section without fields that the file left out (R13 proxies have only
        // AcDbZombieObject) is left out again; markers of sections with fields are written.
        if (anyMarker && fs.empty() && sections[sec].marker && !m_markerSeen[sec])
            obj->extra().fieldsAsRead.push_back(static_cast<uint32_t>(sec << 16 | 0xFFFF) |
                                                KxDbObjectExtra::kFieldAbsent);
        for (size_t f = 0; f < fs.size(); ++f) {
            const KxDbDxfField& field = fs[f];
            if (field.type == KxDbDxfType::Custom) continue;
            bool always = field.flags & kDxfAlwaysWrite;
            bool present = matched(sec, f);
            if (present == always) continue;
            if (present && !kxdbDxfFieldHoldsDefault(obj, field)) continue;  // written anyway
            uint32_t key = static_cast<uint32_t>(sec << 16 | f);
            obj->extra().fieldsAsRead.push_back(present ? key : key | KxDbObjectExtra::kFieldAbsent);
        }
    }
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
        if (l.markers.back() == "AcDbEntity") l.entitySection = static_cast<int>(l.markers.size() - 1);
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
    if (!made.empty()) issue(KxDbAuditCode::MissingTables, 0, {}, "the drawing lacks " + made + ": made");
}

void KxDxfReader::keepPending(KxDbObject* obj, const KxDbDxfField* field, const std::string& name,
                              int section, size_t index) {
    obj->extra().keptTags.push_back(
        {static_cast<uint16_t>(section), static_cast<uint16_t>(index), KxDbDxfTag(field->code, name)});
}

void KxDxfReader::finish() {
    makeMissingTables();
    std::vector<KxDbObject*> withDropped;  // names resolved: their stand-ins go
    for (PendingName& p : m_pendingNames) {
        KxDbDxfValue v;
        if (p.pointer) {
            v.id = recordNamed(p.name, p.table);
            KxDbHandle h = p.obj->objectId().handle();
            if (v.id.isNull())
                issue(KxDbAuditCode::UnresolvedPointer, p.line, h,
                      "group " + std::to_string(p.field->code) + " holds \"" + p.name.substr(0, 40) +
                          "\", neither a handle nor the name of a record: kept as it stands",
                      false);
            else
                issue(KxDbAuditCode::NameForPointer, p.line, h,
                      "group " + std::to_string(p.field->code) + " holds the name \"" + p.name.substr(0, 40) +
                          "\" where a handle belongs: the record of that name taken");
        } else {
            v.id = lookupName(p.field->nameTable, p.name);
        }
        if (v.id.isNull()) continue;  // a name of no record: kept as it stood, in the field's place
        p.field->set(p.obj, v);
        p.obj->extra().keptTags[p.keptAt].section = kDroppedTag;
        withDropped.push_back(p.obj);
    }
    for (KxDbObject* obj : withDropped) {
        auto& kept = obj->extra().keptTags;
        kept.erase(std::remove_if(kept.begin(), kept.end(),
                                  [](const KxDbKeptTag& k) { return k.section == kDroppedTag; }),
                   kept.end());
    }
    m_pendingNames.clear();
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
    // Those the file lacks: written only when changed since (a file gains no variable by a save).
    for (const KxDbHeaderObjectVar& o : objectVars) {
        std::string name = kxutWideToUtf8(o.name);
        if (!m_info->headerVar(name)) m_info->headerObjectsAsRead[name] = {(m_db.get()->*(o.get))(), {}, {}};
    }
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
        } else if (t.isString() && kxdxfTrim(t.asString()).empty()) {
            // No object named: none, written back empty.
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
        m_info->headerObjectsAsRead[v.name] = {(m_db.get()->*(ov->get))(), id, v.tags};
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
