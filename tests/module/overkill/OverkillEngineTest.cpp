#include <gtest/gtest.h>

#include "KxTestSupport.h"
#include "ed/KxEdOutput.h"
#include "overkill/COverkillEngine.h"
#include "overkill/OverkillTolerance.h"

TEST(OverkillEngine, ToleranceRules) {
    COverkillEngine e;
    EXPECT_DOUBLE_EQ(e.fullTurn, 6283185 * 1e-6);
    EXPECT_TRUE(e.setTolerance(0.3));
    EXPECT_DOUBLE_EQ(e.fullTurn, 6.3);
    EXPECT_FALSE(e.setTolerance(-0.5));
    EXPECT_DOUBLE_EQ(e.tolerance, 0.3);
    EXPECT_DOUBLE_EQ(e.effectiveTolerance, 0.3);
    EXPECT_DOUBLE_EQ(e.fullTurn, 6.3);
    EXPECT_TRUE(e.setTolerance(1));
    EXPECT_DOUBLE_EQ(e.fullTurn, 6);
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
