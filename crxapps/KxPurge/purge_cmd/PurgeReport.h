#pragma once
// What the purge commands report: usage records of the user's choices and of the counts, and the
// activity notification of what was purged.
#include <cstdint>

#include "purge_cmd/PurgeTypes.h"

class KxDbDatabase;

// The activity record: the 19 counts in this order, then their total.
struct KxPurgeData {
    int32_t blocks = 0;
    int32_t detailViewStyles = 0;
    int32_t dimStyles = 0;
    int32_t groups = 0;
    int32_t layers = 0;
    int32_t lineTypes = 0;
    int32_t materials = 0;
    int32_t multiLeaderStyles = 0;
    int32_t plotStyles = 0;
    int32_t shapes = 0;
    int32_t textStyles = 0;
    int32_t mlineStyles = 0;
    int32_t sectionViewStyles = 0;
    int32_t tableStyles = 0;
    int32_t visualStyles = 0;
    int32_t regApps = 0;
    int32_t zeroLengthGeometry = 0;
    int32_t emptyText = 0;
    int32_t orphanedData = 0;
    int32_t total = 0;
};
static_assert(sizeof(KxPurgeData) == 80, "twenty 32-bit counts");

// The record of the counts, with the total.
KxPurgeData makePurgeData(const PurgeCounts& counts);

// The option chosen at the main prompt (its usage name).
void reportPurgeOption(const wchar_t* optionName);
// A purge setting that the settings sub-dialogue stored ("NestedItems" or "OrphanedData").
void reportPurgeSetting(const wchar_t* settingName);
// The answer to the verify question.
void reportPurgeVerifyName(bool verify);
// The counts record and, with "ORDALISSUPPORT" on and something purged, the activity notification.
void reportPurgeResults(KxDbDatabase* db, const PurgeCounts& counts);
