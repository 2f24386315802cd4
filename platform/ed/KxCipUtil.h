#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rx/KxString.h"

class KxDbDatabase;

// One usage record: a waypoint, a state inside it and the attributes given while both were open.
struct KXHOST_API KxUsageRecord {
    struct Attribute {
        KxString name;
        enum Kind { kText, kBool, kInt } kind = kText;
        KxString text;
        bool boolValue = false;
        int intValue = 0;
    };
    KxString waypoint;
    KxString state;
    std::vector<Attribute> attributes;
};

// The usage-reporting service. Each record is written, when a usage log is set, as one JSON line
// when complete (a waypoint ends, or a one-shot record is given). The host keeps only the latest
// kKeptRecords in memory, for inspection: a script of many commands must not grow without bound.
class KXHOST_API KxCipUtil {
  public:
    virtual ~KxCipUtil();
    virtual bool isEnabled() const;
    virtual void beginWaypoint(const wchar_t* name);
    virtual void endWaypoint(const wchar_t* name = nullptr);
    virtual void beginState(const wchar_t* name);
    virtual void endState(const wchar_t* name = nullptr);
    virtual void addBoolAttribute(const wchar_t* name, bool value);
    virtual void addIntAttribute(const wchar_t* name, int value);
    // A complete record with one text attribute.
    virtual void recordOneShot(const wchar_t* waypoint, const wchar_t* state, const wchar_t* attribute,
                               const wchar_t* value);

    static constexpr size_t kKeptRecords = 1024;

    // ---- host side ----
    void setEnabled(bool on) { m_enabled = on; }
    const std::vector<KxUsageRecord>& records() const { return m_records; }
    void clearRecords() { m_records.clear(); }

  private:
    void finish(KxUsageRecord&& rec);
    bool m_enabled = true;
    bool m_open = false;
    KxUsageRecord m_current;
    std::vector<KxUsageRecord> m_records;
};

KXHOST_API KxCipUtil* kxcipUtil();

// The activity-history record of a purge: twenty 32-bit counts in this order, the last one the total.
struct KXHOST_API KxEdPurgeActivity {
    static constexpr int kCount = 20;
    int32_t counts[kCount] = {};
    // The names of the counts, in order ("APurgeBlocksCount", ..., "Total").
    static const wchar_t* const* countNames();
};
static_assert(sizeof(KxEdPurgeActivity) == 80, "the purge activity record is twenty 32-bit counts");

// A recorded activity notification.
struct KXHOST_API KxEdActivityRecord {
    KxString kind;     // "purged"
    KxString drawing;  // file name of the document, empty for a new drawing
    KxEdPurgeActivity data;
};

// Records that objects were purged from `db`. `record` is the module's 80-byte record of counts.
KXHOST_API void kxedOrdalisPurgedNotificationData(KxDbDatabase* db, const void* record, size_t size);
template <typename PurgeRecord>
void kxedOrdalisPurgedNotification(KxDbDatabase* db, const PurgeRecord& record) {
    static_assert(sizeof(PurgeRecord) == sizeof(KxEdPurgeActivity), "the record holds twenty 32-bit counts");
    kxedOrdalisPurgedNotificationData(db, &record, sizeof record);
}
KXHOST_API const std::vector<KxEdActivityRecord>& kxedActivityRecords();
KXHOST_API void kxedClearActivityRecords();

// Writes usage records and activity notifications to `path` as JSON lines (appending). False with
// a message when the file cannot be opened. An empty path stops logging.
KXHOST_API bool kxedSetUsageLog(const std::string& path, KxString& error);
