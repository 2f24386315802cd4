/*
 * Translates between the ways the command-line purge refers to its targets. A keyword index leads
 * through one table to a type mask and a report name, while a type bit leads through
 * kxPurgeKindOfType to a count key and a label. The chosen option ends up in a PurgeOptions, and
 * the counts in a map keyed by the same count keys.
 */
#include "purge_cmd/PurgeTypes.h"

#include "frame/KxPurgeKinds.h"
#include "frame/KxPurgeResources.h"

namespace {
// The options of the main prompt in keyword order (index 1 first).
struct OptionRow {
    unsigned int mask;
    const wchar_t* name;
};

// The position of a row is its keyword index less one: index 3 reads kOptions[2], mask 0x2. Rows
// must therefore move together with PurgeKeywordIndex. Mask 0 marks an option that is no record
// type.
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
    // Each key exists from the start, so the usage record, which walks the map, also shows the
    // counts that stayed at 0.
    for (int c = 0; c < KxEdPurgeActivity::kTotal; ++c)
        counts[purgeCountKey(static_cast<KxEdPurgeActivity::Count>(c))] = 0;
    return counts;
}

KxString getPurgeCountKey(unsigned int purgeableType) {
    const KxPurgeKind* kind = kxPurgeKindOfType(purgeableType);
    return kind ? KxString(kind->countKey()) : KxString();
}

KxString getPurgeTypeLabel(SymUtil::symEnumType symType, unsigned int purgeableType, bool plural) {
    const KxPurgeKind* kind = kxPurgeKindOfType(purgeableType);
    if (kind && kind->pluralLabel)
        return loadKxPurgeResourceString(plural ? kind->pluralLabel : kind->singularLabel);
    // Reached for an unknown type and for a kind without a label of its own.
    return SymUtil::tableTypeName(symType, false, false, plural);
}

const wchar_t* purgeOptionName(int keywordIndex) {
    if (keywordIndex >= 1 && keywordIndex <= kNumOptions) return kOptions[keywordIndex - 1].name;
    if (keywordIndex == kPurgeKeywordEmptyReply) return L"Null input";
    if (keywordIndex == kPurgeKeywordCancel) return L"Cancel";
    return nullptr;
}

bool applyPurgeOption(int keywordIndex, PurgeOptions& options, bool settingsEnabled, bool includeOrphanData) {
    // Settings, index 21, is refused as well, and `options` stays untouched.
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
            // Index 10 gives 0x200, registered applications, a bit that the mask of "All"
            // (0x71DFF) leaves out.
            options.typeMask = kOptions[keywordIndex - 1].mask;
            break;
    }
    return true;
}
