#pragma once
// Writes a whole database as ASCII DXF of the version it was read in (R2018 for a new drawing).
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "db/KxDbDatabase.h"
#include "db/KxDbRawObject.h"
#include "dxf/KxDxfDrawingInfo.h"
#include "dxf/KxDxfText.h"

// Where a streaming writer's text goes, a piece at a time. A sink that cannot take it throws;
// the writer stops there.
class KxDxfSink {
  public:
    virtual ~KxDxfSink() = default;
    virtual void put(std::string_view text) = 0;
};

class KxDxfWriter {
  public:
    // The whole text appended to `out`.
    KxDxfWriter(const KxDbDatabase& db, std::string& out);
    // The text handed to `sink` in pieces of about kChunk bytes, so a big drawing is never held whole.
    KxDxfWriter(const KxDbDatabase& db, KxDxfSink& sink);
    void write();

    static constexpr size_t kChunk = size_t(1) << 20;

  private:
    // A helper that writes pieces of the text for `parent` (same drawing, version and encoding) into
    // `out`.
    KxDxfWriter(const KxDxfWriter& parent, std::string& out);
    // An entity of model or paper space, written unless it is the space's BLOCK or ENDBLK.
    struct SpaceEntity {
        const KxDbObject* space;
        KxDbObjectId id;
    };
    void spaceEntity(const SpaceEntity& e);
    void entityRuns(const std::vector<SpaceEntity>& top);
    void header();
    void headerObjectVar(const KxDbHeaderObjectVar& v);
    void describeFreshDrawing();
    KxDxfBlockEnds blockEnds(KxDbObjectId record) const;
    KxDbHandle seed() const;
    void classes();
    void tables();
    void blocks();
    void entities();
    void objects();
    void keptSection(const KxDxfKeptSection& s);

    void object(const KxDbObject* obj);
    void entityWithOwned(const KxDbObject* obj);
    void rawObject(const KxDbObject* obj, const KxDbRawTags* raw);
    void fieldObject(const KxDbObject* obj, const KxDbDxfClass* cls);
    void field(const KxDbObject* obj, const KxDbDxfField& f, bool dictionary, uint16_t section,
               uint16_t index);
    std::string spaceBlockName(const KxDbObject* obj, const std::string& name) const;
    std::string_view markerAsRead(const KxDbObject* obj, size_t section, const std::string& marker) const;
    bool markersInR12(const KxDbObject* obj) const;
    void headerTag(const KxDbDxfTag& t);
    bool markerLeftOut(const KxDbObject* obj, size_t section) const;
    bool keptInPlace(const KxDbObject* obj, const KxDbDxfField& f, uint16_t section, uint16_t index) const;
    void xdata(const KxDbObject* obj);
    void keptTags(const KxDbObject* obj, uint16_t section, uint16_t afterField);

    // Groups.
    void code(int c);
    void text(int c, std::string_view v);     // encoded to the file's code page
    void rawText(int c, std::string_view v);  // as it stands
    void integer(int c, int64_t v);
    void real(int c, double v);
    void handle(int c, KxDbHandle h);
    void pointer(int c, KxDbObjectId id);
    void nameOf(int c, KxDbObjectId id);
    void tag(const KxDbDxfTag& t, bool dictionary = false);

    bool live(KxDbObjectId id) const;
    bool holdsLive(KxDbObjectId container) const;
    void flushIfFull();

    // What is written for every object of a class, worked out once.
    struct ClassText {
        std::string type, tableName;
        std::vector<std::string> markers;
        bool dictionary = false;
    };
    const ClassText& classText(const KxDbObject* obj, const KxDbDxfClass* cls);
    std::unordered_map<const KxRxClass*, ClassText> m_classTexts;
    bool isBlockEnd(const KxDbObject* owner, KxDbObjectId id);

    const KxDbDatabase& m_db;
    std::string m_buffer;  // the text not yet handed to m_sink
    KxDxfSink* m_sink = nullptr;
    std::string& m_out;
    const KxDxfDrawingInfo* m_info;
    KxDxfDrawingInfo m_fresh;  // for a database that was not read from a file
    KxDxfCodec m_codec;
    KxDbDxfVersion m_version = KxDbDxfVersion::R2018;
    bool m_r12 = false;
    std::string m_scratch;
    std::vector<KxDbStub*> m_written;
    std::unordered_map<const KxDbStub*, std::string> m_recordNames;  // see nameOf()
};

// Shortest text that reads back as the same double.
void kxdxfFormatDouble(double v, std::string& out);
