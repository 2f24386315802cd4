#pragma once
// The kinds of purge list, each with its category and its explainer, for table-driven tests.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "KxTestSupport.h"
#include "catalog/KxDbPurgeCategory.h"
#include "explain/KxNonPurgeExplainerUtil.h"
#include "explain/KxNonPurgeExplainers.h"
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
};

inline KindInfo kindInfo(Kind kind) {
    switch (kind) {
        case Kind::Block:
            return {"Block", 62219};
        case Kind::DimensionStyle:
            return {"DimensionStyle", 62232};
        case Kind::Layer:
            return {"Layer", 62231};
        case Kind::LineType:
            return {"LineType", 62230};
        case Kind::Material:
            return {"Material", 62275};
        case Kind::MLineStyle:
            return {"MLineStyle", 62234};
        case Kind::PlotStyle:
            return {"PlotStyle", 62258};
        case Kind::TextStyle:
            return {"TextStyle", 62229};
        case Kind::Shape:
            return {"Shape", 62226};
        case Kind::VisualStyle:
            return {"VisualStyle", 62282};
        case Kind::MLeaderStyle:
            return {"MLeaderStyle", 62290};
        case Kind::Group:
            return {"Group", 62350};
        case Kind::TableStyle:
            return {"TableStyle", 62269};
        case Kind::DetailViewStyle:
            return {"DetailViewStyle", 62367};
        case Kind::SectionViewStyle:
            return {"SectionViewStyle", 62361};
    }
    return {"?", 0};
}

inline std::unique_ptr<KxDbPurgeCategory> makeCategory(Kind kind) {
    switch (kind) {
        case Kind::Block:
            return std::make_unique<KxDbPurgeCategory_Block>();
        case Kind::DimensionStyle:
            return std::make_unique<KxDbPurgeCategory_DimensionStyle>();
        case Kind::Layer:
            return std::make_unique<KxDbPurgeCategory_Layer>();
        case Kind::LineType:
            return std::make_unique<KxDbPurgeCategory_LineType>();
        case Kind::Material:
            return std::make_unique<KxDbPurgeCategory_Material>();
        case Kind::MLineStyle:
            return std::make_unique<KxDbPurgeCategory_MLineStyle>();
        case Kind::PlotStyle:
            return std::make_unique<KxDbPurgeCategory_PlotStyle>();
        case Kind::TextStyle:
            return std::make_unique<KxDbPurgeCategory_TextStyle>();
        case Kind::Shape:
            return std::make_unique<KxDbPurgeCategory_Shape>();
        case Kind::VisualStyle:
            return std::make_unique<KxDbPurgeCategory_VisualStyle>();
        case Kind::MLeaderStyle:
            return std::make_unique<KxDbPurgeCategory_MLeaderStyle>();
        case Kind::Group:
            return std::make_unique<KxDbPurgeCategory_Group>();
        case Kind::TableStyle:
            return std::make_unique<KxDbPurgeCategory_TableStyle>();
        case Kind::DetailViewStyle:
            return std::make_unique<KxDbPurgeCategory_DetailViewStyle>();
        case Kind::SectionViewStyle:
            return std::make_unique<KxDbPurgeCategory_SectionViewStyle>();
    }
    return nullptr;
}

inline std::unique_ptr<IKxNonPurgeExplainer> makeExplainer(Kind kind) {
    switch (kind) {
        case Kind::Block:
            return std::make_unique<KxNonPurgeExplainer_Block>();
        case Kind::DimensionStyle:
            return std::make_unique<KxNonPurgeExplainer_DimensionStyle>();
        case Kind::Layer:
            return std::make_unique<KxNonPurgeExplainer_Layer>();
        case Kind::LineType:
            return std::make_unique<KxNonPurgeExplainer_LineType>();
        case Kind::Material:
            return std::make_unique<KxNonPurgeExplainer_Material>();
        case Kind::MLineStyle:
            return std::make_unique<KxNonPurgeExplainer_MLineStyle>();
        case Kind::PlotStyle:
            return std::make_unique<KxNonPurgeExplainer_PlotStyle>();
        case Kind::TextStyle:
            return std::make_unique<KxNonPurgeExplainer_TextStyle>();
        case Kind::Shape:
            return std::make_unique<KxNonPurgeExplainer_Shape>();
        case Kind::VisualStyle:
            return std::make_unique<KxNonPurgeExplainer_VisualStyle>();
        case Kind::MLeaderStyle:
            return std::make_unique<KxNonPurgeExplainer_MLeaderStyle>();
        case Kind::Group:
            return std::make_unique<KxNonPurgeExplainer_Group>();
        case Kind::TableStyle:
            return std::make_unique<KxNonPurgeExplainer_TableStyle>();
        case Kind::DetailViewStyle:
            return std::make_unique<KxNonPurgeExplainer_DetailViewStyle>();
        case Kind::SectionViewStyle:
            return std::make_unique<KxNonPurgeExplainer_SectionViewStyle>();
    }
    return nullptr;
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
