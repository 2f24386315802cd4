// The change log behind before-and-after pictures: what counts as removed and as changed, copies that
// outlive the erased objects, marks, and the picture it draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "KxTestDrawing.h"
#include "KxTestSupport.h"
#include "ViewPictures.h"
#include "db/KxDbEntities.h"
#include "view/KxViewChangeLog.h"

namespace {
using kxtest::DrawingBuilder;

// Starting point of the tests that need geometry: two lines in model space, a and b, and block B
// with one line of its own. Member order counts, since d and the ids are initialised from db, and
// block has to exist before inBlock is drawn into it. Whatever is built here precedes the log a
// test creates afterwards, so it counts as unchanged.
struct Drawing {
    std::unique_ptr<KxDbDatabase> db = std::make_unique<KxDbDatabase>();
    DrawingBuilder d{db.get()};
    KxDbObjectId a = d.line(0, 0, 10, 0), b = d.line(0, 5, 10, 5);
    KxDbObjectId block = d.block(L"B");
    KxDbObjectId inBlock = d.line(0, 0, 1, 1, KxDbObjectId(), block);
};

// Puts an erased entity back by opening it despite its erased state and calling erase(false). A
// failed ASSERT_TRUE returns from this helper alone; the calling case runs on and then fails on
// its counts as well.
void unerase(KxDbObjectId id) {
    KxDbObjectPointer<KxDbEntity> e(id, KxDb::kForWrite, true);
    ASSERT_TRUE(e);
    e->erase(false);
}

// One row of the table: change is run on a fresh Drawing after the log has started, and removed
// and changed are the sizes the two lists must then have for model space.
struct LogCase {
    const char* name;
    std::function<void(Drawing&)> change;
    size_t removed, changed;
};

class ChangeLog : public ::testing::TestWithParam<LogCase> {};

TEST_P(ChangeLog, RecordsWhatAPictureShows) {
    Drawing w;
    // The log must exist before change runs and after the drawing is filled. Made later it would
    // miss the change; made earlier it would count the starting lines as new.
    KxViewChangeLog log(w.db.get());
    GetParam().change(w);
    // Both lists are asked for by the block that holds the entities, which is why a line erased
    // inside block B adds nothing to the numbers for model space.
    const KxDbObjectId ms = w.db->modelSpaceId();
    EXPECT_EQ(log.removed(ms).size(), GetParam().removed);
    EXPECT_EQ(log.changed(ms).size(), GetParam().changed);
    KX_EXPECT_NO_OPEN_OBJECTS(w.db.get());
}

INSTANTIATE_TEST_SUITE_P(
    View, ChangeLog,
    ::testing::Values(LogCase{"nothing", [](Drawing&) {}, 0, 0},
                      LogCase{"erased", [](Drawing& w) { w.d.erase(w.a); }, 1, 0},
                      LogCase{"modified",
                              [](Drawing& w) {
                                  w.d.modify<KxDbLine>(w.a, [](KxDbLine* l) { l->setEndPoint({20, 0}); });
                              },
                              0, 1},
                      LogCase{"appended", [](Drawing& w) { w.d.line(3, 3, 4, 4); }, 0, 1},
                      LogCase{"appended_then_erased", [](Drawing& w) { w.d.erase(w.d.line(3, 3, 4, 4)); }, 0,
                              0},
                      LogCase{"modified_then_erased",
                              [](Drawing& w) {
                                  // Two events on one entity end in one entry: the erase outweighs
                                  // the earlier edit, so the line is in the removed list and no
                                  // longer in the changed one.
                                  w.d.modify<KxDbLine>(w.a, [](KxDbLine* l) { l->setEndPoint({20, 0}); });
                                  w.d.erase(w.a);
                              },
                              1, 0},
                      LogCase{"erased_then_restored",
                              [](Drawing& w) {
                                  // Erasing and restoring cancel out. The line was there at the
                                  // start and has the same geometry at the end, so neither list
                                  // may keep it.
                                  w.d.erase(w.a);
                                  unerase(w.a);
                              },
                              0, 0},
                      // Back in the drawing, a changed or new entity shows as such.
                      LogCase{"modified_erased_restored",
                              [](Drawing& w) {
                                  w.d.modify<KxDbLine>(w.a, [](KxDbLine* l) { l->setEndPoint({20, 0}); });
                                  w.d.erase(w.a);
                                  unerase(w.a);
                              },
                              0, 1},
                      LogCase{"appended_erased_restored",
                              [](Drawing& w) {
                                  const KxDbObjectId id = w.d.line(3, 3, 4, 4);
                                  w.d.erase(id);
                                  unerase(id);
                              },
                              0, 1},
                      // Inside a block definition is not in the picture of model space.
                      LogCase{"erased_in_a_block", [](Drawing& w) { w.d.erase(w.inBlock); }, 0, 0},
                      LogCase{"freed_after_erasing",
                              [](Drawing& w) {
                                  w.d.erase(w.a);
                                  KxDbObjectIdArray ids;
                                  ids.append(w.a);
                                  // Freeing the erased line takes the object itself away, so the
                                  // count of 1 can only come from what the log kept for itself
                                  // when the line was erased.
                                  w.db->reclaimMemoryFromErasedObjects(ids);
                              },
                              1, 0}),
    [](const ::testing::TestParamInfo<LogCase>& info) { return std::string(info.param.name); });

TEST(ViewChangeLog, AMarkStartsAfresh) {
    Drawing w;
    KxViewChangeLog log(w.db.get());
    w.d.erase(w.a);
    w.d.line(1, 1, 2, 2);
    // Before the mark the log holds one removed line (a) and one new line. Afterwards both lists
    // are empty, and erasing b gives 1 rather than 2, so the earlier erase does not come back.
    log.mark();
    EXPECT_TRUE(log.removed(w.db->modelSpaceId()).empty());
    EXPECT_TRUE(log.changed(w.db->modelSpaceId()).empty());
    w.d.erase(w.b);
    EXPECT_EQ(log.removed(w.db->modelSpaceId()).size(), 1u);
}

TEST(ViewChangeLog, AStartedLogEndsWithItsDatabase) {
    auto db = std::make_unique<KxDbDatabase>();
    KxViewChangeLog* log = kxviewStartChangeLog(db.get());
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(kxviewStartChangeLog(db.get()), log);  // one log per drawing
    EXPECT_EQ(kxviewChangeLog(db.get()), log);
    // The address is saved first because db.get() is null after the reset. From then on the test
    // uses it only as the key of the lookup, which must no longer find a log.
    const KxDbDatabase* gone = db.get();
    db.reset();
    EXPECT_EQ(kxviewChangeLog(gone), nullptr);
}

TEST(ViewChangeLog, ThePictureShowsRemovedAndChangedGeometryInTheirColoursWithALegend) {
    Drawing w;
    w.d.line(20, 0, 20, 20);  // unchanged, dimmed
    // Started after the third line is drawn, so that line belongs to the unchanged rest and not to
    // the changed geometry.
    KxViewChangeLog log(w.db.get());
    w.d.erase(w.a);
    KxDbObjectIdArray ids;
    ids.append(w.a);
    w.db->reclaimMemoryFromErasedObjects(ids);  // the copy still shows it
    w.d.modify<KxDbLine>(w.b, [](KxDbLine* l) { l->setEndPoint({15, 5}); });
    kxviewtest::TempFolder folder;
    // If the variable is set, to whatever value, the picture goes to the build folder and stays
    // there for viewing. Otherwise it lies in the temporary folder and goes away with it.
    const std::string path = std::getenv("KX_KEEP_VIEW_PICTURES")
                                 ? std::string(KX_TEST_BIN_DIR) + "/view-changes.png"
                                 : folder.file("changes.png");
    const KxViewResult r = kxviewRenderChanges(log, path, 200, 150);
    ASSERT_TRUE(r.ok) << r.error.toUtf8();
    EXPECT_EQ(r.drawn, 3u);  // the two lines of model space (one changed) and the removed copy
    const kxviewtest::Pixels p = kxviewtest::readPng(path);
    // Counts the pixels near a mark's colour. The colour's channels run from 0 to 1 and are scaled
    // to 0 to 255 to match the pixels; the tolerance of 40 takes in slightly blended edges.
    auto inColour = [&](KxViewMark m) {
        const KxViewRgb c = kxviewMarkColor(m);
        return kxviewtest::countPixels(p, [&](uint32_t v) {
            return kxviewtest::near(v, static_cast<int>(c.r * 255), static_cast<int>(c.g * 255),
                                    static_cast<int>(c.b * 255), 40);
        });
    };
    EXPECT_GT(inColour(KxViewMark::kRemoved), 50);
    EXPECT_GT(inColour(KxViewMark::kChanged), 50);
    EXPECT_GT(inColour(KxViewMark::kDimmed), 20);
    // Nothing is drawn in full black: the rest is dimmed. Black is the legend's text alone, in the
    // strip below the drawing.
    const kxviewtest::Box black =
        kxviewtest::inkBox(p, [](uint32_t v) { return kxviewtest::near(v, 0, 0, 0, 30); });
    // Needed before the next check: an empty box has y0 = 1 << 30, which would pass as lying below
    // row 80 without a single black pixel.
    ASSERT_FALSE(black.empty());
    EXPECT_GT(black.y0, 80);
    // The coloured lines lie above the legend (its swatches, at the left edge, aside).
    int lowestLine = -1;
    // Rows are visited from top to bottom, so the last match stored is the lowest coloured row.
    for (int y = 0; y < p.height; ++y)
        for (int x = 40; x < p.width; ++x)
            if (kxviewtest::near(p.at(x, y), 220, 20, 20, 40) ||
                kxviewtest::near(p.at(x, y), 13, 89, 242, 40))
                lowestLine = y;
    // Without a match lowestLine stays at -1 and the comparison with the legend would hold for no
    // reason.
    EXPECT_GT(lowestLine, 0);
    // Leaves at least two rows between lines and text: with text starting at row 130, the lowest
    // coloured row may be 127.
    EXPECT_LT(lowestLine, black.y0 - 2);
    KX_EXPECT_NO_OPEN_OBJECTS(w.db.get());
}
}  // namespace
