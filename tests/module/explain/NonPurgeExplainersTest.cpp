// The explainers of every kind: the generic text, the order of their tests, the alternate font.
#include <gtest/gtest.h>

#include <utility>

#include "../catalog/CatalogDrawing.h"
#include "ExplainerKinds.h"
#include "db/KxDbStyles.h"
#include "db/KxDbSymbolTableRecord.h"

namespace {

using catalogtest::Drawing;
using namespace explaintest;

KxDbObjectId addTextStyle(Drawing& d, const wchar_t* name) {
    auto* style = new KxDbTextStyleTableRecord;
    style->setName(name);
    return d.addRecord<KxDbTextStyleTable>(style);
}

}  // namespace

// Generic asked for, no list, an index outside it (a negative one too) or an empty slot: the kind's
// general text, and the detail is left alone.
TEST(NonPurgeExplainers, GenericTextOfEveryKind) {
    Drawing d;
    // Every listed kind of the module's table; the kinds these tests name also their own text.
    for (const KxPurgeKind& kind : kxPurgeKinds().first(kPurgeListedKindCount)) {
        SCOPED_TRACE(kind.countKey());
        KxString generic;
        for (Kind named : kAllKinds)
            if (kindInfo(named).type == kind.type)
                generic = loadKxPurgeResourceString(kindInfo(named).genericId);
        std::unique_ptr<IKxNonPurgeExplainer> explainer = kind.makeExplainer();
        if (generic.isEmpty()) {  // a kind these tests do not name: its answer without a list
            KxString detail;
            explainer->obtainNonPurgeReasons(nullptr, true, 0, generic, detail);
        }
        ASSERT_FALSE(generic.isEmpty());
        std::unique_ptr<KxDbPurgeCategory> category = kind.makeCategory();
        category->retrieve();
        auto* item = new DBOBJECTINFO;
        item->name = L"0";  // a name most kinds give a reason of their own for
        item->objectId = d.db()->layerZero();
        category->Add(item);
        const int valid = static_cast<int>(category->size()) - 1;
        category->Add(nullptr);
        const int empty = valid + 1;

        struct Call {
            const char* what;
            KxDbPurgeCategory* category;
            bool generic;
            int index;
        };
        const Call calls[] = {{"generic with a valid index", category.get(), true, valid},
                              {"index -1", category.get(), false, -1},
                              {"index past the end", category.get(), false, empty + 1},
                              {"empty slot", category.get(), false, empty},
                              {"no list", nullptr, false, 0}};
        for (const Call& c : calls) {
            SCOPED_TRACE(c.what);
            KxString reason = L"old", detail = L"kept";
            explainer->obtainNonPurgeReasons(c.category, c.generic, c.index, reason, detail);
            EXPECT_EQ(reason, generic);
            EXPECT_EQ(detail, KxString(L"kept"));
        }
        KX_EXPECT_NO_OPEN_OBJECTS(d.db());
    }
}

TEST(NonPurgeExplainers, ReasonsInADefaultDrawing) {
    Drawing d;
    d.addLayer(L"defPOINTS");
    const KxDbObjectId notes = addTextStyle(d, L"NOTES");
    ASSERT_EQ(d.db()->setTextstyle(notes), Kxen::eOk);
    struct Row {
        Kind kind;
        const wchar_t* name;
        unsigned reason;
        bool markDependent;
    };
    const Row rows[] = {
        {Kind::Layer, L"0", 62215, false},
        {Kind::Layer, L"defPOINTS", 62215, false},
        {Kind::TextStyle, L"NOTES", 62227, false},
        {Kind::TextStyle, L"Standard", 62217, false},
        // A default style stays for that reason also when it came with an external reference.
        {Kind::VisualStyle, L"Realistic", 62283, true},
        // The current detail view style of a new drawing, marked external: that test comes first.
        {Kind::DetailViewStyle, L"Imperial24", 62369, true},
        {Kind::DetailViewStyle, L"Imperial24", 62368, false},
        {Kind::SectionViewStyle, L"Imperial24", 62363, true},
        {Kind::SectionViewStyle, L"Imperial24", 62362, false},
        {Kind::PlotStyle, L"Normal", 62259, false},
        {Kind::Material, L"ByBlock", 62276, false},
        {Kind::MLeaderStyle, L"Standard", 62291, false},
        {Kind::MLineStyle, L"Standard", 62214, false},
        {Kind::TableStyle, L"Standard", 62267, false},
        {Kind::DimensionStyle, L"Standard", 62252, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(kindInfo(row.kind).name) + " " + KxString(row.name).toUtf8());
        const Explained e = explainItem(row.kind, row.name, nullptr, row.markDependent);
        EXPECT_EQ(e.reason, loadKxPurgeResourceString(row.reason));
        EXPECT_TRUE(e.detail.isEmpty());
    }
}

// The alternate font is read when the explainer is made, and copies carry it along.
TEST(NonPurgeExplainers, TextStyleKeepsTheAlternateFontItWasMadeWith) {
    Drawing d;
    addTextStyle(d, L"ALTFONT");
    const KxString alternate = loadKxPurgeResourceString(62255), used = loadKxPurgeResourceString(62228);
    {
        FontAltGuard fontAlt(L"");
        KxNonPurgeExplainer_TextStyle madeWithoutAlternate;
        EXPECT_EQ(KxRxVariablesDictionary::setString(L"FONTALT", L"ALTFONT"), Kxen::eOk);
        EXPECT_EQ(explainItem(Kind::TextStyle, L"ALTFONT", &madeWithoutAlternate).reason, used);
        KxNonPurgeExplainer_TextStyle later;
        EXPECT_EQ(explainItem(Kind::TextStyle, L"ALTFONT", &later).reason, alternate);
    }
    FontAltGuard fontAlt(L"altfont");
    KxNonPurgeExplainer_TextStyle original;
    KxNonPurgeExplainer_TextStyle copy(original);
    KxNonPurgeExplainer_TextStyle moved(std::move(copy));
    EXPECT_EQ(explainItem(Kind::TextStyle, L"ALTFONT", &original).reason, alternate);
    EXPECT_EQ(explainItem(Kind::TextStyle, L"ALTFONT", &moved).reason, alternate);
    {
        FontAltGuard none(L"");
        KxNonPurgeExplainer_TextStyle assigned;
        assigned = original;
        EXPECT_EQ(explainItem(Kind::TextStyle, L"ALTFONT", &assigned).reason, alternate);
        KxNonPurgeExplainer_TextStyle empty;
        original = std::move(empty);
        EXPECT_EQ(explainItem(Kind::TextStyle, L"ALTFONT", &original).reason, used);
    }
}

// A list filled by hand has no database: the block's own drawing is used.
TEST(NonPurgeExplainers, LayoutBlockNamesItsLayout) {
    Drawing d;
    KxDbPurgeCategory_Block blocks;
    auto* item = new DBOBJECTINFO;
    item->name = L"*Model_Space";
    item->objectId = d.db()->modelSpaceId();
    blocks.Add(item);
    KxNonPurgeExplainer_Block explainer;
    KxString reason, detail;
    explainer.obtainNonPurgeReasons(&blocks, false, 0, reason, detail);
    KX_EXPECT_NO_OPEN_OBJECTS(d.db());
    EXPECT_EQ(reason, loadKxPurgeResourceString(62256) + L"Model");
    EXPECT_TRUE(detail.isEmpty());
}
