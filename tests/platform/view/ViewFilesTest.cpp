// Picture files: the formats by name, and what a picture that cannot be made leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "KxTestDrawing.h"
#include "ViewPictures.h"
#include "db/KxDbEntities.h"
#include "view/KxViewRender.h"

namespace {
namespace fs = std::filesystem;

// Sets just the drawing and the size and leaves the rest of the request at its defaults. The
// database may be null, which one test uses to provoke a refusal.
KxViewResult draw(KxDbDatabase* db, const std::string& path, int w = 40, int h = 30) {
    KxViewRequest request;
    request.database = db;
    request.width = w;
    request.height = h;
    return kxviewRender(request, path);
}

// Gives the first n bytes of a file, or fewer when it is shorter; a file that cannot be opened
// gives an empty string. Binary mode keeps the bytes as written, which a PNG signature needs.
std::string head(const std::string& path, size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), static_cast<std::streamsize>(n));
    s.resize(static_cast<size_t>(in.gcount()));
    return s;
}

// GoogleTest builds a new fixture object for each test, so each starts with its own database
// holding one line and with its own empty folder.
class ViewFiles : public ::testing::Test {
  protected:
    void SetUp() override { kxtest::DrawingBuilder(db.get()).line(0, 0, 10, 5); }
    // The files of the folder other than `except`: a failed picture leaves no temporary file.
    std::vector<std::string> others(const std::string& except = "") const {
        std::vector<std::string> out;
        // Looks at the top level only, and in no fixed order, so callers compare the number of
        // names or a single name, never a longer list.
        for (const auto& e : fs::directory_iterator(folder.path()))
            if (e.path().filename() != except) out.push_back(e.path().filename().string());
        return out;
    }
    std::unique_ptr<KxDbDatabase> db = std::make_unique<KxDbDatabase>();
    kxviewtest::TempFolder folder;
};

TEST_F(ViewFiles, EachFormatIsWrittenWhole) {
    // The upper-case b.SVG also checks that the format is found whatever the case of the ending.
    const struct {
        const char* name;
        const char* magic;
    } cases[] = {{"a.png", "\x89PNG"}, {"b.SVG", "<?xml"}, {"c.pdf", "%PDF"}};
    for (const auto& c : cases) {
        const KxViewResult r = draw(db.get(), folder.file(c.name));
        ASSERT_TRUE(r.ok) << c.name << ": " << r.error.toUtf8();
        EXPECT_EQ(head(folder.file(c.name), std::string(c.magic).size()), c.magic) << c.name;
        EXPECT_EQ(r.drawn, 1u);
    }
    // Three pictures and nothing else: a temporary file left by one of the writers would raise the
    // count.
    EXPECT_EQ(others().size(), 3u);
}

TEST_F(ViewFiles, BadRequestsSayWhyAndWriteNothing) {
    const struct {
        const char* name;
        int w, h;
        const char* says;
    } cases[] = {{"plan.bmp", 40, 30, "must end in .png, .svg or .pdf"},
                 {"plan", 40, 30, "must end in .png, .svg or .pdf"},
                 {"plan.png", 0, 30, "pixels wide and high"},
                 {"plan.png", 40, 100000, "pixels wide and high"},
                 {"missing-folder/plan.png", 40, 30, "cannot write the picture"}};
    for (const auto& c : cases) {
        const KxViewResult r = draw(db.get(), folder.file(c.name), c.w, c.h);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_NE(r.error.toUtf8().find(c.says), std::string::npos) << c.name << ": " << r.error.toUtf8();
    }
    // The listing includes folders, so this also fails if the last case had created missing-folder
    // to hold its picture.
    EXPECT_TRUE(others().empty());
}

TEST_F(ViewFiles, APictureThatCannotBeRenamedIntoPlaceLeavesTheOldOneAndNoTemporaryFile) {
    // The target is a folder with something in it: the rename fails after everything was drawn.
    fs::create_directory(folder.file("old.png"));
    // The unnamed stream is closed at the end of this statement, so keep.txt is on disk before
    // drawing begins.
    std::ofstream(folder.file("old.png") + "/keep.txt") << "kept";
    const KxViewResult r = draw(db.get(), folder.file("old.png"));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.toUtf8().find("cannot write the picture"), std::string::npos) << r.error.toUtf8();
    EXPECT_TRUE(fs::is_directory(folder.file("old.png")));
    EXPECT_EQ(others(), std::vector<std::string>{"old.png"});
}

TEST_F(ViewFiles, WithoutADrawingThereIsNothingToDraw) {
    const KxViewResult r = draw(nullptr, folder.file("none.png"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(others().empty());
}

TEST(ViewWindows, ExtentsGetAMarginAndViewsThePicturesProportions) {
    // Each axis is widened on both sides by a twentieth of its own length: 10 wide gives 0.5, so
    // xmin is -0.5, and 20 high gives 1, so ymax is 21.
    const KxViewWindow around = kxviewWindowAround(KxDbExtents(KxGePoint3d(0, 0), KxGePoint3d(10, 20)));
    EXPECT_DOUBLE_EQ(around.xmin, -0.5);
    EXPECT_DOUBLE_EQ(around.ymax, 21);
    // A point, and nothing at all, still give a window to draw.
    const KxViewWindow point = kxviewWindowAround(KxDbExtents(KxGePoint3d(3, 3), KxGePoint3d(3, 3)));
    EXPECT_GT(point.width(), 0);
    // Extents to which no point was added have no size to derive a margin from; the window then
    // has a fixed width of 10.
    EXPECT_DOUBLE_EQ(kxviewWindowAround(KxDbExtents()).width(), 10);
    // A 16 x 10 view in a square picture grows in height, in a wide one in width.
    const KxViewWindow square = kxviewWindowOfView(KxGePoint3d(0, 0), 16, 10, 100, 100);
    EXPECT_DOUBLE_EQ(square.width(), 16);
    EXPECT_DOUBLE_EQ(square.height(), 16);
    // The picture is three times as wide as high, so the height of 10 stays and the width becomes
    // 30. The view centre stays in the middle: 1 - 15 = -14.
    const KxViewWindow wide = kxviewWindowOfView(KxGePoint3d(1, 1), 16, 10, 300, 100);
    EXPECT_DOUBLE_EQ(wide.width(), 30);
    EXPECT_DOUBLE_EQ(wide.xmin, -14);
}

TEST(ViewColors, IndexedColoursFollowTheTable) {
    // Besides colours of the table, the rows hold 0 and 300, which lie outside 1 to 255 and must
    // come out black instead of reading past the table.
    const struct {
        int index;
        int r, g, b;
    } cases[] = {{1, 255, 0, 0},       {2, 255, 255, 0},    {5, 0, 0, 255},      {7, 0, 0, 0},
                 {8, 128, 128, 128},   {10, 255, 0, 0},     {11, 255, 127, 127}, {14, 153, 0, 0},
                 {20, 255, 63, 0},     {21, 255, 159, 127}, {130, 0, 255, 255},  {250, 51, 51, 51},
                 {255, 255, 255, 255}, {0, 0, 0, 0},        {300, 0, 0, 0}};
    for (const auto& c : cases) {
        // Channels come back as fractions of 1. The tolerance of 1 after scaling lets a half
        // channel pass as 127 or 128.
        const KxViewRgb rgb = kxviewIndexColor(c.index);
        EXPECT_NEAR(rgb.r * 255, c.r, 1) << c.index;
        EXPECT_NEAR(rgb.g * 255, c.g, 1) << c.index;
        EXPECT_NEAR(rgb.b * 255, c.b, 1) << c.index;
    }
}
}  // namespace
