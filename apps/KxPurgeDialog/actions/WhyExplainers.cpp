#include "WhyExplainers.h"

#include "explain/KxNonPurgeExplainers.h"

std::unique_ptr<IKxNonPurgeExplainer> makeWhyExplainer(PurgeDialogKind kind) {
    switch (kind) {
        case PurgeDialogKind::kBlock:
            return std::make_unique<KxNonPurgeExplainer_Block>();
        case PurgeDialogKind::kDimensionStyle:
            return std::make_unique<KxNonPurgeExplainer_DimensionStyle>();
        case PurgeDialogKind::kLayer:
            return std::make_unique<KxNonPurgeExplainer_Layer>();
        case PurgeDialogKind::kLineType:
            return std::make_unique<KxNonPurgeExplainer_LineType>();
        case PurgeDialogKind::kMaterial:
            return std::make_unique<KxNonPurgeExplainer_Material>();
        case PurgeDialogKind::kMLineStyle:
            return std::make_unique<KxNonPurgeExplainer_MLineStyle>();
        case PurgeDialogKind::kPlotStyle:
            return std::make_unique<KxNonPurgeExplainer_PlotStyle>();
        case PurgeDialogKind::kShape:
            return std::make_unique<KxNonPurgeExplainer_Shape>();
        case PurgeDialogKind::kTableStyle:
            return std::make_unique<KxNonPurgeExplainer_TableStyle>();
        case PurgeDialogKind::kTextStyle:
            return std::make_unique<KxNonPurgeExplainer_TextStyle>();
        case PurgeDialogKind::kVisualStyle:
            return std::make_unique<KxNonPurgeExplainer_VisualStyle>();
        case PurgeDialogKind::kMLeaderStyle:
            return std::make_unique<KxNonPurgeExplainer_MLeaderStyle>();
        case PurgeDialogKind::kGroup:
            return std::make_unique<KxNonPurgeExplainer_Group>();
        case PurgeDialogKind::kDetailViewStyle:
            return std::make_unique<KxNonPurgeExplainer_DetailViewStyle>();
        case PurgeDialogKind::kSectionViewStyle:
            return std::make_unique<KxNonPurgeExplainer_SectionViewStyle>();
        case PurgeDialogKind::kProxy:
            break;
    }
    return nullptr;
}

std::vector<std::wstring> whyExplainerLines(const KxString& text) {
    std::vector<std::wstring> lines;
    const std::wstring& s = text;
    size_t start = 0;
    while (start <= s.size()) {
        size_t end = s.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos) end = s.size();
        std::wstring line = s.substr(start, end - start);
        if (line.find_first_not_of(L" \t") != std::wstring::npos) lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}
