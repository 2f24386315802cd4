#pragma once
// What the purge commands report: usage records of the user's choices and of the counts, and the
// activity notification of what was purged.
#include <cstdint>

#include "ed/KxCipUtil.h"
#include "purge_cmd/PurgeTypes.h"

class KxDbDatabase;

// The activity record: the 19 counts in the host's order, then their total.
using KxPurgeData = KxEdPurgeActivity;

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
