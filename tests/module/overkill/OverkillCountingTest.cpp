// The result lines report only what was done: an entity that cannot be erased or changed (here:
// held open by someone else) is neither counted nor lost.
#include <gtest/gtest.h>

#include "OverkillTestDrawing.h"
#include "ed/KxEdOutput.h"
#include "overkill/COverkillEngine.h"

using kxtest::OverkillDrawing;

namespace {
struct HeldRun {
    uint32_t deleted, combined;
    size_t left;
};

// Runs overkill on two lines while both are held open for read.
HeldRun runHeld(double x0, double x1, double y0, double y1, bool combine) {
    OverkillDrawing d;
    KxDbObjectId a = d.line(x0, 0, x1, 0), b = d.line(y0, 0, y1, 0);
    COverkillEngine engine;
    engine.combinePartialOverlaps = engine.combineEndToEnd = combine;
    {
        KxDbObjectPointer<KxDbLine> holdA(a, KxDb::kForRead), holdB(b, KxDb::kForRead);
        KxEdOutputCapture out;
        kxtest::runOverkill(engine, d);
    }
    KX_EXPECT_NO_OPEN_OBJECTS(d.db.get());
    return {engine.deletedCount, engine.combinedCount, d.live().size()};
}
}  // namespace

TEST(OverkillCounting, WhatCouldNotBeChangedIsNotCounted) {
    struct Case {
        const char* name;
        double a0, a1, b0, b1;
        bool combine;
    } cases[] = {
        {"duplicate in the overlap pass", 0, 10, 0, 10, true},
        {"covered line", 0, 10, 2, 8, true},
        {"overlap that needs lengthening", 0, 10, 5, 15, true},
        {"duplicate in the generic pass", 0, 10, 0, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldRun r = runHeld(c.a0, c.a1, c.b0, c.b1, c.combine);
        EXPECT_EQ(r.deleted, 0u);
        EXPECT_EQ(r.combined, 0u);
        EXPECT_EQ(r.left, 2u) << "nothing may be lost";
    }
}

TEST(OverkillCounting, ThePrintedCountsMatchTheWorkDone) {
    OverkillDrawing d;
    d.line(0, 0, 10, 0);
    d.line(0, 0, 10, 0);
    d.line(5, 0, 15, 0);
    COverkillEngine engine;
    KxEdOutputCapture out;
    kxtest::runOverkill(engine, d);
    EXPECT_EQ(d.live().size(), 1u);
    EXPECT_EQ(engine.deletedCount + engine.combinedCount, 2u);
    EXPECT_NE(out.text().find(L"deleted: " + std::to_wstring(engine.deletedCount)), KxString::npos);
    EXPECT_NE(out.text().find(L"combined: " + std::to_wstring(engine.combinedCount)), KxString::npos);
}
