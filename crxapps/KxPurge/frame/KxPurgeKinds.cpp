/*
 * Ties each purgeable kind's type bit to its usage count, its key, its labels and the two
 * factories that build its purge list and explainer. The table is constant, so other code reads it
 * through kxPurgeKinds() or finds one row with kxPurgeKindOfType(), with no set-up call. Row order
 * is part of the contract: the 15 listed kinds come first because the dialog uses their indexes,
 * and the unlisted "regapps" row follows at index 15.
 */
#include "frame/KxPurgeKinds.h"

#include <algorithm>

#include "catalog/KxDbPurgeCategory.h"
#include "explain/KxNonPurgeExplainers.h"
#include "frame/KxPurgeTextIds.h"

namespace {
// Each instantiation is an ordinary function, so a row can hold its address. Every call builds a
// new category, which the caller owns.
template <typename T>
std::unique_ptr<KxDbPurgeCategory> makeCategory() {
    // The conversion to the base pointer needs the complete class, hence the catalog include
    // above.
    return std::make_unique<T>();
}
// Same pattern for explainers: a new object per call, owned by the caller.
template <typename T>
std::unique_ptr<IKxNonPurgeExplainer> makeExplainer() {
    return std::make_unique<T>();
}

using H = DbPurgeHelper;
using A = KxEdPurgeActivity;
using namespace kxpurge::text;

// clang-format off
const KxPurgeKind kKinds[] = {
    {H::kBlocks, A::kBlocks, "blocks", 0, 0,
     &makeCategory<KxDbPurgeCategory_Block>, &makeExplainer<KxNonPurgeExplainer_Block>},
    {H::kDimStyles, A::kDimStyles, "dimstyles", 0, 0,
     &makeCategory<KxDbPurgeCategory_DimensionStyle>, &makeExplainer<KxNonPurgeExplainer_DimensionStyle>},
    {H::kLayers, A::kLayers, "layers", 0, 0,
     &makeCategory<KxDbPurgeCategory_Layer>, &makeExplainer<KxNonPurgeExplainer_Layer>},
    {H::kLinetypes, A::kLineTypes, "linetypes", 0, 0,
     &makeCategory<KxDbPurgeCategory_LineType>, &makeExplainer<KxNonPurgeExplainer_LineType>},
    {H::kMaterials, A::kMaterials, "materials", kMaterials, kMaterial,
     &makeCategory<KxDbPurgeCategory_Material>, &makeExplainer<KxNonPurgeExplainer_Material>},
    {H::kMlineStyles, A::kMlineStyles, "mlinestyles", kMlineStyles, kMlineStyle,
     &makeCategory<KxDbPurgeCategory_MLineStyle>, &makeExplainer<KxNonPurgeExplainer_MLineStyle>},
    {H::kPlotStyles, A::kPlotStyles, "plotstyles", kPlotStyles, kPlotStyle,
     &makeCategory<KxDbPurgeCategory_PlotStyle>, &makeExplainer<KxNonPurgeExplainer_PlotStyle>},
    {H::kShapes, A::kShapes, "shapes", kShapes, kShape,
     &makeCategory<KxDbPurgeCategory_Shape>, &makeExplainer<KxNonPurgeExplainer_Shape>},
    {H::kTableStyles, A::kTableStyles, "tablestyles", kTableStyles, kTableStyle,
     &makeCategory<KxDbPurgeCategory_TableStyle>, &makeExplainer<KxNonPurgeExplainer_TableStyle>},
    {H::kTextStyles, A::kTextStyles, "textstyles", 0, 0,
     &makeCategory<KxDbPurgeCategory_TextStyle>, &makeExplainer<KxNonPurgeExplainer_TextStyle>},
    {H::kVisualStyles, A::kVisualStyles, "visualstyles", kVisualStyles, kVisualStyle,
     &makeCategory<KxDbPurgeCategory_VisualStyle>, &makeExplainer<KxNonPurgeExplainer_VisualStyle>},
    {H::kMLeaderStyles, A::kMultiLeaderStyles, "mleaderstyles", kMLeaderStyles, kMLeaderStyle,
     &makeCategory<KxDbPurgeCategory_MLeaderStyle>, &makeExplainer<KxNonPurgeExplainer_MLeaderStyle>},
    {H::kGroups, A::kGroups, "groups", kGroups, kGroup,
     &makeCategory<KxDbPurgeCategory_Group>, &makeExplainer<KxNonPurgeExplainer_Group>},
    {H::kDetailViewStyles, A::kDetailViewStyles, "detailviewstyles", kDetailViewStyles, kDetailViewStyle,
     &makeCategory<KxDbPurgeCategory_DetailViewStyle>, &makeExplainer<KxNonPurgeExplainer_DetailViewStyle>},
    {H::kSectionViewStyles, A::kSectionViewStyles, "sectionviewstyles", kSectionViewStyles, kSectionViewStyle,
     &makeCategory<KxDbPurgeCategory_SectionViewStyle>, &makeExplainer<KxNonPurgeExplainer_SectionViewStyle>},
    // Registered applications are purged from the command line only.
    {H::kRegApps, A::kRegApps, "regapps", 0, 0, nullptr, nullptr},
};
// clang-format on

}  // namespace

// The span views the static array itself, so it and pointers to its rows stay valid after the
// call.
std::span<const KxPurgeKind> kxPurgeKinds() {
    return kKinds;
}

// Compares the whole value, so a mask of two bits, such as kBlocks | kLayers, matches no row and
// gives null. The "regapps" row can be returned too; check listed() before calling its factories,
// which are null.
const KxPurgeKind* kxPurgeKindOfType(unsigned int type) {
    for (const KxPurgeKind& kind : kKinds)
        if (kind.type == type) return &kind;
    return nullptr;
}
