#pragma once
// Reads a DXF file (ASCII or binary) into a new database.
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "db/KxDbAuditor.h"
#include "db/KxDbDatabase.h"
#include "db/KxDbRawObject.h"
#include "dxf/KxDxfDrawingInfo.h"
#include "dxf/KxDxfText.h"
#include "dxf/KxDxfTokenizer.h"

class KxDxfReader {
  public:
    explicit KxDxfReader(std::string_view data);
    ~KxDxfReader();
    // The database, or throws KxDxfError.
    std::unique_ptr<KxDbDatabase> read();
    // The repairs made, one line for each kind (the details stay with the database's auditor).
    std::vector<std::string> warnings() const;
    bool binary() const { return m_tok.binary(); }

  private:
    // A helper of `main` that makes the entities of one piece of its text on another thread (see
    // KxDxfReaderAhead.cpp); it looks handles up in `handles`, a copy the reader made for it.
    KxDxfReader(const KxDxfReader& main, const KxDbHandleIndex& handles, size_t from);

    enum class Place { TableRecord, Table, Entity, Object, BlockBegin, BlockEnd };

    bool readRecord();  // the next "0 TYPE" and its groups into m_type/m_rec; false at the end
    bool readGroups();  // the same, from the text itself
    [[noreturn]] void fail(uint64_t pos, const std::string& what);
    void expectSectionEnd(const std::string& section);

    void startDatabase();
    void readNamedSection(uint64_t pos);
    void readHeader();
    void readClasses();
    void readTables();
    void readBlocks();
    void readEntities();
    void readObjects();
    void keepSection(const std::string& name);
    // Entities until their run ends: at the section's end or a block's start or end (left in m_type).
    void readEntityRun(KxDbObjectId container);
    KxDbObjectId readEntityWithSequence(KxDbObjectId container);
    bool isRepeatOfRead();
    void skipEntityWithSequence();

    KxDbObjectId syntheticRecord(const std::string& name);
    KxDbObjectId build(Place place, KxDbObjectId container);
    // Where a record's handle, owner and extended data stand (SIZE_MAX: none; xdataAt: the size).
    struct RecordFrame {
        size_t handleAt = SIZE_MAX, ownerAt = SIZE_MAX, xdataAt = 0;
    };
    RecordFrame frameOf() const;
    void readXdata(KxDbObject* obj, size_t from);
    KxDbObjectId addToDatabase(KxDbObject* obj, uint64_t handle);
    void placeInContainer(Place place, KxDbObjectId id, KxDbObject* obj, KxDbObjectId container,
                          KxDbObjectId owner);
    // The record in m_type/m_rec as an object of its class, else kept as its groups; not in the
    // drawing yet. `container` is the object the record is read into (for a VERTEX, its polyline).
    std::unique_ptr<KxDbObject> makeObject(bool entity, const KxDbObject* container,
                                           const RecordFrame& frame);
    uint64_t handleOf(const RecordFrame& frame) const;
    // The object made into the drawing: its handle, its lists, its owner.
    KxDbObjectId addBuilt(Place place, KxDbObjectId container, std::unique_ptr<KxDbObject> made,
                          uint64_t handle, KxDbObjectId owner);
    KxDbObject* createObject(const std::string& type, const KxDbObject* container);
    void fillRaw(KxDbRawTags* raw, size_t from, size_t to, size_t handleAt, size_t ownerAt, bool isEntity);
    void fillFields(KxDbObject* obj, const KxDbDxfClass* cls, size_t from, size_t to, size_t handleAt,
                    size_t ownerAt);
    struct FieldFill;  // one object's filling under way
    KxDbDxfTag tagOf(const KxDxfToken& t);
    KxDbObjectId idOf(const KxDxfToken& t);
    double doubleOf(const KxDxfToken& t);
    int64_t intOf(const KxDxfToken& t);
    std::string_view textOf(const KxDxfToken& t);
    std::string recordNameOf(const std::vector<KxDxfToken>& rec);

    void registerName(KxDbNameTable table, const std::string& name, KxDbObjectId id);
    KxDbObjectId lookupName(KxDbNameTable table, std::string_view name) const;
    void makeMissingTables();
    void saveMadeBlockRecords();
    void finish();
    void resolvePendingNames();
    void resolveRawNames();
    void nameXdataApps();
    void resolveHeader();
    void nameProxies();
    KxDbObjectId dictionaryEntry(KxDbObjectId dict, const std::string& key) const;
    void checkOwnerLoops();
    void issue(KxDbAuditCode code, uint64_t line, KxDbHandle handle, std::string message, bool fixed = true);
    // A pointer group that holds no handle: the record of that name, searched in `hint` first.
    KxDbObjectId recordNamed(std::string_view name, KxDbNameTable hint) const;
    KxDbNameTable pointerNameHint(int code) const;
    void readSection(const std::string& name, uint64_t pos);
    void readHeaderVars(bool inSection);
    void applyHeader();
    bool endsSection(const char* section);

    // A class description's markers in UTF-8 and where each section's fields start.
    struct ClassLayout {
        std::vector<std::string> markers;
        std::vector<size_t> offsets;
        size_t totalFields = 0;
        int entitySection = -1;  // the section of AcDbEntity, if any
        // The plain (not custom) fields of each group code, so that a group finds its field without
        // a search: firstOfCode[section][code - kLowestCode] is the first such field of the section
        // (-1: none), nextOfCode[offsets[section] + field] the next one of the same code.
        std::vector<std::vector<int16_t>> firstOfCode;
        std::vector<int16_t> nextOfCode;
        std::vector<std::vector<uint16_t>>
            alwaysWritten;  // each section's fields written even at their default
    };
    static constexpr int kLowestCode = -5, kHighestCode = 1071;  // the tokenizer's range
    const ClassLayout& layoutOf(const KxDbDxfClass* cls);
    std::unordered_map<const KxDbDxfClass*, ClassLayout> m_layouts;
    const KxDbDxfClass* m_lastLayoutClass = nullptr;  // most records are of the class before them
    const ClassLayout* m_lastLayout = nullptr;
    std::vector<uint8_t> m_matched, m_markerSeen;
    std::vector<uint32_t> m_matchedList;  // the fields m_matched marks, as indexes into it

    std::string_view m_data;
    KxDxfTokenizer m_tok;
    std::unique_ptr<KxDbDatabase> m_db;
    KxDxfDrawingInfo* m_info = nullptr;
    KxDxfCodec m_codec;

    std::string m_type;
    std::string_view m_typeInText;  // m_type where the text has it
    // What entity runs ask of a record's type, asked once a record.
    enum class RecordKind : uint8_t {
        Other,
        SectionEnd,
        BlockStart,
        BlockEnd,
        Polyline,
        Insert,
        Vertex,
        Attrib,
        SeqEnd
    };
    static bool endsEntityRun(RecordKind k) {
        return k == RecordKind::SectionEnd || k == RecordKind::BlockStart || k == RecordKind::BlockEnd;
    }
    static RecordKind kindOf(std::string_view type);
    RecordKind m_kind = RecordKind::Other;
    uint64_t m_recPos = 0;
    std::vector<KxDxfToken> m_rec;
    bool m_recPending = false;
    bool m_atEnd = false;
    std::string m_scratch;

    std::unordered_map<std::string, KxRxClass*> m_classes;
    std::unordered_map<std::string, KxDbObjectId> m_names[10];
    // The last name found in each table, as the file spelled it: entities name the same few layers
    // over and over. A name once registered keeps its record, so a hit stays right.
    struct NameHit {
        std::string text;
        KxDbObjectId id;
    };
    mutable NameHit m_lastFound[10];
    std::unordered_set<KxDbStub*> m_blockRecords;
    std::string m_tableName;
    std::unordered_map<std::string, KxDbObjectId> m_tablesByName;

    struct PendingName {
        KxDbObject* obj;
        const KxDbDxfField* field;
        std::string name;
        uint16_t section, fieldIndex;
        bool pointer = false;  // a pointer field that held a name
        KxDbNameTable table = KxDbNameTable::None;
        uint64_t line = 0;
        size_t keptAt = 0;  // the name's stand-in among the object's kept groups
    };
    void keepPending(KxDbObject* obj, const KxDbDxfField* field, const std::string& name, int section,
                     size_t index);
    std::vector<PendingName> m_pendingNames;
    std::vector<KxDbRawTags*> m_rawWithNames;
    std::vector<KxDbObject*> m_withXdata;
    std::vector<KxDbObject*> m_proxies;  // proxy entities and objects: named from the class list
    std::vector<std::pair<KxDbStub*, uint64_t>> m_placed;  // every object and where it starts

    KxDbAuditor* m_audit = nullptr;
    size_t m_headerDecoded = 0;  // header variables whose text is decoded
    bool m_headerApplied = false;
    bool m_headlessSection = false;  // entities read without their section
    bool m_sawEof = false;           // a section ended by EOF
    std::string m_nextSection;       // a section that began inside the one before, without its ENDSEC
    uint64_t m_nextSectionPos = 0;
    std::unordered_set<std::string> m_sectionsRead;
    bool m_inRepeatedSection = false;

    // ---- entities made ahead on other threads (KxDxfReaderAhead.cpp) ----
    // Thrown in a helper: the record needs what only the reader in file order has.
    struct BuildInOrder {};
    struct BuiltAhead {
        size_t at = 0;                                 // where the record starts
        uint32_t size = 0, lines = 0, recordLine = 0;  // its bytes, its lines, the line of its "0"
        bool rawContainer = false;                     // a VERTEX made for a polyline kept as groups
        RecordKind kind = RecordKind::Other;
        std::string_view type;
        std::unique_ptr<KxDbObject> object;
        uint64_t handle = 0;
        KxDbObjectId owner;
        uint64_t ownerHandle = 0;  // an owner read before it in this very section: found by the reader
        KxDbRawTags* rawWithNames = nullptr;  // the object, when it is kept groups that name records
    };
    // One array a piece, reused from piece to piece: made by the reader, so that the helpers' heaps
    // hold the drawing's objects only and not holes where arrays were.
    using AheadPiece = std::vector<BuiltAhead>;
    // From where reading stands, up to the section's end: its entities made on other threads; in
    // BLOCKS, the entities of every block.
    void startBuildingAhead(bool blocks);
    void stopBuildingAhead();
    void launchPiece();
    bool takeBuiltAhead();
    // A helper's work: the records that start before `stopAt`, each made where it needs nothing shared.
    void buildPiece(size_t stopAt, bool blocks, AheadPiece& records);
    bool makeAhead(const KxDbObject* container, BuiltAhead& b);
    KxDbDxfVersion dxfVersion() const;
    void setTextEncoding(bool utf8, const std::string& codePage);

    const KxDxfReader* m_main = nullptr;  // set in a helper
    const KxDbHandleIndex* m_aheadHandles = nullptr;
    std::string m_codePage;  // as the codec was last set
    std::unique_ptr<KxDbHandleIndex> m_handlesForHelpers;
    std::vector<size_t> m_pieceStarts;  // each piece's first record, and the end of the last; empty
                                        // unless helpers are at work
    size_t m_piecesLaunched = 0, m_piecesTaken = 0;
    bool m_aheadInBlocks = false;
    AheadPiece m_piece;  // the piece being taken, from m_pieceNext on
    std::vector<AheadPiece> m_spareArrays;
    size_t m_pieceNext = 0;
    BuiltAhead* m_taken = nullptr;  // the record just read, when a helper made it
    uint64_t m_takenLine = 0;       // the lines read before it
    // Last, so destroyed first: waits for the helpers, which read the members above.
    std::deque<std::future<AheadPiece>> m_running;
};
