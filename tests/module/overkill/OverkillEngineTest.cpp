/*
 * Drives the engine without looking at the drawing it leaves behind: the tolerance rules, the
 * printed result lines, a start on a selection name that matches nothing, and the progress meter.
 * The first three tests set or read the engine's public fields directly, while the last fills a
 * drawing, runs it through kxtest::runOverkill and parses what reached stderr. A KxEdOutputCapture
 * has to exist before the call whose text is checked.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "KxTestSupport.h"
#include "OverkillTestDrawing.h"
#include "ed/KxEdOutput.h"
#include "ed/KxEdProgressMeter.h"
#include "overkill/COverkillEngine.h"
#include "overkill/OverkillTolerance.h"

TEST(OverkillEngine, ToleranceRules) {
    COverkillEngine e;
    // fullTurn is 2*pi snapped to the nearest whole number of tolerance steps: 6.283185307 / 1e-6
    // gives 6283185 steps. At 0.3 the quotient 20.94 becomes 21 steps, hence 6.3, and at 1 it
    // becomes 6.
    EXPECT_DOUBLE_EQ(e.fullTurn, 6283185 * 1e-6);
    EXPECT_TRUE(e.setTolerance(0.3));
    EXPECT_DOUBLE_EQ(e.fullTurn, 6.3);
    // A negative tolerance is refused and must leave the three fields as the last accepted call
    // set them.
    EXPECT_FALSE(e.setTolerance(-0.5));
    EXPECT_DOUBLE_EQ(e.tolerance, 0.3);
    EXPECT_DOUBLE_EQ(e.effectiveTolerance, 0.3);
    EXPECT_DOUBLE_EQ(e.fullTurn, 6.3);
    EXPECT_TRUE(e.setTolerance(1));
    EXPECT_DOUBLE_EQ(e.fullTurn, 6);
    // Zero is accepted and kept as given, but the effective tolerance falls back to 1e-6, so
    // fullTurn is still a multiple of a non-zero step.
    EXPECT_TRUE(e.setTolerance(0));
    EXPECT_EQ(e.tolerance, 0);
    EXPECT_DOUBLE_EQ(e.effectiveTolerance, 1e-6);
    EXPECT_DOUBLE_EQ(e.fullTurn, 6283185 * 1e-6);
}

TEST(OverkillEngine, ResultLinesFollowTheCombineOptions) {
    COverkillEngine e;
    e.deletedCount = 3;
    e.combinedCount = 0;
    {
        KxEdOutputCapture out;
        e.printResult();
        EXPECT_NE(out.text().find(L"deleted: 3"), KxString::npos) << out.text().toUtf8();
        EXPECT_NE(out.text().find(L"combined: 0"), KxString::npos) << out.text().toUtf8();
    }
    e.combinePartialOverlaps = false;
    {
        KxEdOutputCapture out;
        e.printResult();
        EXPECT_NE(out.text().find(L"combined: 0"), KxString::npos) << "end to end still combines";
    }
    e.combineEndToEnd = false;
    {
        KxEdOutputCapture out;
        e.printResult();
        EXPECT_NE(out.text().find(L"deleted: 3"), KxString::npos);
        EXPECT_EQ(out.text().find(L"combined"), KxString::npos) << out.text().toUtf8();
    }
}

TEST(OverkillEngine, AnEmptyOrUnknownSelectionReportsZero) {
    COverkillEngine e;
    kx_name bogus = {12345, 0};
    KxEdOutputCapture out;
    e.start(bogus);
    EXPECT_EQ(e.deletedCount, 0u);
    EXPECT_EQ(e.combinedCount, 0u);
    EXPECT_NE(out.text().find(L"deleted: 0"), KxString::npos);
    EXPECT_TRUE(e.lineRecords.empty());
    EXPECT_TRUE(e.erasedIds.isEmpty());
}

// One carrier holding every record must not leave the meter at 0 % and then at 100 %: it moves
// record by record, through the lines and through the generic records alike.
TEST(OverkillEngine, TheMeterMovesWhileOneCarrierIsWorkedOn) {
    for (bool combine : {true, false}) {
        SCOPED_TRACE(combine ? "lines combined" : "lines compared as entities");
        kxtest::OverkillDrawing d;
        // Overlapping lines share a carrier; as entities only identical ones share a group.
        for (int i = 0; i < 300; ++i) combine ? d.line(i * 0.5, 0, i * 0.5 + 10, 0) : d.line(0, 0, 10, 0);
        COverkillEngine engine;
        engine.combinePartialOverlaps = engine.combineEndToEnd = combine;
        KxEdOutputCapture quiet;
        // Switched on for this run only and off again below, so that later tests in the same
        // process stay quiet.
        kxedSetProgressOutput(true);
        testing::internal::CaptureStderr();
        kxtest::runOverkill(engine, d);
        const std::string err = testing::internal::GetCapturedStderr();
        kxedSetProgressOutput(false);
        const std::string stage =
            combine ? "Combining overlapping lines [" : "Searching for duplicate objects [";
        std::set<int> percents;
        // The meter repeats its stage label with every redraw, and the percentage follows the
        // closing bracket of the bar.
        for (size_t at = err.find(stage); at != std::string::npos; at = err.find(stage, at + 1)) {
            size_t close = err.find(']', at);
            if (close != std::string::npos) percents.insert(std::atoi(err.c_str() + close + 1));
        }
        // The set counts a repeated percentage once. 0 and 100 are left out because a meter that
        // jumps from start to end shows those too.
        int between = 0;
        for (int p : percents) between += p > 0 && p < 100;
        EXPECT_GE(between, 50) << err.substr(0, 400);
    }
}
