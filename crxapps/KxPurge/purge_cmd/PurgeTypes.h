#pragma once
// The vocabulary of the command-line purge: type bits, the options of the main prompt with their
// keyword indexes and report names, the count keys and the display labels of the types.
#include <cstdint>
#include <map>

#include "db/purge/DbPurgeHelper.h"
#include "ed/KxCipUtil.h"
#include "rx/KxString.h"

// "All": every purgeable type except registered applications.
constexpr unsigned int kPurgeAllTypesMask = 0x71DFF;

// Keyword indexes of the main prompt that the dialogue treats apart.
enum PurgeKeywordIndex : int {
    kPurgeKeywordZeroLength = 15,
    kPurgeKeywordEmptyText = 16,
    kPurgeKeywordAll = 19,
    kPurgeKeywordOrphaned = 20,
    kPurgeKeywordSettings = 21,
    kPurgeKeywordEmptyReply = -1,
    kPurgeKeywordCancel = -4,
};

// What the main prompt chose.
struct PurgeOptions {
    bool purgeZeroLength = false;
    bool purgeEmptyText = false;
    bool purgeOrphanData = false;
    bool settingsChosen = false;
    uint32_t typeMask = 0;
};

// The key of a count of the usage and activity records ("APurgeEmptyTextCount", ...).
inline const wchar_t* purgeCountKey(KxEdPurgeActivity::Count count) {
    return KxEdPurgeActivity::countNames()[count];
}

// The purge counts: count key -> count, in ordinal key order.
using PurgeCounts = std::map<KxString, int32_t>;
// The 19 count keys, each at 0.
PurgeCounts makePurgeCounts();

// The count key of a single type bit; "" for anything else.
KxString getPurgeCountKey(unsigned int purgeableType);

// The display label of a type: the module's own texts for the dictionary types and shapes, the
// host's table names for the other symbol tables.
KxString getPurgeTypeLabel(SymUtil::symEnumType symType, unsigned int purgeableType, bool plural);

// The name the usage report gives the option of a keyword index (1 to 21, -1, -4); null for
// other values.
const wchar_t* purgeOptionName(int keywordIndex);

// Applies the choice of keyword index 1 to 20 to `options` (which the caller cleared); false for
// other indexes. "All" takes orphaned data only when purge settings are enabled and the
// "IncludeOrphanData" setting is on.
bool applyPurgeOption(int keywordIndex, PurgeOptions& options, bool settingsEnabled, bool includeOrphanData);
