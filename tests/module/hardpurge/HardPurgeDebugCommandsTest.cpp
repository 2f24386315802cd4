// The developer commands of the hard purge: registration, the graph listing, the test purge and
// the context-menu switch.
#include <gtest/gtest.h>

#include <iterator>

#include "../../platform/db/purge/PurgeTestDrawing.h"
#include "db/KxDbRelationGraph.h"
#include "ed/KxEdCommandLine.h"
#include "ed/KxEdCommandStack.h"
#include "ed/KxEdOutput.h"
#include "ed/hardpurge/KxEdHardPurgeServices.h"
#include "hardpurge/HardPurgeDebugCommands.h"

namespace {
using kxtest::PurgeDrawing;

// The group is removed first so that an earlier registration in this process does not count, and
// again at the end so that nothing stays for later tests.
TEST(HardPurgeDebugCommands, RegisteredOnceInTheirGroup) {
    KxEdCommandStack* stack = kxedCommandStack();
    stack->removeGroup(L"KXEN_PURGE");
    addHardpurgeDebugCmds();
    const auto commands = stack->commandsOfGroup(L"KXEN_PURGE");
    const wchar_t* names[] = {L"testPurgeGraph", L"testHardPurge", L"enableDeepPurge", L"testStopwatch"};
    // Ends the test on a wrong count, since the loop indexes both sequences by the same number.
    ASSERT_EQ(commands.size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(commands[i]->globalName(), names[i]);
        EXPECT_EQ(commands[i]->localName(), names[i]);
        EXPECT_EQ(commands[i]->commandFlags(), 0);
    }
    stack->removeGroup(L"KXEN_PURGE");
}

// The switch is a global that keeps its value between cases, so the order matters: each answer
// that means off follows a 1 and must really turn the switch off, not just leave it as it was.
TEST(HardPurgeDebugCommands, EnableDeepPurgeTakesOnlyOneAsOn) {
    struct Case {
        const wchar_t* answer;
        bool expected;
    };
    for (const Case& c : {Case{L"1", true}, Case{L"2", false}, Case{L"1", true}, Case{L"0", false}}) {
        KxEdOutputCapture out;
        KxEdScriptedInput in({c.answer});
        hardPurgeDebugEnableDeepPurge();
        EXPECT_EQ(s_showHardPurgeContextMenu, c.expected) << "answer " << KxString(c.answer).toUtf8();
        EXPECT_NE(out.text().find(L"input 1 or 0 to turn on/off context menu:"), KxString::npos);
    }
    // Leaves the switch off for the tests that follow.
    s_showHardPurgeContextMenu = false;
}

// The benchmarks read the time between two uses from the second line.
TEST(HardPurgeDebugCommands, StopwatchPrintsTheSecondsSinceItsLastUse) {
    // This first use only sets the starting point. It runs before the capture exists, so the
    // captured text holds the second use alone.
    hardPurgeDebugStopwatch();
    KxEdOutputCapture out;
    hardPurgeDebugStopwatch();
    const KxString text = out.text();
    const size_t at = text.find(L"Stopwatch: ");
    ASSERT_NE(at, KxString::npos) << text.toUtf8();
    // The label is 11 characters long, so the number starts right behind it; stod stops at the
    // blank before the s.
    const double seconds = std::stod(text.substr(at + 11));
    EXPECT_GE(seconds, 0.0);
    // The bound is wide because a real clock is read and the machine may be slow.
    EXPECT_LT(seconds, 60.0);
    EXPECT_NE(text.find(L" s\n", at), std::wstring::npos);
}

TEST(HardPurgeDebugCommands, GraphListingShowsHeaderEdgesAndLoneNodes) {
    PurgeDrawing d;
    KxDbObjectId layer = d.layer(L"Walls");
    // A line on the layer gives the graph a hard pointer to Walls, the edge looked for further
    // down.
    d.line(layer);
    KxDbObjectRelationGraph graph;
    ASSERT_EQ(kxdbGetObjectHardRelationGraph(d.db.get(), graph), Kxen::eOk);
    KxEdOutputCapture out;
    hardPurgeDebugListGraph(graph);
    const KxString text = out.text();
    EXPECT_NE(text.find(L" graph nodes count=" + std::to_wstring(graph.numNodes())), KxString::npos);
    EXPECT_NE(text.find(L"\nHeader"), KxString::npos);
    // A node without outgoing edges (the view table) stands alone, padded to 50.
    const KxString lone = kxdbiGetObjDumpStr(d.db->viewTableId(), true, false);
    bool padded = false;
    // The same object text may start several lines, so each place where it follows a break is
    // tried, and one line of exactly 50 characters without an arrow is enough.
    for (size_t at = text.find(L"\n" + lone); at != KxString::npos; at = text.find(L"\n" + lone, at + 1)) {
        // The search starts behind the break found at this place, or it would find that same break
        // again. The last line may end without one, which the next statement allows for.
        const size_t end = text.find(L'\n', at + 1);
        const KxString line = text.substr(at + 1, end == KxString::npos ? KxString::npos : end - at - 1);
        padded = padded || (line.size() == 50 && line.find(L"=>") == KxString::npos);
    }
    EXPECT_TRUE(padded) << text.toUtf8();
    EXPECT_NE(text.find(L"kHardPointerId=> " + kxdbiGetObjDumpStr(layer, true, false)), KxString::npos);
    // A number without a named reference type still gets a printable name.
    EXPECT_EQ(KxString(hardPurgeDebugRefTypeName(7)), L"kUnknownIdRefType");
}

TEST(HardPurgeDebugCommands, GraphListingStopsAboveTheLimit) {
    PurgeDrawing d;
    {
        KxDbBlockTableRecord* ms = nullptr;
        ASSERT_EQ(kxdbOpenObject(ms, d.db->modelSpaceId(), KxDb::kForWrite), Kxen::eOk);
        // Counting up to and including the limit adds one point more than the limit, so the points
        // alone exceed it, whatever else the drawing holds.
        for (long i = 0; i <= kHardPurgeDebugGraphLimit; ++i) {
            auto* p = new KxDbPoint(KxGePoint3d(0, 0, 0));
            KxDbObjectId id;
            ms->appendKxDbEntity(id, p);
            // Each point is closed as soon as it is appended, and model space after the loop, so
            // nothing is open when the command reads the drawing.
            p->close();
        }
        ms->close();
    }
    KxEdOutputCapture out;
    hardPurgeDebugPurgeGraph();
    const KxString text = out.text();
    EXPECT_NE(text.find(L" graph nodes count>100000, too many to display in CLI..."), KxString::npos);
    EXPECT_EQ(text.find(L"Header"), KxString::npos) << "nothing is listed";
}

// The layer named 1 is what the command looks for: without it nothing is printed, with it the
// layer is purged although a line still uses it.
TEST(HardPurgeDebugCommands, TestHardPurgeIsSilentWithoutTestObjectsAndReportsOtherwise) {
    PurgeDrawing d;
    {
        KxEdOutputCapture out;
        hardPurgeDebugHardPurge();
        EXPECT_EQ(out.text(), L"");
    }
    KxDbObjectId layer = d.layer(L"1");
    d.line(layer);
    KxEdOutputCapture out;
    hardPurgeDebugHardPurge();
    EXPECT_TRUE(layer.isErased());
    const KxString text = out.text();
    EXPECT_EQ(text.find(L"The objects to be purged:\n"), 0u) << text.toUtf8();
    EXPECT_NE(text.find(L"The objects deep purged:\n" + kxdbiGetObjDumpStr(layer, false, false)),
              KxString::npos)
        << text.toUtf8();
    // The line's reference was moved from the purged layer to layer 0, and the report names both
    // ends.
    EXPECT_NE(text.find(L" => From " + kxdbiGetObjDumpStr(layer, false, false) + L" To " +
                        kxdbiGetObjDumpStr(d.db->layerZero(), false, false)),
              KxString::npos)
        << text.toUtf8();
}
}  // namespace
