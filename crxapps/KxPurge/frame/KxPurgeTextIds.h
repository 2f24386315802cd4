#pragma once
// Resource numbers of the command-line purge's texts and of the kinds' display labels (the host
// names the symbol tables itself).
namespace kxpurge::text {
enum : unsigned int {
    kPurgeUnnamedQuestion = 62378,  // one string: the kind
    kNothingToPurge = 62379,        // one string: the kind, plural
    kPurgedCount = 62383,           // an int and the kind
    kPurgingUnnamed = 62386,        // the kind
    kPurgeNamedQuestion = 62387,    // the kind and the name
    kPurgingNamed = 62388,          // the kind and the name

    kShape = 62374,
    kMlineStyle = 62375,
    kShapes = 62384,
    kMlineStyles = 62385,
    kPlotStyle = 62390,
    kPlotStyles = 62391,
    kTableStyle = 62392,
    kTableStyles = 62393,
    kMaterial = 62394,
    kMaterials = 62395,
    kVisualStyle = 62396,
    kVisualStyles = 62397,
    kMLeaderStyle = 62398,
    kMLeaderStyles = 62399,
    kGroup = 62404,
    kGroups = 62405,
    kDetailViewStyle = 62406,
    kDetailViewStyles = 62407,
    kSectionViewStyle = 62408,
    kSectionViewStyles = 62409,
};
}  // namespace kxpurge::text
