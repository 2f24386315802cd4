#include "purge_cmd/PurgeTypes.h"

#include "frame/KxPurgeResources.h"

namespace {
struct TypeRow {
    unsigned int bit;
    const wchar_t* countKey;
    unsigned int plural;  // 0: the host's table name
    unsigned int singular;
};

const TypeRow kTypes[] = {
    {0x1, L"APurgeBlocksCount", 0, 0},
    {0x2, L"APurgeLayersCount", 0, 0},
    {0x4, L"APurgeLineTypesCount", 0, 0},
    {0x8, L"APurgeTextStylesCount", 0, 0},
    {0x10, L"APurgeShapesCount", 62384, 62374},
    {0x20, L"APurgeDimStylesCount", 0, 0},
    {0x40, L"APurgeMlineStylesCount", 62385, 62375},
    {0x80, L"APurgePlotStylesCount", 62391, 62390},
    {0x100, L"APurgeTableStylesCount", 62393, 62392},
    {0x200, L"APurgeRegappsCount", 0, 0},
    {0x400, L"APurgeMaterialsCount", 62395, 62394},
    {0x800, L"APurgeVisualStylesCount", 62397, 62396},
    {0x1000, L"APurgeMultiLeaderStylesCount", 62399, 62398},
    {0x10000, L"APurgeGroupsCount", 62405, 62404},
    {0x20000, L"APurgeDetailviewStylesCount", 62407, 62406},
    {0x40000, L"APurgeSectionviewStylesCount", 62409, 62408},
};

const TypeRow* findType(unsigned int bit) {
    for (const TypeRow& row : kTypes)
        if (row.bit == bit) return &row;
    return nullptr;
}

// The options of the main prompt in keyword order (index 1 first).
struct OptionRow {
    unsigned int mask;
    const wchar_t* name;
};

const OptionRow kOptions[] = {
    {0x1, L"Block definitions"},
    {0x20, L"Dimension styles"},
    {0x2, L"Layers"},
    {0x4, L"Linetypes"},
    {0x10, L"Shapes"},
    {0x8, L"Text styles"},
    {0x40, L"Mline styles"},
    {0x80, L"Plot styles"},
    {0x100, L"Table styles"},
    {0x200, L"Regapps"},
    {0x400, L"Materials"},
    {0x800, L"Visual styles"},
    {0x1000, L"MUltileader styles"},
    {0x10000, L"Groups"},
    {0, L"zero length curves"},
    {0, L"empty text objects"},
    {0x20000, L"Detail view styles"},
    {0x40000, L"Section view styles"},
    {kPurgeAllTypesMask, L"All"},
    {0, L"orphaned dgn data"},
    {0, L"Settings"},
};
constexpr int kNumOptions = static_cast<int>(sizeof(kOptions) / sizeof(kOptions[0]));
}  // namespace

PurgeCounts makePurgeCounts() {
    PurgeCounts counts;
    for (const TypeRow& row : kTypes) counts[row.countKey] = 0;
    counts[PURGE_COUNT_ZERO_LENGTH] = 0;
    counts[PURGE_COUNT_EMPTY_TEXT] = 0;
    counts[PURGE_COUNT_ORPHANED_DATA] = 0;
    return counts;
}

KxString getPurgeCountKey(unsigned int purgeableType) {
    const TypeRow* row = findType(purgeableType);
    return row ? KxString(row->countKey) : KxString();
}

KxString getPurgeTypeLabel(SymUtil::symEnumType symType, unsigned int purgeableType, bool plural) {
    const TypeRow* row = findType(purgeableType);
    if (row && row->plural) return loadKxPurgeResourceString(plural ? row->plural : row->singular);
    return SymUtil::tableTypeName(symType, false, false, plural);
}

const wchar_t* purgeOptionName(int keywordIndex) {
    if (keywordIndex >= 1 && keywordIndex <= kNumOptions) return kOptions[keywordIndex - 1].name;
    if (keywordIndex == kPurgeKeywordEmptyReply) return L"Null input";
    if (keywordIndex == kPurgeKeywordCancel) return L"Cancel";
    return nullptr;
}

bool applyPurgeOption(int keywordIndex, PurgeOptions& options, bool settingsEnabled, bool includeOrphanData) {
    if (keywordIndex < 1 || keywordIndex > kPurgeKeywordOrphaned) return false;
    switch (keywordIndex) {
        case kPurgeKeywordZeroLength:
            options.purgeZeroLength = true;
            break;
        case kPurgeKeywordEmptyText:
            options.purgeEmptyText = true;
            break;
        case kPurgeKeywordOrphaned:
            options.purgeOrphanData = true;
            break;
        case kPurgeKeywordAll:
            options.typeMask = kPurgeAllTypesMask;
            options.purgeZeroLength = true;
            options.purgeEmptyText = true;
            options.purgeOrphanData = settingsEnabled && includeOrphanData;
            break;
        default:
            options.typeMask = kOptions[keywordIndex - 1].mask;
            break;
    }
    return true;
}
