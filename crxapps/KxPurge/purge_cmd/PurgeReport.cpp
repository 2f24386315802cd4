#include "purge_cmd/PurgeReport.h"

#include "ed/KxCipUtil.h"
#include "rx/KxRxVariablesDictionary.h"

namespace {
struct DataField {
    const wchar_t* key;
    int32_t KxPurgeData::*field;
};

const DataField kFields[] = {
    {L"APurgeBlocksCount", &KxPurgeData::blocks},
    {L"APurgeDetailviewStylesCount", &KxPurgeData::detailViewStyles},
    {L"APurgeDimStylesCount", &KxPurgeData::dimStyles},
    {L"APurgeGroupsCount", &KxPurgeData::groups},
    {L"APurgeLayersCount", &KxPurgeData::layers},
    {L"APurgeLineTypesCount", &KxPurgeData::lineTypes},
    {L"APurgeMaterialsCount", &KxPurgeData::materials},
    {L"APurgeMultiLeaderStylesCount", &KxPurgeData::multiLeaderStyles},
    {L"APurgePlotStylesCount", &KxPurgeData::plotStyles},
    {L"APurgeShapesCount", &KxPurgeData::shapes},
    {L"APurgeTextStylesCount", &KxPurgeData::textStyles},
    {L"APurgeMlineStylesCount", &KxPurgeData::mlineStyles},
    {L"APurgeSectionviewStylesCount", &KxPurgeData::sectionViewStyles},
    {L"APurgeTableStylesCount", &KxPurgeData::tableStyles},
    {L"APurgeVisualStylesCount", &KxPurgeData::visualStyles},
    {L"APurgeRegappsCount", &KxPurgeData::regApps},
    {PURGE_COUNT_ZERO_LENGTH, &KxPurgeData::zeroLengthGeometry},
    {PURGE_COUNT_EMPTY_TEXT, &KxPurgeData::emptyText},
    {PURGE_COUNT_ORPHANED_DATA, &KxPurgeData::orphanedData},
};
}  // namespace

KxPurgeData makePurgeData(const PurgeCounts& counts) {
    KxPurgeData data;
    for (const auto& [key, count] : counts) {
        for (const DataField& f : kFields)
            if (key == f.key) data.*f.field = count;
        data.total += count;
    }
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
    if (KxRxVariablesDictionary::getInt16(L"ORDALISSUPPORT", 0) == 0) return;
    KxPurgeData data = makePurgeData(counts);
    if (data.total >= 1) kxedOrdalisPurgedNotification(db, data);
}
