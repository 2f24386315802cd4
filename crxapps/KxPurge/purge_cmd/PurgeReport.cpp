/*
 * Passes the user's choices and the purge counts to the usage recorder, and the counts with their
 * total to the activity notification. Counts arrive as a map by key, and makePurgeData lays them
 * out by index for the notification. A record with typed attributes is a state inside a waypoint,
 * ended in reverse order.
 */
#include "purge_cmd/PurgeReport.h"

#include "ed/KxCipUtil.h"
#include "rx/KxRxVariablesDictionary.h"

KxPurgeData makePurgeData(const PurgeCounts& counts) {
    KxPurgeData data;
    for (int c = 0; c < KxEdPurgeActivity::kTotal; ++c) {
        const auto found = counts.find(purgeCountKey(static_cast<KxEdPurgeActivity::Count>(c)));
        if (found != counts.end()) data.counts[c] = found->second;
    }
    // Sums the whole map, so a count under an unknown key, such as the empty key of an unknown
    // type, enters the total without a slot of its own.
    for (const auto& entry : counts) data.counts[KxEdPurgeActivity::kTotal] += entry.second;
    return data;
}

void reportPurgeOption(const wchar_t* optionName) {
    kxcipUtil()->recordOneShot(L"WayPoint.Purge", L"State.Purge",
                               L"Attribute.OptionCustomerSelectedInPurgeCommandLine", optionName);
}

void reportPurgeSetting(const wchar_t* settingName) {
    kxcipUtil()->recordOneShot(L"WPurgeSettings", L"SPurgeSettings", L"APurgeSettings", settingName);
}

void reportPurgeVerifyName(bool verify) {
    if (!kxcipUtil()->isEnabled()) return;
    kxcipUtil()->beginWaypoint(L"WPurgeVerifyName");
    kxcipUtil()->beginState(L"SPurgeVerifyName");
    kxcipUtil()->addBoolAttribute(L"APurgeVerifyName", verify);
    kxcipUtil()->endState(nullptr);
    kxcipUtil()->endWaypoint(nullptr);
}

void reportPurgeResults(KxDbDatabase* db, const PurgeCounts& counts) {
    if (kxcipUtil()->isEnabled()) {
        kxcipUtil()->beginWaypoint(L"WPurgeObjectCount");
        kxcipUtil()->beginState(L"SPurgeObjectCount");
        for (const auto& [key, count] : counts) kxcipUtil()->addIntAttribute(key.c_str(), count);
        kxcipUtil()->endState(nullptr);
        kxcipUtil()->endWaypoint(nullptr);
    }
    // An absent variable reads as 0, the default given here. The notification does not depend on
    // whether usage recording is enabled.
    if (KxRxVariablesDictionary::getInt16(L"ORDALISSUPPORT", 0) == 0) return;
    KxPurgeData data = makePurgeData(counts);
    if (data.counts[KxEdPurgeActivity::kTotal] >= 1) kxedOrdalisPurgedNotification(db, data);
}
