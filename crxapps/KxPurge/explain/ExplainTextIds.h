#pragma once
// Resource numbers of the reasons the kinds give for an item that cannot be purged: for each kind the
// general text first, then one per reason.
namespace kxpurge::reasons {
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
};
}  // namespace kxpurge::reasons
