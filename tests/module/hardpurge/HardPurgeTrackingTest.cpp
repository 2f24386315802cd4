// The tracking reactor and the two progress meters of the hard purge.
#include <gtest/gtest.h>

#include <optional>

#include "../../platform/db/purge/PurgeTestDrawing.h"
#include "ed/KxEdProgressMeter.h"
#include "hardpurge/KxHardpurgeProgressMeter.h"
#include "hardpurge/KxPurgeProgressMeter.h"
#include "hardpurge/KxTrackPurgedObjects_DatabaseReactor.h"

namespace {
using kxtest::PurgeDrawing;

// The third argument of the pointer lets an object that is already erased be opened, which the
// un-erase calls need. A failed ASSERT here leaves only this helper, so the calling test still
// runs on.
void setErased(KxDbObjectId id, bool erased) {
    KxDbObjectPointer<KxDbObject> obj(id, KxDb::kForWrite, true);
    ASSERT_TRUE(obj);
    ASSERT_EQ(obj->erase(erased), Kxen::eOk);
}

// Erase, un-erase and erase of the same layer must leave one record of it, not two. An un-erase
// cancels the earlier record, so after the second half only b remains.
TEST(HardPurgeTracking, UnEraseTakesTheFirstRecordOut) {
    PurgeDrawing d;
    KxDbObjectId a = d.layer(L"A"), b = d.layer(L"B"), never = d.layer(L"N");
    KxTrackPurgedObjects_DatabaseReactor reactor(d.db.get());
    setErased(a, true);
    setErased(a, false);
    setErased(a, true);
    EXPECT_EQ(reactor.getErasedObjects().vec(), std::vector<KxDbObjectId>{a});

    setErased(b, true);
    setErased(a, false);
    EXPECT_EQ(reactor.getErasedObjects().vec(), std::vector<KxDbObjectId>{b});

    // An un-erase of an object that was never recorded changes nothing.
    setErased(never, true);
    {
        // This reactor is attached after the layer was erased, so it sees the un-erase alone. The
        // outer reactor sees both events, and they cancel out in its list.
        KxTrackPurgedObjects_DatabaseReactor late(d.db.get());
        setErased(never, false);
        EXPECT_TRUE(late.getErasedObjects().isEmpty());
    }
    EXPECT_EQ(reactor.getErasedObjects().vec(), std::vector<KxDbObjectId>{b});
}

// The objects are erased in the order style, linetype, layer, and the list must come back as
// LAYER, LTYPE, STYLE.
TEST(HardPurgeTracking, ErasedObjectsComeSortedByDxfName) {
    PurgeDrawing d;
    KxDbObjectId style = d.textStyle(L"S"), ltype = d.linetype(L"LT"), layer = d.layer(L"L");
    KxTrackPurgedObjects_DatabaseReactor reactor(d.db.get());
    setErased(style, true);
    setErased(ltype, true);
    setErased(layer, true);
    EXPECT_EQ(reactor.getErasedObjects().vec(), (std::vector<KxDbObjectId>{layer, ltype, style}));
}

TEST(HardPurgeTracking, ReactorStopsWatchingWhenDestroyed) {
    PurgeDrawing d;
    KxDbObjectId a = d.layer(L"A");
    // The optional lets the test end the reactor's life while the drawing is still there.
    std::optional<KxTrackPurgedObjects_DatabaseReactor> reactor;
    reactor.emplace(d.db.get());
    // After the reset this address serves only for comparison and must not be dereferenced.
    const KxDbDatabaseReactor* watching = &*reactor;
    EXPECT_TRUE(d.db->hasReactor(watching));
    reactor.reset();
    EXPECT_FALSE(d.db->hasReactor(watching));
    setErased(a, true);  // must not reach the destroyed reactor (ASan would tell)
    EXPECT_TRUE(a.isErased());
}

class TestIndicator : public KxApProgressIndicatorHost {};

// The meter is one shared instance, so the test has to end with it stopped and the host indicator
// cleared.
TEST(HardPurgeProgress, ModuleMeterAdvancesInFixedPortions) {
    KxPurgeProgressMeter* meter = KxPurgeProgressMeter::getInstance();
    ASSERT_EQ(meter, KxPurgeProgressMeter::getInstance());
    meter->meterProgress(KxPurgeProgressMeter::kType1);  // before start: nothing
    EXPECT_EQ(meter->progress(), 0);

    TestIndicator indicator;
    KxApApp::setProgressIndicatorHost(&indicator);
    meter->start();
    ASSERT_TRUE(meter->hostMeter());
    EXPECT_EQ(meter->hostMeter()->limit(), 100);
    // The value 5 lies just past the types 0 to 4 used below and must move neither counter.
    meter->meterProgress(static_cast<KxPurgeProgressMeter::ProcessType>(5));
    EXPECT_EQ(meter->progress(), 0);
    EXPECT_EQ(meter->hostMeter()->position(), 0);

    // These are running sums of the portions 6, 17, 20, 25 and 10, for example 6 + 17 = 23 and 68
    // + 10 = 78.
    const int expected[] = {6, 23, 43, 68, 78};
    for (int type = 0; type <= 4; ++type) {
        meter->meterProgress(static_cast<KxPurgeProgressMeter::ProcessType>(type));
        EXPECT_EQ(meter->progress(), expected[type]);
        EXPECT_EQ(meter->hostMeter()->position(), expected[type]);
        // While the meter runs, the application's own indicator is unset; stop() puts it back.
        EXPECT_EQ(KxApApp::theApp()->getProgressIndicatorHost(), nullptr);
    }
    // Type 3 adds its 25 again, 78 + 25 = 103, so the sum may pass 100 once and then stays put.
    meter->meterProgress(KxPurgeProgressMeter::kType3);
    EXPECT_EQ(meter->progress(), 103);
    meter->meterProgress(KxPurgeProgressMeter::kType0);
    EXPECT_EQ(meter->progress(), 103) << "past 100 nothing moves";

    meter->stop();
    EXPECT_FALSE(meter->isActive());
    EXPECT_EQ(meter->progress(), 0);
    EXPECT_EQ(meter->hostMeter(), nullptr);
    EXPECT_EQ(KxApApp::theApp()->getProgressIndicatorHost(), &indicator);
    meter->stop();  // without a meter: only the state is reset
    EXPECT_EQ(KxApApp::theApp()->getProgressIndicatorHost(), &indicator);
    // The indicator is a local object, so the global pointer to it is cleared before it goes out
    // of scope.
    KxApApp::setProgressIndicatorHost(nullptr);
}

// A count of zero steps must still give a running host meter, at position 0.
TEST(HardPurgeProgress, ListingMeterWithoutStepsBeginsAndEnds) {
    KxHardpurgeProgressMeter zero(0, L"nothing");
    ASSERT_TRUE(zero.hostMeter());
    EXPECT_TRUE(zero.hostMeter()->isRunning());
    EXPECT_EQ(zero.hostMeter()->position(), 0);

    KxHardpurgeProgressMeter three(3, L"three");
    three.progress();
    three.progress();
    EXPECT_EQ(three.hostMeter()->position(), 2);
}
}  // namespace
