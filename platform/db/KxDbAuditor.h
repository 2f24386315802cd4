#pragma once
// The repairs made to a drawing, as structured issues: what was wrong, where, and whether it was
// fixed. Reading a file reports what it repaired here; AUDIT lists them and repairs what it can.
// One auditor per database, made on first use and dropped with the database.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "db/KxDbDatabase.h"

enum class KxDbAuditCode : uint16_t {
    UnknownVersion = 1,      // the version text names no known version
    DuplicateHandle,         // a handle already in use: a new one given
    MissingHandle,           // no handle, or an empty one: a new one given
    MisplacedObject,         // an object where it cannot belong: left out of the drawing
    NameForPointer,          // a record's name where its handle belongs: the record of the name taken
    UnresolvedPointer,       // neither a handle nor the name of a record: the group kept as it stood
    RealForInteger,          // an integer written as a real ("1.0")
    NonFiniteValue,          // a number that is infinite or not a number: read as 0
    StrayGroup,              // groups outside any section or variable: skipped
    MissingSectionEnd,       // a section closed by the next one or by the end of the file
    MissingEof,              // the file ends after its last section without EOF
    RepeatedSection,         // a section that came twice: its contents joined to the first
    RepeatedTable,           // a table that came twice: its records joined to the first
    OwnerlessBlock,          // a BLOCK without its record's handle: the record found by name
    MissingTables,           // standard tables the file lacks: made
    InvalidText,             // bytes that are no UTF-8: kept, each as a character of its own
    MissingSubclassMarkers,  // an object without subclass markers: its groups read by code
    DecimalComma,            // a real written with a decimal comma ("0,5")
    RepeatedBlock,           // a block defined twice: the first definition kept
};

struct KxDbAuditIssue {
    KxDbAuditCode code = KxDbAuditCode::StrayGroup;
    KxDbHandle handle;  // the object concerned; 0 when none
    uint64_t line = 0;  // the line of the file (byte offset for binary files); 0 when none
    bool fixed = true;  // repaired (else only found)
    std::string message;
};

class KXHOST_API KxDbAuditor {
  public:
    // Keeps the first `kDetailed` issues of each code with their place; later ones are counted.
    static constexpr size_t kDetailed = 20;

    void report(KxDbAuditCode code, KxDbHandle handle, uint64_t line, std::string message, bool fixed = true);
    const std::vector<KxDbAuditIssue>& issues() const { return m_issues; }
    // How many issues of `code` were reported, kept or only counted.
    size_t count(KxDbAuditCode code) const;
    size_t total() const { return m_total; }
    bool empty() const { return m_total == 0; }
    // Marks every issue of `code` as fixed (AUDIT repairs it later).
    void markFixed(KxDbAuditCode code);
    void clear();
    // One line per kept issue, then one per code with issues beyond those kept: "code 3 at line 12,
    // handle 1F: message". `where` says "line" or "byte offset".
    void forEachLine(const std::function<void(const std::string&)>& out, const char* where = "line") const;

  private:
    std::vector<KxDbAuditIssue> m_issues;
    std::vector<size_t> m_counts;  // by code
    size_t m_total = 0;
};

// The auditor of `db`, created on first use.
KXHOST_API KxDbAuditor& kxdbAuditor(const KxDbDatabase* db);
// The auditor of `db` when it has one, else null.
KXHOST_API const KxDbAuditor* kxdbAuditorIfAny(const KxDbDatabase* db);
// The short name of a code ("DuplicateHandle").
KXHOST_API const char* kxdbAuditCodeName(KxDbAuditCode code);
