// The host's change journal: the net state of each object touched since it began or was marked,
// the order of first touch, and what a user of it is told.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KxTestDrawing.h"
#include "db/KxDbChangeJournal.h"
#include "db/KxDbEntities.h"

namespace {
using kxtest::DrawingBuilder;

// Members are initialized in declaration order, and each needs the ones above it: the builder
// takes the database, and the ids come from the builder. Line and layer exist before a test
// attaches its journal, so they count as old objects, not as appended ones.
struct Drawing {
    std::unique_ptr<KxDbDatabase> db = std::make_unique<KxDbDatabase>();
    DrawingBuilder d{db.get()};
    KxDbObjectId line = d.line(0, 0, 10, 0);
    KxDbObjectId layer = d.layer(L"WALLS");
};

// The third argument lets an erased object be opened. The assertion leaves only this helper on
// failure, so the calling test runs on.
void restore(KxDbObjectId id) {
    KxDbObjectPointer<KxDbObject> o(id, KxDb::kForWrite, true);
    ASSERT_TRUE(o);
    o->erase(false);
}

void lengthen(Drawing& w, KxDbObjectId id) {
    w.d.modify<KxDbLine>(id, [](KxDbLine* l) { l->setEndPoint({20, 0}); });
}

struct NetCase {
    const char* name;
    // Returns the object whose state is looked at (null: the journal must hold no change at all).
    std::function<KxDbObjectId(Drawing&)> change;
    // The expected net state. Both false means nothing is left to report; both true is ruled out
    // by the test.
    bool removed, changed;
};

class ChangeJournalNet : public ::testing::TestWithParam<NetCase> {};

TEST_P(ChangeJournalNet, KeepsTheNetChangeOfEachObject) {
    Drawing w;
    // The journal is attached after the drawing is built and before the change runs, so it sees
    // that change alone.
    KxDbChangeJournal journal(w.db.get());
    const KxDbObjectId id = GetParam().change(w);
    const auto& states = journal.states();
    auto it = states.find(id);
    // An object without an entry counts as neither removed nor changed, so a case passes whether
    // the journal drops an entry that cancels out or keeps it.
    const bool removed = it != states.end() && it->second.removed();
    const bool changed = it != states.end() && it->second.changed();
    EXPECT_EQ(removed, GetParam().removed);
    EXPECT_EQ(changed, GetParam().changed);
    EXPECT_FALSE(removed && changed);
}

// In the one-line cases the comma operator makes the change first and then returns the id. The
// case names become parts of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Db, ChangeJournalNet,
    ::testing::Values(NetCase{"untouched", [](Drawing& w) { return w.line; }, false, false},
                      NetCase{"modified", [](Drawing& w) { return lengthen(w, w.line), w.line; }, false,
                              true},
                      NetCase{"erased", [](Drawing& w) { return w.d.erase(w.line), w.line; }, true, false},
                      NetCase{"erased_then_restored",
                              [](Drawing& w) {
                                  // The object existed before the journal, so erasing and
                                  // restoring it brings it back to where it began.
                                  w.d.erase(w.line);
                                  restore(w.line);
                                  return w.line;
                              },
                              false, false},
                      NetCase{"modified_erased_restored",
                              [](Drawing& w) {
                                  // Restoring undoes the erasure only; the new end point stays, so
                                  // the line still counts as changed.
                                  lengthen(w, w.line);
                                  w.d.erase(w.line);
                                  restore(w.line);
                                  return w.line;
                              },
                              false, true},
                      NetCase{"appended", [](Drawing& w) { return w.d.line(1, 1, 2, 2); }, false, true},
                      NetCase{"appended_then_modified",
                              [](Drawing& w) {
                                  const KxDbObjectId id = w.d.line(1, 1, 2, 2);
                                  lengthen(w, id);
                                  return id;
                              },
                              false, true},
                      NetCase{"appended_then_erased",
                              [](Drawing& w) {
                                  // The line was neither there when the journal began nor there at
                                  // the end, so it must not be reported as removed.
                                  const KxDbObjectId id = w.d.line(1, 1, 2, 2);
                                  w.d.erase(id);
                                  return id;
                              },
                              false, false},
                      NetCase{"appended_erased_restored",
                              [](Drawing& w) {
                                  // Once restored, the line exists where there was none at the
                                  // start, so it counts as changed again.
                                  const KxDbObjectId id = w.d.line(1, 1, 2, 2);
                                  w.d.erase(id);
                                  restore(id);
                                  return id;
                              },
                              false, true},
                      NetCase{"a_named_record_erased", [](Drawing& w) { return w.d.erase(w.layer), w.layer; },
                              true, false}),
    [](const ::testing::TestParamInfo<NetCase>& info) { return std::string(info.param.name); });

// A user that keeps the entities only and notes what it is told.
class EntityNotes : public KxDbChangeJournal {
  public:
    using KxDbChangeJournal::KxDbChangeJournal;
    std::vector<KxDbObjectId> touched;
    std::vector<std::pair<KxDbObjectId, bool>> erasures;

  protected:
    // The filter decides what gets an entry at all: objects it turns down are missing from the
    // states as well as from the notes.
    bool watches(const KxDbObject* obj) const override { return KxDbEntity::cast(obj) != nullptr; }
    void firstTouched(const KxDbObject* obj) override { touched.push_back(obj->objectId()); }
    // The state passed in is already updated: erased is true on an erasure and false on a restore.
    void erasedOrRestored(const KxDbObject* obj, const State& s) override {
        erasures.emplace_back(obj->objectId(), s.erased);
    }
};

TEST(ChangeJournal, TellsItsUsersOfFirstTouchesAndErasuresInOrder) {
    Drawing w;
    EntityNotes notes(w.db.get());
    const KxDbObjectId added = w.d.line(1, 1, 2, 2);
    lengthen(w, w.line);
    lengthen(w, w.line);  // touched once
    w.d.erase(w.layer);   // not an entity: not watched
    w.d.erase(w.line);
    restore(w.line);
    // The order is that of first touch. The appended line comes first, though the other line is
    // older, and later changes to either add nothing.
    EXPECT_EQ(notes.touched, (std::vector<KxDbObjectId>{added, w.line}));
    EXPECT_EQ(notes.erasures, (std::vector<std::pair<KxDbObjectId, bool>>{{w.line, true}, {w.line, false}}));
    EXPECT_EQ(notes.states().at(added).order, 1u);
    EXPECT_EQ(notes.states().at(w.line).order, 2u);
    EXPECT_EQ(notes.states().count(w.layer), 0u);

    // A mark empties the states and starts the order numbers again at 1. The touched list belongs
    // to this class and keeps its earlier entries, so the check below looks at its last one.
    notes.mark();
    EXPECT_TRUE(notes.states().empty());
    lengthen(w, w.line);
    EXPECT_EQ(notes.touched.back(), w.line) << "after a mark an object is new to the journal";
    EXPECT_EQ(notes.states().at(w.line).order, 1u);
}

TEST(ChangeJournal, OutlivesItsDatabase) {
    auto w = std::make_unique<Drawing>();
    KxDbChangeJournal journal(w->db.get());
    lengthen(*w, w->line);
    // The database goes away while the journal is still attached. The journal must drop its
    // pointer to it, yet keep its own entries.
    w.reset();
    EXPECT_EQ(journal.database(), nullptr);
    EXPECT_EQ(journal.states().size(), 1u) << "what was recorded stays readable";
}
}  // namespace
