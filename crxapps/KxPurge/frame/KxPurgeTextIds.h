#pragma once
// Resource numbers of the command-line purge's texts, of the module's commands' local names and of
// the kinds' display labels (the host names the symbol tables itself).
namespace kxpurge::text {
enum : unsigned int {
    // The main prompt and its keywords, with the Settings option and without it.
    kTypePromptWithSettings = 2000,
    kTypeKeywordsWithSettings = 2009,
    kTypePrompt = 62376,
    kTypeKeywords = 62377,
    kSettingsPrompt = 2002,
    kSettingsKeywords = 2003,
    kNestedQuestion = 2004,
    kOrphanedQuestion = 2005,
    kCurrentSettings = 2006,  // two strings: kSettingOn or kSettingOff, for nested and orphaned
    kSettingOn = 2007,
    kSettingOff = 2008,
    kNamesPrompt = 62380,
    kVerifyQuestion = 62381,
    kPartiallyOpen = 62389,
    kOrphanedDgnPurged = 62410,
    kOrphanedHistoryPurged = 6128,
    kNoOrphanedData = 62411,

    kOverkillCommandName = 62371,
    kPurgeDialogCommandName = 62415,
    kPurgeCommandName = 62416,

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
