// Opening and closing objects, the open count and the database's notifications.
#include <vector>

#include "DbTestDrawing.h"

namespace {

// Turns each notification into a string such as "erased KxDbLine", so a test can compare kinds,
// classes and order in one vector comparison.
struct Recorder : KxDbDatabaseReactor {
    std::vector<std::string> events;
    void objectAppended(const KxDbDatabase*, const KxDbObject* o) override {
        events.push_back("appended " + name(o));
    }
    void objectModified(const KxDbDatabase*, const KxDbObject* o) override {
        events.push_back("modified " + name(o));
    }
    void objectErased(const KxDbDatabase*, const KxDbObject* o, bool erased) override {
        events.push_back(std::string(erased ? "erased " : "unerased ") + name(o));
    }
    static std::string name(const KxDbObject* o) { return o->isA()->name().toUtf8(); }
};

TEST(OpenClose, ReadersShareWritersAreAlone) {
    KxDbDatabase db;
    KxDbObjectId id = kxtest::appendToModel(db, new KxDbLine({0, 0, 0}, {1, 0, 0}));
    KxDbLine *r1 = nullptr, *r2 = nullptr, *w = nullptr;
    ASSERT_EQ(kxdbOpenObject(r1, id, KxDb::kForRead), Kxen::eOk);
    ASSERT_EQ(kxdbOpenObject(r2, id, KxDb::kForRead), Kxen::eOk);
    EXPECT_EQ(db.openObjectCount(), 2);
    // Two readers hold the line, so a writer is refused; the error names the kind of access that
    // stands in the way.
    EXPECT_EQ(kxdbOpenObject(w, id, KxDb::kForWrite), Kxen::eWasOpenForRead);
    EXPECT_EQ(r1->upgradeOpen(), Kxen::eWasOpenForRead);  // another reader still has it
    r2->close();
    // With r2 closed, r1 is the only reader left and can become the writer without closing first.
    ASSERT_EQ(r1->upgradeOpen(), Kxen::eOk);
    EXPECT_TRUE(r1->isWriteEnabled());
    EXPECT_EQ(kxdbOpenObject(r2, id, KxDb::kForRead), Kxen::eWasOpenForWrite);
    EXPECT_EQ(r1->downgradeOpen(), Kxen::eOk);
    EXPECT_EQ(r1->close(), Kxen::eOk);
    // The upgrade and downgrade changed the one open that r1 held and added none, so a single
    // close ends it and a second finds nothing open.
    EXPECT_EQ(r1->close(), Kxen::eNotOpenForRead);
    KX_EXPECT_NO_OPEN_OBJECTS(&db);

    // The wrong class is refused and leaves nothing open.
    KxDbCircle* c = nullptr;
    // The id is valid but names a line, so the open fails on the class check. The pointer stays
    // null and the open count returns to zero.
    EXPECT_EQ(kxdbOpenObject(c, id, KxDb::kForRead), Kxen::eNotThatKindOfClass);
    EXPECT_EQ(c, nullptr);
    KX_EXPECT_NO_OPEN_OBJECTS(&db);
}

TEST(OpenClose, AppendEraseUneraseAndModifyNotify) {
    KxDbDatabase db;
    Recorder rec;
    // The database is handed the address of a local that is destroyed before db, so the reactor is
    // removed again at the end of the test.
    db.addReactor(&rec);
    KxDbObjectId id = kxtest::appendToModel(db, new KxDbLine({0, 0, 0}, {1, 0, 0}));
    // Appending the line modifies its block; closing the untouched line tells nothing.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"appended KxDbLine", "modified KxDbBlockTableRecord"}));
    rec.events.clear();

    kxtest::modify<KxDbLine>(id, [](KxDbLine* l) { EXPECT_EQ(l->erase(), Kxen::eOk); });
    EXPECT_TRUE(id.isErased());
    KxDbLine* l = nullptr;
    EXPECT_EQ(kxdbOpenObject(l, id, KxDb::kForRead), Kxen::eWasErased);  // erased only on request
    kxtest::modify<KxDbLine>(id, [](KxDbLine* l) {
        // Erasing what is already erased reports eWasErased and sends no notification; only the
        // erase(false) that follows adds an event.
        EXPECT_EQ(l->erase(true), Kxen::eWasErased);
        EXPECT_EQ(l->erase(false), Kxen::eOk);
    });
    kxtest::modify<KxDbLine>(id, [](KxDbLine* l) { l->setEndPoint({2, 0, 0}); });
    // Three events for three changes: the erase and the unerase are each told once, with no extra
    // "modified" for the line, and only the new end point counts as a modification.
    EXPECT_EQ(rec.events,
              (std::vector<std::string>{"erased KxDbLine", "unerased KxDbLine", "modified KxDbLine"}));
    db.removeReactor(&rec);
    KX_EXPECT_NO_OPEN_OBJECTS(&db);
}

TEST(OpenClose, EraseNeedsWriteAccess) {
    KxDbDatabase db;
    KxDbObjectId id = kxtest::appendToModel(db, new KxDbPoint({1, 2, 3}));
    KxDbPoint* p = nullptr;
    ASSERT_EQ(kxdbOpenObject(p, id, KxDb::kForRead), Kxen::eOk);
    // The refused erase leaves the object open for read, so it still needs its close, and the id
    // must not be marked erased.
    EXPECT_EQ(p->erase(), Kxen::eNotOpenForWrite);
    p->close();
    EXPECT_FALSE(id.isErased());
    KX_EXPECT_NO_OPEN_OBJECTS(&db);
}

}  // namespace
