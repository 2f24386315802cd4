// The walk over the file's sections: which section comes, where it ends, and repairs of that
// structure (a missing ENDSEC or EOF, a section twice, entities without a section).
#include "dxf/KxDxfReader.h"

#include <algorithm>
#include <cctype>

#include "dxf/KxDxfCommon.h"

// The view and the tokenizer share the caller's bytes, which must stay in place as long as the
// reader is used.
KxDxfReader::KxDxfReader(std::string_view data) : m_data(data), m_tok(data) {}
KxDxfReader::~KxDxfReader() {
    m_running.clear();  // the helpers first: they read this reader
}

// Does not return. Callers count on that and go on without a check, as readNamedSection does when
// it uses the token after its tests. pos is a line, or a byte offset in a binary file.
void KxDxfReader::fail(uint64_t pos, const std::string& what) {
    throw KxDxfError{pos, what};
}

void KxDxfReader::issue(KxDbAuditCode code, uint64_t line, KxDbHandle handle, std::string message,
                        bool fixed) {
    if (m_main) throw BuildInOrder{};  // a helper reports nothing: the record is left to the reader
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

// Makes the next record current in m_type and m_rec. A pending record is given again first, even
// when the data has ended, since the last record of a file can be the one put back.
bool KxDxfReader::readRecord() {
    if (m_recPending) {
        m_recPending = false;
        return true;
    }
    if (m_atEnd) return false;
    m_taken = nullptr;
    // When no record built ahead can be taken, the groups are read here in order.
    if (!m_pieceStarts.empty() && takeBuiltAhead()) return true;  // helpers at work
    return readGroups();
}

// A record is a group 0 with the groups up to the next group 0, which is pushed back to start the
// following record. From "0 LINE, 8 A, 62 1, 0 CIRCLE" the type becomes LINE and m_rec gets the
// two groups 8 and 62. The group 0 itself is not in m_rec.
bool KxDxfReader::readGroups() {
    m_tok.clearChunks();
    KxDxfToken t;
    if (!m_tok.next(t)) {
        m_atEnd = true;
        return false;
    }
    if (t.code != 0)
        fail(t.pos, "group code " + std::to_string(t.code) + " where a new object (group 0) was expected");
    m_typeInText = kxdxfTrim(t.text);
    m_type.assign(m_typeInText);
    m_kind = kindOf(m_typeInText);
    m_recPos = t.pos;
    m_rec.clear();
    while (m_tok.next(t)) {
        if (t.code == 0) {
            m_tok.pushBack();
            return true;
        }
        m_rec.push_back(t);
    }
    // The data ended inside this record, which still counts. m_atEnd is set by the next call,
    // which finds no group at all.
    return true;
}

// The length is compared first, so a name such as "LINE" is settled without comparing text.
// SECTION and EOF count as section ends beside ENDSEC because endsSection accepts them as such in
// repair.
KxDxfReader::RecordKind KxDxfReader::kindOf(std::string_view t) {
    switch (t.size()) {
        case 3:
            return t == "EOF" ? RecordKind::SectionEnd : RecordKind::Other;
        case 5:
            return t == "BLOCK" ? RecordKind::BlockStart : RecordKind::Other;
        case 6:
            if (t == "ENDSEC") return RecordKind::SectionEnd;
            if (t == "ENDBLK") return RecordKind::BlockEnd;
            if (t == "INSERT") return RecordKind::Insert;
            if (t == "VERTEX") return RecordKind::Vertex;
            if (t == "ATTRIB") return RecordKind::Attrib;
            if (t == "SEQEND") return RecordKind::SeqEnd;
            return RecordKind::Other;
        case 7:
            return t == "SECTION" ? RecordKind::SectionEnd : RecordKind::Other;
        case 8:
            return t == "POLYLINE" ? RecordKind::Polyline : RecordKind::Other;
        default:
            return RecordKind::Other;
    }
}

// ---- sections ----

namespace {
// "AC1032" and the like at the very start: a DWG drawing.
bool looksLikeDwg(std::string_view data) {
    // A DXF file begins with a group code or the binary sentinel, so these letters at its start
    // cannot be DXF.
    return data.size() >= 6 && data.substr(0, 4) == "AC10" &&
           std::isdigit(static_cast<unsigned char>(data[4])) &&
           std::isdigit(static_cast<unsigned char>(data[5]));
}
}  // namespace

// Each turn handles one thing found between sections. State left by the last section comes first:
// an EOF it ran into, then a SECTION it ran into; only after these is a new group read. Damage
// that can be repaired is reported through issue and the walk goes on, the rest ends in fail.
std::unique_ptr<KxDbDatabase> KxDxfReader::read() {
    if (looksLikeDwg(m_data))
        fail(1, "this is a DWG drawing (" + std::string(m_data.substr(0, 6)) +
                    "), not DXF: save it as DXF in the program that made it");
    startDatabase();
    KxDxfToken t;
    // Set once something was recognised as DXF. Until then bad input is reported as not being a
    // DXF file, afterwards as damage at its position.
    bool any = false;
    // Stays set for the whole read, so a long run of stray groups gives one issue and not one for
    // each group.
    bool strayReported = false;
    for (;;) {
        // endsSection has already consumed the EOF, so nothing after it may be read.
        if (m_sawEof) break;
        if (!m_nextSection.empty()) {
            // A section that began before the last one ended.
            std::string name = std::move(m_nextSection);
            // A moved-from string has no certain content, and readSection may set this one again
            // if the next section also lacks its end. It must be empty before that call.
            m_nextSection.clear();
            readSection(name, m_nextSectionPos);
            continue;
        }
        bool more;
        try {
            more = m_tok.next(t);
        } catch (const KxDxfError& e) {
            // An error on the very first group means the data is not DXF at all; later ones
            // already say what is wrong and pass unchanged.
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
            // Put back so that readHeaderVars meets the first variable's group 9 itself.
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
        // Only the start of a file is repaired this way: a file that begins with "0 LINE" is taken
        // as a fragment, while the same group after a section fails below.
        if (!any && word != "SECTION" && !word.empty() && std::isalpha(static_cast<unsigned char>(word[0]))) {
            // Entities without any section around them (a fragment some programs write or keep).
            issue(KxDbAuditCode::StrayGroup, t.pos, {},
                  "entities without a section: read as the ENTITIES section");
            m_tok.pushBack();
            // Lets expectSectionEnd accept the end of the data in place of an ENDSEC. It is
            // cleared afterwards so that later sections must end properly.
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
            // Cut to 40 characters, as the word may be any garbage of any length.
            fail(t.pos,
                 "\"" + std::string(word.substr(0, 40)) + "\" between sections, where SECTION was expected");
        }
        any = true;
        readNamedSection(t.pos);
    }
    // Also runs when variables were added after the last time the header was applied, which the
    // two counts show.
    if (!m_headerApplied || m_headerDecoded < m_info->header.size()) applyHeader();  // also without a header
    finish();
    // m_audit was taken for this database and warnings() still reads it after the hand-over;
    // readData keeps the database in its result until it has collected them.
    return std::move(m_db);
}

// The database must exist first, since the auditor and the drawing information are looked up by
// it. The information's own default is R2018, so it is set back to R12 here: a file that names no
// version is read as R12, with ANSI_1252 text.
void KxDxfReader::startDatabase() {
    m_db = std::make_unique<KxDbDatabase>(false, true);
    m_audit = &kxdbAuditor(m_db.get());
    m_info = kxdxfDrawingInfo(m_db.get(), true);
    m_info->version = KxDbDxfVersion::R12;  // until the header says otherwise
    m_info->acadVer = "AC1009";
    m_db->setDxfVersion(m_info->version);
    setTextEncoding(false, "ANSI_1252");
}

void KxDxfReader::setTextEncoding(bool utf8, const std::string& codePage) {
    m_codec.setEncoding(utf8, codePage);
    m_codePage = codePage;
}

// After "0 SECTION" at `pos`: its name, then the section.
void KxDxfReader::readNamedSection(uint64_t pos) {
    KxDxfToken n;
    if (!m_tok.next(n)) fail(m_tok.position(), "the file is truncated after SECTION");
    if (n.code != 2) fail(n.pos, "a SECTION without its name (group 2)");
    readSection(std::string(kxdxfTrim(n.text)), pos);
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
    // The regular end reports nothing. A false result below means that the record belongs to the
    // contents, or to no section at all, which the caller must decide.
    if (m_type == "ENDSEC") return true;
    if (m_type != "EOF" && m_type != "SECTION") return false;
    issue(KxDbAuditCode::MissingSectionEnd, m_recPos, {},
          std::string("section ") + section + " has no ENDSEC: it ends at \"" + m_type + "\"");
    if (m_type == "EOF") {
        m_sawEof = true;
    } else {
        // The new section's start was read as a record, so its name is already in m_rec and cannot
        // be read again from the tokens. It goes to the main loop through m_nextSection, together
        // with its position.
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
        // The end record is used up, so the next readRecord must not give it again.
        m_recPending = false;
        return;
    }
    fail(m_recPos, "section " + section + " never ends (\"" + m_type.substr(0, 40) + "\" before its ENDSEC)");
}

// Stops at the first record that is not a CLASS and leaves it to expectSectionEnd, which accepts a
// section end and fails on anything else.
void KxDxfReader::readClasses() {
    while (readRecord()) {
        if (m_type != "CLASS") break;
        // m_rec lacks the group 0 that began the record, so it is added back to keep the classes
        // apart in the flat list.
        m_info->classes.emplace_back(0, std::string("CLASS"));
        for (const KxDxfToken& t : m_rec) m_info->classes.push_back(tagOf(t));
    }
    expectSectionEnd("CLASSES");
}

// Reads single groups instead of records because the group 0 entries must be kept too. Here a
// SECTION or EOF before the ENDSEC is an error and not repaired as in endsSection.
void KxDxfReader::keepSection(const std::string& name) {
    // The reference stays valid because nothing in the loop adds another kept section.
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
        // Tokens that are not typed keep their text as it stood; typed ones carry a number, which
        // is turned into text here.
        if (!t.typed) {
            sec.tags.emplace_back(static_cast<int16_t>(t.code), std::string(t.text));
        } else if (kxdbDxfCodeKind(t.code) == KxDbDxfCodeKind::Double) {
            // 17 significant digits are enough to get the same double back: 0.5 stays "0.5" and
            // 0.1 becomes "0.10000000000000001". The longest such text is far shorter than the
            // buffer.
            std::snprintf(buf, sizeof buf, "%.17g", t.d);
            sec.tags.emplace_back(static_cast<int16_t>(t.code), buf);
        } else {
            sec.tags.emplace_back(static_cast<int16_t>(t.code), std::to_string(t.i));
        }
    }
}
