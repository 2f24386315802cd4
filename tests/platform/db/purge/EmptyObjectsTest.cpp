/*
 * Fills a drawing with degenerate and ordinary entities and checks which of them eraseEmptyObjects
 * takes. Its argument is a bit mask: 1 selects curves without length, 2 selects texts that show
 * nothing. The second test asks kxdbHasVisibleText directly which strings draw something, with and
 * without multiline formatting codes.
 */
#include <gtest/gtest.h>

#include "PurgeTestDrawing.h"
#include "db/purge/KxDbEmptyObjects.h"

namespace {
using kxtest::PurgeDrawing;

KxDbPolyline* lwpolyline(std::vector<KxGePoint2d> points) {
    auto* pl = new KxDbPolyline;
    std::vector<KxDbPolyline::Vertex> verts;
    for (const KxGePoint2d& p : points) verts.push_back({p});
    pl->setVertices(std::move(verts));
    return pl;
}

KxDbMText* mtext(const wchar_t* contents) {
    auto* m = new KxDbMText;
    m->setContents(contents);
    return m;
}

TEST(EraseEmptyObjects, ZeroLengthCurvesAndEmptyTextsApart) {
    PurgeDrawing d;
    KxDbObjectId block = d.block(L"Detail");
    struct Item {
        KxDbEntity* entity;
        int emptyAs;  // 0 kept, 1 zero length, 2 empty text
        bool inBlock;
    };
    std::vector<std::pair<KxDbObjectId, int>> items;
    // Five items are marked 1 and three are marked 2, the counts expected below. The stacked
    // fraction counts as visible text, and the point stays although it has no extent.
    const Item kItems[] = {
        {new KxDbLine(KxGePoint3d(1, 1, 0), KxGePoint3d(1, 1, 0)), 1, false},
        {new KxDbLine(KxGePoint3d(1, 1, 0), KxGePoint3d(1, 1, 0)), 1, true},  // inside a block too
        {new KxDbLine(KxGePoint3d(0, 0, 0), KxGePoint3d(1, 0, 0)), 0, false},
        {new KxDbCircle(KxGePoint3d(0, 0, 0), KxGeVector3d(0, 0, 1), 0), 1, false},
        {new KxDbCircle(KxGePoint3d(0, 0, 0), KxGeVector3d(0, 0, 1), 2), 0, false},
        {new KxDbArc(KxGePoint3d(0, 0, 0), 0, 0, 1), 1, false},
        {lwpolyline({{2, 2}, {2, 2}, {2, 2}}), 1, false},
        {lwpolyline({{2, 2}, {3, 2}}), 0, false},
        {new KxDbText(KxGePoint3d(0, 0, 0), L""), 2, false},
        {new KxDbText(KxGePoint3d(0, 0, 0), L"   "), 2, false},
        {new KxDbText(KxGePoint3d(0, 0, 0), L"A"), 0, false},
        {mtext(L"{\\fArial|b0;\\H2.5;}\\P"), 2, false},
        {mtext(L"{\\fArial;Room}"), 0, false},
        {mtext(L"\\S1/2;"), 0, false},
        {new KxDbPoint(KxGePoint3d(0, 0, 0)), 0, false},
    };
    for (const Item& it : kItems)
        items.emplace_back(d.append(it.entity, it.inBlock ? block : KxDbObjectId()), it.emptyAs);

    EXPECT_EQ(d.db->eraseEmptyObjects(1), 5);
    KX_EXPECT_NO_OPEN_OBJECTS(d.db.get());
    // The empty texts must survive the first pass, which shows that the two bits work apart.
    for (auto& [id, emptyAs] : items) EXPECT_EQ(id.isErased(), emptyAs == 1);
    EXPECT_EQ(d.db->eraseEmptyObjects(2), 3);
    for (auto& [id, emptyAs] : items) EXPECT_EQ(id.isErased(), emptyAs != 0);
    // Both bits together find nothing, as the earlier passes took everything that qualified.
    EXPECT_EQ(d.db->eraseEmptyObjects(3), 0);
}

TEST(EraseEmptyObjects, VisibleTextReadsMultilineCodes) {
    EXPECT_FALSE(kxdbHasVisibleText(L"\\A1;{\\C1;}\\P\\P", true));
    EXPECT_TRUE(kxdbHasVisibleText(L"\\A1;{\\C1;x}", true));
    EXPECT_TRUE(kxdbHasVisibleText(L"\\\\", true));  // an escaped backslash shows
    EXPECT_TRUE(kxdbHasVisibleText(L"%%c", false));  // a diameter symbol shows
    // The underline toggle draws nothing by itself, unlike the diameter code above.
    EXPECT_FALSE(kxdbHasVisibleText(L"%%u", false));
    EXPECT_TRUE(kxdbHasVisibleText(L"{", false));  // plain text takes braces as they stand
}
}  // namespace
