#pragma once
// What a DXF file held beyond the objects themselves, kept per database so that saving writes it
// back: the version, the header variables, the CLASSES section, sections kept verbatim, and the
// file's structure (tables, block definitions, the order of the OBJECTS section).
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "db/KxDbDatabase.h"

struct KxDxfHeaderVar {
    std::string name;  // "$ACADVER"
    KxDbDxfTags tags;  // its groups; pointer groups as ids
};

// A section kept as it stood (THUMBNAILIMAGE and sections the codec does not know).
struct KxDxfKeptSection {
    std::string name;
    std::vector<std::pair<int16_t, std::string>> tags;  // every group after "2 NAME", values as text
};

struct KxDxfBlockEnds {
    KxDbObjectId begin, end;  // BLOCK and ENDBLK of a block record
};

struct KXHOST_API KxDxfDrawingInfo {
    KxDbDxfVersion version = KxDbDxfVersion::R2018;
    std::string acadVer = "AC1032";
    std::string codePage = "ANSI_1252";
    std::vector<KxDxfHeaderVar> header;
    KxDbDxfTags classes;                    // the CLASSES section's groups
    std::vector<std::string> sectionOrder;  // section names in file order
    std::vector<KxDxfKeptSection> keptSections;
    std::vector<KxDbObjectId> tables;  // TABLE objects in file order
    std::vector<KxDbObjectId> blocks;  // block records in the order of the BLOCKS section
    std::unordered_map<KxDbStub*, KxDxfBlockEnds> blockEnds;
    std::vector<KxDbObjectId> objects;  // the OBJECTS section in file order
    KxDbObjectId blockRecordTable, modelSpace, paperSpace;
    bool syntheticBlockRecords = false;  // made up for an R12 file, which has none
    // R12 files may leave objects without handles; such objects (and the ones made up for the file)
    // are written without one again, so that other readers number them as before.
    std::unordered_set<KxDbStub*> withoutHandle;
    // Tables made because the file lacked them: saved only once they hold records.
    std::unordered_set<KxDbStub*> madeTables;
    // Objects read where they cannot belong (a record in another kind of table); not saved.
    std::unordered_set<KxDbStub*> misplaced;
    // R12 files may name the model and paper space blocks "$MODEL_SPACE" and "$PAPER_SPACE": their
    // records are the drawing's *Model_Space and *Paper_Space, and the BLOCKs keep the file's name.
    std::unordered_map<KxDbStub*, std::string> spaceNamesAsRead;  // by block record

    // Header variables that name current objects, as read and as resolved: while the database's
    // current object is still the one read, the variable is written as it stood ("ArchTick" for an
    // arrow block the file lacks, an empty name, a linetype of another case).
    struct HeaderObjectAsRead {
        KxDbObjectId current;  // the database's current object after reading
        KxDbObjectId named;    // the object the variable named; null when it named none the file has
        KxDbDxfTags tags;
    };
    std::unordered_map<std::string, HeaderObjectAsRead> headerObjectsAsRead;

    const KxDxfHeaderVar* headerVar(std::string_view name) const;
};

// The information of `db`, created on first use when `create`; dropped with the database.
KXHOST_API KxDxfDrawingInfo* kxdxfDrawingInfo(const KxDbDatabase* db, bool create);
KXHOST_API void kxdxfDropDrawingInfo(const KxDbDatabase* db);

// $ACADVER text <-> version.
bool kxdxfVersionFromAcadVer(std::string_view acadVer, KxDbDxfVersion& v);
const char* kxdxfAcadVer(KxDbDxfVersion v);
