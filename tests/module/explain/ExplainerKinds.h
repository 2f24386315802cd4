#pragma once
// The kinds of purge list, each with its category and its explainer, for table-driven tests.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "KxTestSupport.h"
#include "catalog/KxDbPurgeCategory.h"
#include "explain/KxNonPurgeExplainerUtil.h"
#include "explain/KxNonPurgeExplainers.h"
#include "frame/KxPurgeKinds.h"
#include "frame/KxPurgeResources.h"
#include "rx/KxRxVariablesDictionary.h"

namespace explaintest {

enum class Kind {
    Block,
    DimensionStyle,
    Layer,
    LineType,
    Material,
    MLineStyle,
    PlotStyle,
    TextStyle,
    Shape,
    VisualStyle,
    MLeaderStyle,
    Group,
    TableStyle,
    DetailViewStyle,
    SectionViewStyle,
};

inline const Kind kAllKinds[] = {Kind::Block,       Kind::DimensionStyle,  Kind::Layer,
                                 Kind::LineType,    Kind::Material,        Kind::MLineStyle,
                                 Kind::PlotStyle,   Kind::TextStyle,       Kind::Shape,
                                 Kind::VisualStyle, Kind::MLeaderStyle,    Kind::Group,
                                 Kind::TableStyle,  Kind::DetailViewStyle, Kind::SectionViewStyle};

struct KindInfo {
    const char* name;
    unsigned genericId;
    DbPurgeHelper::PurgeableType type;
};

inline KindInfo kindInfo(Kind kind) {
    using H = DbPurgeHelper;
    switch (kind) {
        case Kind::Block:
            return {"Block", 62219, H::kBlocks};
        case Kind::DimensionStyle:
            return {"DimensionStyle", 62232, H::kDimStyles};
        case Kind::Layer:
            return {"Layer", 62231, H::kLayers};
        case Kind::LineType:
            return {"LineType", 62230, H::kLinetypes};
        case Kind::Material:
            return {"Material", 62275, H::kMaterials};
        case Kind::MLineStyle:
            return {"MLineStyle", 62234, H::kMlineStyles};
        case Kind::PlotStyle:
            return {"PlotStyle", 62258, H::kPlotStyles};
        case Kind::TextStyle:
            return {"TextStyle", 62229, H::kTextStyles};
        case Kind::Shape:
            return {"Shape", 62226, H::kShapes};
        case Kind::VisualStyle:
            return {"VisualStyle", 62282, H::kVisualStyles};
        case Kind::MLeaderStyle:
            return {"MLeaderStyle", 62290, H::kMLeaderStyles};
        case Kind::Group:
            return {"Group", 62350, H::kGroups};
        case Kind::TableStyle:
            return {"TableStyle", 62269, H::kTableStyles};
        case Kind::DetailViewStyle:
            return {"DetailViewStyle", 62367, H::kDetailViewStyles};
        case Kind::SectionViewStyle:
            return {"SectionViewStyle", 62361, H::kSectionViewStyles};
    }
    return {"?", 0, H::kNone};
}

// The list and the explainer of a kind, as the module's table of kinds makes them.
inline std::unique_ptr<KxDbPurgeCategory> makeCategory(Kind kind) {
    const KxPurgeKind* k = kxPurgeKindOfType(kindInfo(kind).type);
    return k && k->makeCategory ? k->makeCategory() : nullptr;
}

inline std::unique_ptr<IKxNonPurgeExplainer> makeExplainer(Kind kind) {
    const KxPurgeKind* k = kxPurgeKindOfType(kindInfo(kind).type);
    return k && k->makeExplainer ? k->makeExplainer() : nullptr;
}

// Resource texts one per line, the way the explainers join them.
inline KxString lines(std::initializer_list<unsigned> ids) {
    KxString text;
    for (unsigned id : ids) KxNonPurgeExplainerUtil::appendResourceLine(text, id);
    return text;
}

// Sets "FONTALT" for the life of the guard.
class FontAltGuard {
  public:
    explicit FontAltGuard(const wchar_t* value) : m_old(KxRxVariablesDictionary::getString(L"FONTALT", L"")) {
        EXPECT_EQ(KxRxVariablesDictionary::setString(L"FONTALT", value), Kxen::eOk);
    }
    ~FontAltGuard() { KxRxVariablesDictionary::setString(L"FONTALT", m_old.c_str()); }
    FontAltGuard(const FontAltGuard&) = delete;
    FontAltGuard& operator=(const FontAltGuard&) = delete;

  private:
    KxString m_old;
};

struct Explained {
    KxString reason, detail;
};

// Explains the item of that name in a freshly retrieved list of the working database. With
// `dependent`, the record is marked as coming from an external reference first (the lists of the
// dictionary kinds never mark one). Reports a missing item as a failure.
inline Explained explainItem(Kind kind, const wchar_t* name, IKxNonPurgeExplainer* explainer = nullptr,
                             bool dependent = false) {
    std::unique_ptr<KxDbPurgeCategory> category = makeCategory(kind);
    category->retrieve();
    std::unique_ptr<IKxNonPurgeExplainer> own;
    if (!explainer) {
        own = makeExplainer(kind);
        explainer = own.get();
    }
    Explained e;
    for (size_t i = 0; i < category->size(); ++i) {
        DBOBJECTINFO* info = (*category)[static_cast<int64_t>(i)];
        if (!info || info->name != name) continue;
        if (dependent) info->isDependent = true;
        explainer->obtainNonPurgeReasons(category.get(), false, static_cast<int>(i), e.reason, e.detail);
        if (KxDbDatabase* db = category->getCurrentDatabase()) {
            KX_EXPECT_NO_OPEN_OBJECTS(db);
        }
        return e;
    }
    ADD_FAILURE() << kindInfo(kind).name << " list has no item " << KxString(name).toUtf8();
    return e;
}

}  // namespace explaintest
