// Where text lands: its ink on the picture for each alignment, rotation and height, paragraph text
// lines, and a font the machine does not have. Measured by the ink's box, since glyph shapes depend
// on the installed fonts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "KxTestDrawing.h"
#include "ViewPictures.h"
#include "db/KxDbEntities.h"
#include "view/KxViewRender.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
// 200 x 200 pixels over 100 x 100 drawing units: 2 pixels a unit, the origin at pixel (100, 100).
constexpr int kSize = 200;
constexpr double kOrigin = 100;

kxviewtest::Box drawAndMeasure(KxDbDatabase* db) {
    kxviewtest::TempFolder folder;
    KxViewRequest request;
    request.database = db;
    request.width = request.height = kSize;
    request.window = KxViewWindow{-50, -50, 50, 50};
    const std::string path = folder.file("text.png");
    const KxViewResult r = kxviewRender(request, path);
    EXPECT_TRUE(r.ok) << r.error.toUtf8();
    return kxviewtest::inkBox(kxviewtest::readPng(path));
}

struct TextCase {
    const char* name;
    int horizontal, vertical;
    double rotation;
    // Which sides of the ink's box lie at the reference point (within a few pixels).
    bool left, right, top, bottom, centerX, middleY;
};

class TextPlacement : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextPlacement, InkSitsAtItsReferencePoint) {
    const TextCase& c = GetParam();
    auto db = std::make_unique<KxDbDatabase>();
    auto* t = new KxDbText(KxGePoint3d(0, 0), L"HHHH", 10);
    t->setRotation(c.rotation);
    t->setHorizontalMode(c.horizontal);
    t->setVerticalMode(c.vertical);
    t->setAlignmentPoint(KxGePoint3d(0, 0));
    kxtest::DrawingBuilder(db.get()).append(t);
    const kxviewtest::Box b = drawAndMeasure(db.get());
    ASSERT_FALSE(b.empty());
    const double tol = 3;
    const bool upright = std::fabs(std::sin(c.rotation)) < 0.5;
    // Capitals 10 units high: 20 pixels across the lines of the text.
    EXPECT_NEAR(upright ? b.height() : b.width(), 20, 4) << c.name;
    EXPECT_GT(upright ? b.width() : b.height(), 40) << c.name;
    if (c.left) {
        EXPECT_NEAR(b.x0, kOrigin, tol) << c.name;
    }
    if (c.right) {
        EXPECT_NEAR(b.x1, kOrigin, tol) << c.name;
    }
    if (c.top) {
        EXPECT_NEAR(b.y0, kOrigin, tol) << c.name;
    }
    if (c.bottom) {
        EXPECT_NEAR(b.y1, kOrigin, tol) << c.name;
    }
    if (c.centerX) {
        EXPECT_NEAR((b.x0 + b.x1) / 2.0, kOrigin, tol) << c.name;
    }
    if (c.middleY) {
        EXPECT_NEAR((b.y0 + b.y1) / 2.0, kOrigin, tol) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    View, TextPlacement,
    ::testing::Values(TextCase{"left_baseline", 0, 0, 0, true, false, false, true, false, false},
                      TextCase{"center_baseline", 1, 0, 0, false, false, false, true, true, false},
                      TextCase{"right_baseline", 2, 0, 0, false, true, false, true, false, false},
                      TextCase{"middle", 4, 0, 0, false, false, false, false, true, true},
                      TextCase{"top_left", 0, 3, 0, true, false, true, false, false, false},
                      TextCase{"middle_right", 2, 2, 0, false, true, false, false, false, true},
                      // A quarter turn: the text runs upwards, its capitals to the left of the baseline.
                      TextCase{"turned_left_baseline", 0, 0, kPi / 2, false, true, false, true, false,
                               false}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(ViewText, ParagraphTextBreaksItsLinesFromTheTopLeftCorner) {
    auto db = std::make_unique<KxDbDatabase>();
    kxtest::DrawingBuilder d(db.get());
    auto* one = new KxDbMText;
    one->setContents(L"{\\fArial|b1;HHHH}");
    one->setTextHeight(10);
    auto oneId = d.append(one);
    const kxviewtest::Box single = drawAndMeasure(db.get());
    d.modify<KxDbMText>(oneId, [](KxDbMText* m) { m->setContents(L"HHHH\\PHH\\PHHHH"); });
    const kxviewtest::Box three = drawAndMeasure(db.get());
    ASSERT_FALSE(single.empty());
    ASSERT_FALSE(three.empty());
    // Formatting codes do not show: the line is as wide as the plain one below.
    EXPECT_NEAR(single.width(), three.width(), 3);
    EXPECT_NEAR(single.x0, kOrigin, 3);
    EXPECT_NEAR(single.y0, kOrigin, 3);
    EXPECT_NEAR(single.height(), 20, 4);
    // Three lines, 5/3 of the text height apart.
    EXPECT_NEAR(three.height(), 20 + 2 * 20 * 5.0 / 3.0, 6);
}

TEST(ViewText, AnUnknownFontFallsBackToASansFont) {
    auto db = std::make_unique<KxDbDatabase>();
    kxtest::DrawingBuilder d(db.get());
    const KxDbObjectId style = d.textStyle(L"ODD", L"no-such-font.shx");
    auto* t = new KxDbText(KxGePoint3d(0, 0), L"HHHH", 10);
    t->setTextStyle(style);
    d.append(t);
    const kxviewtest::Box b = drawAndMeasure(db.get());
    ASSERT_FALSE(b.empty());
    EXPECT_NEAR(b.height(), 20, 4);
}

TEST(ViewText, ADrawingsTextIsNeverReadAsAFormat) {
    auto db = std::make_unique<KxDbDatabase>();
    kxtest::DrawingBuilder d(db.get());
    d.append(new KxDbText(KxGePoint3d(0, 0), L"%s%n%x %%d %%%", 5));
    EXPECT_FALSE(drawAndMeasure(db.get()).empty());
}
}  // namespace
