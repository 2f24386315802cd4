#pragma once
// Resource numbers of the module's own display names of object kinds, where the host's differ.
namespace kxpurge::text {
enum : unsigned int {
    kNameBlockReference = 62450,
    kNameViewport = 62451,
    kNameDimensionStyle = 62452,
    kNameMultileaderStyle = 62453,
    kNameLinetype = 62454,
    kNameDetailViewStyle = 62455,
    kNameSectionViewStyle = 62456,
    kNameTableStyle = 62457,
    kNameLayer = 62458,
    kNameTextStyle = 62459,
    kNameBlock = 62460,
    kNameDrawingViewBlockReference = 62461,
    kNameDrawingView = 62462,
    kNameMultilineStyle = 62463,
    kNameLayout = 62464,
    kNamePointCloud = 62465,
};
}  // namespace kxpurge::text
