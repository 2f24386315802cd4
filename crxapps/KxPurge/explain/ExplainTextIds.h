/*
 * Names the numbers under which the explanation texts are stored as string resources. The block
 * and layer explainers join several of these texts into a reason and a detail, one text to a line,
 * while the explainItem template loads a single text whose number a rule has picked. Each value is
 * a key into the resources, so changing one here without moving its string shows another text or
 * none. The values are neither sorted nor contiguous, so take the meaning from the enumerator and
 * not from its position.
 */
#pragma once
// Resource numbers of the reasons the kinds give for an item that cannot be purged: for each kind the
// general text first, then one per reason.
namespace kxpurge::reasons {
// The fixed unsigned type matches the resource loader's callers and lets code add an offset to a
// first number.
enum : unsigned int {
    kMaterialGeneral = 62275,
    kMaterialReserved = 62276,
    kMaterialCurrent = 62277,
    kMaterialExternal = 62278,
    kMaterialUsed = 62279,

    kMlineStyleGeneral = 62234,
    kMlineStyleStandard = 62214,
    kMlineStyleExternal = 62249,
    kMlineStyleUsed = 62235,

    kPlotStyleGeneral = 62258,
    kPlotStyleNormal = 62259,
    kPlotStyleExternal = 62260,
    kPlotStyleUsed = 62261,
    kPlotStyleCurrent = 62262,

    kVisualStyleGeneral = 62282,  // also the reason of a style in use or needed otherwise
    kVisualStyleDefault = 62283,
    kVisualStyleUsed = 62286,
    kVisualStyleExternal = 62287,

    kMLeaderStyleGeneral = 62290,
    kMLeaderStyleStandard = 62291,
    kMLeaderStyleUsed = 62292,
    kMLeaderStyleExternal = 62293,
    kMLeaderStyleCurrent = 62294,

    kGroupGeneral = 62350,
    kGroupHasMembers = 62351,
    kGroupReferred = 62352,

    kTableStyleStandard = 62267,
    kTableStyleGeneral = 62269,
    kTableStyleUsed = 62270,
    kTableStyleExternal = 62271,
    kTableStyleCurrent = 62272,

    kSectionViewStyleGeneral = 62361,
    kSectionViewStyleCurrent = 62362,
    kSectionViewStyleExternal = 62363,
    kSectionViewStyleUsed = 62364,

    kDetailViewStyleGeneral = 62367,
    kDetailViewStyleCurrent = 62368,
    kDetailViewStyleExternal = 62369,
    kDetailViewStyleUsed = 62370,

    kDimStyleGeneral = 62232,
    kDimStyleStandard = 62252,
    kDimStyleCurrent = 62220,
    kDimStyleExternal = 62246,
    kDimStyleUsed = 62221,

    kLinetypeGeneral = 62230,
    kLinetypeReserved = 62216,
    kLinetypeCurrent = 62224,
    kLinetypeExternal = 62248,
    kLinetypeUsed = 62225,

    kShapeGeneral = 62226,
    kShapeExternal = 62250,
    kShapeUsed = 62236,

    kTextStyleGeneral = 62229,
    kTextStyleStandard = 62217,
    kTextStyleCurrent = 62227,
    kTextStyleExternal = 62251,
    kTextStyleFontAlt = 62255,
    kTextStyleUsed = 62228,

    kBlockGeneral = 62219,
    kBlockOfLayout = 62256,  // followed by the layout's name
    // Opens the reason of a block. It is dropped again for kBlockNeeded or kBlockReferenced when
    // no cause can be named.
    kBlockInUse = 62550,
    kBlockNested = 62551,
    kBlockInserted = 62552,
    kBlockArrowOfStyles = 62553,
    kBlockOfMLeaderStyles = 62554,
    kBlockOfDetailViewStyles = 62555,
    kBlockOfSectionViewStyles = 62556,
    kBlockExternal = 62557,
    // Singular partner of kBlockArrowOfStyles: used for exactly one referrer, whose name is
    // appended directly, so the string must end ready for a name.
    kBlockArrowOfStyle = 62560,  // followed by the style's name
    kBlockOfMLeaderStyle = 62561,
    kBlockOfDetailViewStyle = 62562,
    kBlockOfSectionViewStyle = 62563,
    kBlockOfMLeaders = 62564,
    // The explainer adds 0 to 3, so 62565 to 62568 belong to this entry; DIMBLK2, for example, is
    // 62567.
    kBlockCurrentArrowFirst = 62565,  // DIMBLK, DIMBLK1, DIMBLK2, DIMLDRBLK in turn
    // Heads the hints; the numbers from here to kBlockSetArrowFirst go into the detail, not the
    // reason.
    kBlockHowTo = 62570,
    kBlockEraseReferences = 62571,
    kBlockSeeDependents = 62572,
    kBlockEraseNestedReferences = 62573,
    kBlockChangeArrows = 62574,
    kBlockChangeMLeaderStyles = 62575,
    kBlockDetachExternal = 62576,
    kBlockChangeDetailViewStyles = 62577,
    kBlockChangeSectionViewStyles = 62578,
    kBlockChangeMLeaders = 62579,
    // Takes the same offsets as kBlockCurrentArrowFirst, so 62580 to 62583 are in use.
    kBlockSetArrowFirst = 62580,  // DIMBLK, DIMBLK1, DIMBLK2, DIMLDRBLK in turn
    kBlockNeeded = 62631,
    kBlockReferenced = 62632,

    kLayerGeneral = 62231,
    kLayerReserved = 62215,
    kLayerExternal = 62247,
    kLayerCurrent = 62223,
    kLayerUsed = 62527,
    kLayerHowTo = 62528,
    kLayerMakeAnotherCurrent = 62529,
    kLayerMoveObjects = 62530,
    kLayerEditBlocks = 62531,
    kLayerSeeDependents = 62532,
    kLayerNeeded = 62630,
};
}  // namespace kxpurge::reasons
