/*
 * Collects usage records and purge notifications, writes each as a JSON line when a log is set,
 * and keeps recent ones in memory. A waypoint opens a record, a state and attributes fill it, and
 * its end passes it to finish(), which writes and stores it; one-shot records go to finish()
 * directly. Purge notifications have their own list but share the log. The log, the service object
 * and the activity list are created on first use and never deleted.
 */
#include "ed/KxCipUtil.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "ed/KxApDocManager.h"
#include "ed/KxEdOutput.h"

namespace {
using ojson = nlohmann::ordered_json;

struct UsageLog {
    FILE* file = nullptr;
    std::string path;
    bool failed = false;

    // Does nothing without an open log. The first short write or failed flush prints a warning and
    // sets failed, which silences later records until kxedSetUsageLog starts over. The flush after
    // each line hands the record to the system, so that it survives a later abort of the process.
    void write(const ojson& j) {
        if (!file || failed) return;
        std::string line = j.dump() + "\n";
        if (std::fwrite(line.data(), 1, line.size(), file) != line.size() || std::fflush(file) != 0) {
            failed = true;
            kxedPrintError(L"warning: cannot write the usage log " + KxString::fromUtf8(path));
        }
    }
};
UsageLog& usageLog() {
    static UsageLog* log = new UsageLog;  // used until process exit
    return *log;
}

std::vector<KxEdActivityRecord>& activities() {
    static auto* v = new std::vector<KxEdActivityRecord>;
    return *v;
}

std::string utf8(const KxString& s) {
    return s.toUtf8();
}
KxString text(const wchar_t* s) {
    return s ? KxString(s) : KxString();
}
}  // namespace

KxCipUtil::~KxCipUtil() = default;

bool KxCipUtil::isEnabled() const {
    return m_enabled;
}

// Waypoints don't nest: one that is still open is finished first, so its record is written rather
// than overwritten.
void KxCipUtil::beginWaypoint(const wchar_t* name) {
    if (m_open) finish(std::move(m_current));
    m_current = KxUsageRecord{};
    m_current.waypoint = text(name);
    m_open = true;
}

// The name is ignored: whichever waypoint is open gets closed, and a call with none open does
// nothing.
void KxCipUtil::endWaypoint(const wchar_t*) {
    if (!m_open) return;
    m_open = false;
    finish(std::move(m_current));
    m_current = KxUsageRecord{};
}

void KxCipUtil::beginState(const wchar_t* name) {
    if (m_open) m_current.state = text(name);
}

// The state name stays in the record, since finish() still has to write it when the waypoint ends.
void KxCipUtil::endState(const wchar_t*) {}

void KxCipUtil::addBoolAttribute(const wchar_t* name, bool value) {
    if (!m_open) return;
    KxUsageRecord::Attribute a;
    a.name = text(name);
    a.kind = KxUsageRecord::Attribute::kBool;
    a.boolValue = value;
    m_current.attributes.push_back(std::move(a));
}

void KxCipUtil::addIntAttribute(const wchar_t* name, int value) {
    if (!m_open) return;
    KxUsageRecord::Attribute a;
    a.name = text(name);
    a.kind = KxUsageRecord::Attribute::kInt;
    a.intValue = value;
    m_current.attributes.push_back(std::move(a));
}

// Builds its own record instead of using m_current, so a waypoint that is open goes on
// undisturbed.
void KxCipUtil::recordOneShot(const wchar_t* waypoint, const wchar_t* state, const wchar_t* attribute,
                              const wchar_t* value) {
    KxUsageRecord rec;
    rec.waypoint = text(waypoint);
    rec.state = text(state);
    KxUsageRecord::Attribute a;
    a.name = text(attribute);
    a.text = text(value);
    rec.attributes.push_back(std::move(a));
    finish(std::move(rec));
}

void KxCipUtil::finish(KxUsageRecord&& rec) {
    ojson j;
    j["type"] = "usage";
    j["waypoint"] = utf8(rec.waypoint);
    j["state"] = utf8(rec.state);
    // Starts as an object so that a record without attributes gives {} and not null. A name given
    // twice keeps its last value in the log line, while m_records holds both.
    ojson attrs = ojson::object();
    for (const auto& a : rec.attributes) {
        switch (a.kind) {
            case KxUsageRecord::Attribute::kText:
                attrs[utf8(a.name)] = utf8(a.text);
                break;
            case KxUsageRecord::Attribute::kBool:
                attrs[utf8(a.name)] = a.boolValue;
                break;
            case KxUsageRecord::Attribute::kInt:
                attrs[utf8(a.name)] = a.intValue;
                break;
        }
    }
    j["attributes"] = std::move(attrs);
    usageLog().write(j);
    // Written and flushed: older records are dropped, half of the window at a time.
    if (m_records.size() >= 2 * kKeptRecords)
        m_records.erase(m_records.begin(), m_records.begin() + static_cast<std::ptrdiff_t>(kKeptRecords));
    // With kKeptRecords at 1024, the trim runs at 2048 records and leaves the newest 1024; this
    // push makes 1025.
    m_records.push_back(std::move(rec));
}

KxCipUtil* kxcipUtil() {
    static KxCipUtil* util = new KxCipUtil;  // used until process exit
    return util;
}

// Names and counts are paired by index alone, so the order must follow the record's layout. A
// missing entry would still compile and leave a null pointer at the end of the array.
const wchar_t* const* KxEdPurgeActivity::countNames() {
    static const wchar_t* const names[kCount] = {L"APurgeBlocksCount",
                                                 L"APurgeDetailviewStylesCount",
                                                 L"APurgeDimStylesCount",
                                                 L"APurgeGroupsCount",
                                                 L"APurgeLayersCount",
                                                 L"APurgeLineTypesCount",
                                                 L"APurgeMaterialsCount",
                                                 L"APurgeMultiLeaderStylesCount",
                                                 L"APurgePlotStylesCount",
                                                 L"APurgeShapesCount",
                                                 L"APurgeTextStylesCount",
                                                 L"APurgeMlineStylesCount",
                                                 L"APurgeSectionviewStylesCount",
                                                 L"APurgeTableStylesCount",
                                                 L"APurgeVisualStylesCount",
                                                 L"APurgeRegappsCount",
                                                 L"APurgeZerolengthGeometryCount",
                                                 L"APurgeEmptyTextCount",
                                                 L"APurgeOrphanedDataCount",
                                                 L"Total"};
    return names;
}

void kxedOrdalisPurgedNotificationData(KxDbDatabase* db, const void* record, size_t size) {
    // A record of any size but 80 bytes is dropped without a message.
    if (!record || size != sizeof(KxEdPurgeActivity)) return;
    KxEdActivityRecord rec;
    rec.kind = L"purged";
    std::memcpy(rec.data.counts, record, sizeof rec.data.counts);
    KxApDocument* doc = kxDocManagerPtr()->curDocument();
    // A database that isn't the current document's leaves the drawing name empty, just as a new
    // drawing does.
    if (doc && doc->database() == db) rec.drawing = doc->fileName();
    ojson j;
    j["type"] = "activity";
    j["kind"] = "purged";
    j["drawing"] = utf8(rec.drawing);
    ojson counts = ojson::object();
    for (int i = 0; i < KxEdPurgeActivity::kCount; ++i)
        counts[kxutWideToUtf8(KxEdPurgeActivity::countNames()[i])] = rec.data.counts[i];
    j["counts"] = std::move(counts);
    usageLog().write(j);
    std::vector<KxEdActivityRecord>& kept = activities();
    if (kept.size() >= 2 * KxCipUtil::kKeptRecords)
        kept.erase(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(KxCipUtil::kKeptRecords));
    kept.push_back(std::move(rec));
}

const std::vector<KxEdActivityRecord>& kxedActivityRecords() {
    return activities();
}
void kxedClearActivityRecords() {
    activities().clear();
}

// The old log is closed before the new one is tried, so a failed open leaves logging off instead
// of going on in the old file.
bool kxedSetUsageLog(const std::string& path, KxString& error) {
    UsageLog& log = usageLog();
    if (log.file) std::fclose(log.file);
    log.file = nullptr;
    log.failed = false;
    log.path = path;
    if (path.empty()) return true;
    log.file = std::fopen(path.c_str(), "ab");
    if (!log.file) {
        error = L"cannot open the usage log " + KxString::fromUtf8(path) + L": " +
                KxString::fromUtf8(std::strerror(errno));
        return false;
    }
    return true;
}
