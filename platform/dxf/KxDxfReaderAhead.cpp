// Entities made ahead on other threads. A large ENTITIES or BLOCKS section is cut into pieces at
// records; helper readers make the objects of each piece while the reader goes through the file in
// order and takes them where it meets their records, putting them into the drawing as it would the
// objects it made itself. A helper leaves to the reader every record whose making touches anything
// shared (a handle not in the drawing yet, a name not read yet, a repair to report), and the reader
// takes only records that start where its own reading stands: what the drawing gets does not depend
// on it.
#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "db/KxDbRawObject.h"
#include "dxf/KxDxfCommon.h"
#include "dxf/KxDxfFile.h"
#include "dxf/KxDxfReader.h"

namespace {
std::atomic<uint64_t> g_madeAhead{0};

// A piece's size: big enough that a helper's start costs nothing, small enough that the reader
// never waits long for the first.
constexpr size_t kPieceBytes = size_t{1} << 19;

// The line at `at` and where the next one starts.
std::string_view lineAt(std::string_view data, size_t at, size_t& next) {
    const size_t nl = data.find('\n', at);
    next = nl == std::string_view::npos ? data.size() : nl + 1;
    return data.substr(at, (nl == std::string_view::npos ? data.size() : nl) - at);
}

// A record's type: a name with a letter in it, which a group code line never has.
bool isTypeName(std::string_view line) {
    std::string_view t = kxdxfTrim(line);
    bool letter = false;
    for (char c : t) {
        const bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!alpha && !(c >= '0' && c <= '9') && c != '_') return false;
        letter |= alpha;
    }
    return letter;
}

// The first record that starts at a line after `from` (before `end`): a line "0" followed by a
// type. After a value line comes a group code, never a name, so the "0" is a group code.
size_t recordStartAfter(std::string_view data, size_t from, size_t end) {
    if (from >= end) return end;
    size_t at = data.find('\n', from);
    if (at == std::string_view::npos || at + 1 >= end) return end;
    for (++at; at < end;) {
        size_t next = 0, after = 0;
        const std::string_view line = lineAt(data, at, next);
        if (next < end && kxdxfTrim(line) == "0" && isTypeName(lineAt(data, next, after))) return at;
        at = next;
    }
    return end;
}

// Where the section that goes on at `from` ends: its "0" line before "ENDSEC" (or the data's end).
size_t sectionEndAfter(std::string_view data, size_t from) {
    for (size_t at = data.find("ENDSEC", from); at != std::string_view::npos;
         at = data.find("ENDSEC", at + 6)) {
        size_t next = 0;
        if (at == 0 || data[at - 1] != '\n' || kxdxfTrim(lineAt(data, at, next)) != "ENDSEC") continue;
        // The line before: back over its break (and a CR) to its start.
        size_t end = at - 1, start = end;
        while (start > from && data[start - 1] != '\n') --start;
        if (kxdxfTrim(data.substr(start, end - start)) == "0") return start;
    }
    return data.size();
}
}  // namespace

KxDxfReader::KxDxfReader(const KxDxfReader& main, const KxDbHandleIndex& handles, size_t from)
    : m_data(main.m_data), m_tok(main.m_data), m_info(main.m_info), m_main(&main), m_aheadHandles(&handles) {
    m_tok.seek(from, 0);
    setTextEncoding(main.m_codec.isUtf8(), main.m_codePage);
}

void KxDxfReader::startBuildingAhead(bool blocks) {
    const unsigned threads = kxdxfThreads();
    if (threads <= 1 || m_tok.binary() || m_inRepeatedSection || m_headlessSection) return;
    const size_t from = m_tok.offset();
    const size_t end = sectionEndAfter(m_data, from);
    if (end - from < 2 * kPieceBytes) return;
    m_pieceStarts.clear();
    for (size_t at = from; at < end; at = recordStartAfter(m_data, at + kPieceBytes, end))
        m_pieceStarts.push_back(at);
    m_pieceStarts.push_back(end);
    m_handlesForHelpers = std::make_unique<KxDbHandleIndex>(m_db->handleIndexCopy());
    m_piecesLaunched = m_piecesTaken = 0;
    m_aheadInBlocks = blocks;
    while (m_piecesLaunched + 1 < m_pieceStarts.size() && m_running.size() < 2 * threads) launchPiece();
}

void KxDxfReader::launchPiece() {
    const size_t from = m_pieceStarts[m_piecesLaunched], stopAt = m_pieceStarts[m_piecesLaunched + 1];
    ++m_piecesLaunched;
    AheadPiece records;
    if (!m_spareArrays.empty()) {
        records = std::move(m_spareArrays.back());
        m_spareArrays.pop_back();
    } else {
        records.reserve(kPieceBytes / 32);  // room for the shortest records there are
    }
    m_running.push_back(std::async(
        std::launch::async, [this, from, stopAt, blocks = m_aheadInBlocks, r = std::move(records)]() mutable {
            KxDxfReader helper(*this, *m_handlesForHelpers, from);
            helper.buildPiece(stopAt, blocks, r);
            return std::move(r);
        }));
}

void KxDxfReader::stopBuildingAhead() {
    if (m_pieceStarts.empty()) return;
    m_running.clear();
    m_piece = AheadPiece();
    m_spareArrays.clear();
    m_pieceNext = 0;
    m_taken = nullptr;
    m_pieceStarts.clear();
    m_handlesForHelpers.reset();
#if defined(__GLIBC__)
    // The reader's own arrays grew meanwhile; read on one thread, the next objects would have filled
    // the places they left. Those places go back to the system (well under a millisecond).
    malloc_trim(0);
#endif
}

// In the reader, where a record starts: the helper's object of that very record, if it made one.
bool KxDxfReader::takeBuiltAhead() {
    const size_t at = m_tok.offset();
    for (;;) {
        while (m_pieceNext < m_piece.size() && m_piece[m_pieceNext].at < at)
            m_piece[m_pieceNext++].object.reset();
        if (m_pieceNext < m_piece.size()) break;
        // This piece is used up: the next, once reading has come to where it starts.
        if (m_running.empty() || at < m_pieceStarts[m_piecesTaken]) return false;
        m_piece.clear();
        m_spareArrays.push_back(std::move(m_piece));
        m_piece = m_running.front().get();
        m_running.pop_front();
        ++m_piecesTaken;
        m_pieceNext = 0;
        if (m_piecesLaunched + 1 < m_pieceStarts.size()) launchPiece();
    }
    BuiltAhead& b = m_piece[m_pieceNext];
    if (b.at != at) return false;
    ++m_pieceNext;
    // The objects were made on other cores: ask for one a few records ahead while this one goes in.
    constexpr size_t kAhead = 8;
    if (m_pieceNext + kAhead < m_piece.size()) {
        const char* next = reinterpret_cast<const char*>(m_piece[m_pieceNext + kAhead].object.get());
        __builtin_prefetch(next, 1);
        __builtin_prefetch(next + 64, 1);
    }
    g_madeAhead.fetch_add(1, std::memory_order_relaxed);
    const uint64_t line = m_tok.position();
    m_takenLine = line;
    m_type = b.type;
    m_kind = b.kind;
    m_recPos = line + b.recordLine;
    m_rec.clear();
    m_tok.seek(at + b.size, line + b.lines);
    m_taken = &b;
    return true;
}

void KxDxfReader::buildPiece(size_t stopAt, bool blocks, AheadPiece& piece) {
    // Which sequence the next record is in (readEntityWithSequence's rule), unknown at the start.
    enum class Sequence { Unknown, None, Insert, Polyline } seq = Sequence::Unknown;
    const KxDbObject* polyline = nullptr;  // the polyline whose vertices come, when made here
    const KxDbStub* ms = m_info->modelSpace.stub();
    const KxDbObject* space = ms ? ms->object : nullptr;
    try {
        for (;;) {
            BuiltAhead b;
            b.at = m_tok.offset();
            const uint64_t lineAt = m_tok.position();
            if (b.at >= stopAt || !readGroups()) break;
            if (m_kind == RecordKind::SectionEnd) break;
            if (m_kind == RecordKind::BlockStart || m_kind == RecordKind::BlockEnd) {
                // Among blocks, the reader makes the block's own records: a new run begins.
                if (!blocks) break;
                seq = Sequence::None;
                continue;
            }
            const bool vertex = m_kind == RecordKind::Vertex, seqEnd = m_kind == RecordKind::SeqEnd;
            const bool attrib = m_kind == RecordKind::Attrib;
            const bool member = (seq == Sequence::Insert && (seqEnd || attrib)) ||
                                (seq == Sequence::Polyline && (seqEnd || vertex));
            const bool unsure = seq == Sequence::Unknown && (seqEnd || vertex || attrib);
            // Only a vertex is made differently by its container: it needs its polyline known.
            const bool make = !vertex || (!unsure && (!member || polyline));
            const KxDbObject* made = nullptr;
            if (make && makeAhead(member ? polyline : space, b)) {
                b.size = static_cast<uint32_t>(m_tok.offset() - b.at);
                b.lines = static_cast<uint32_t>(m_tok.position() - lineAt);
                b.recordLine = static_cast<uint32_t>(m_recPos - lineAt);
                b.type = m_typeInText;
                b.kind = m_kind;
                made = b.object.get();
                piece.push_back(std::move(b));
            }
            if (member || unsure) {
                if (seqEnd) seq = Sequence::None;
            } else if (m_kind == RecordKind::Polyline) {
                seq = Sequence::Polyline;
                polyline = made;
            } else {
                seq = m_kind == RecordKind::Insert ? Sequence::Insert : Sequence::None;
            }
        }
    } catch (...) {
        // A broken group: the reader comes to it and says what is wrong.
    }
}

bool KxDxfReader::makeAhead(const KxDbObject* container, BuiltAhead& b) {
    try {
        const RecordFrame frame = frameOf();
        b.handle = handleOf(frame);
        if (frame.ownerAt != SIZE_MAX) {
            // A vertex's polyline, an attribute's block reference: read just before, by the reader.
            const KxDxfToken& t = m_rec[frame.ownerAt];
            uint64_t h = 0;
            if (kxdxfTryParseHandle(t.text, h) && h && !m_aheadHandles->find(h))
                b.ownerHandle = h;
            else
                b.owner = idOf(t);
        }
        m_rawWithNames.clear();
        b.object = makeObject(true, container, frame);
        b.rawWithNames = m_rawWithNames.empty() ? nullptr : m_rawWithNames.back();
        b.rawContainer = kxdbRawTags(container) != nullptr;
        return true;
    } catch (...) {
        // Left to the reader: it makes the record in file order, or says what is wrong with it.
        b.object.reset();
        return false;
    }
}

uint64_t kxdxfEntitiesMadeAhead() {
    return g_madeAhead.load();
}
