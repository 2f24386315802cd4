/*
 * Runs the -OVERKILL command with scripted answers and checks the options it leaves in
 * gOverkillEngine, the text it prints and whether the two test lines were merged. A script usually
 * starts with "ALL" and Enter to select; the answers after that go to the option prompts. Options
 * are written to the global engine as they are answered, so a cancelled command still has effects
 * to check. TearDown also makes sure that no selection set and no open object is left over. The
 * last test checks the mask texts without the command.
 */
#include <gtest/gtest.h>

#include "OverkillTestDrawing.h"
#include "ed/KxEdCommandLine.h"
#include "ed/KxEdOutput.h"
#include "overkill/COverkillEngine.h"
#include "overkill/OverkillCommand.h"
#include "overkill/OverkillDialogue.h"

using kxtest::OverkillDrawing;

namespace {
// -OVERKILL drives the global engine: each test starts from its initial options and restores
// whatever the test changed.
class OverkillCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        COverkillEngine& e = gOverkillEngine;
        // Filled by position, so the order must match the members of m_saved; two swapped flags
        // would still compile.
        m_saved = {e.tolerance,
                   e.ignoreMask,
                   e.optimizePolylines,
                   e.combinePartialOverlaps,
                   e.combineEndToEnd,
                   e.maintainAssociativities,
                   e.ignorePolylineWidths,
                   e.maintainPolylines};
        // Set through the function because the engine also keeps an effectiveTolerance, which can
        // differ from the value given.
        e.setTolerance(1e-6);
        e.ignoreMask = 0;
        e.optimizePolylines = e.combinePartialOverlaps = e.combineEndToEnd = e.maintainAssociativities = true;
        e.ignorePolylineWidths = e.maintainPolylines = false;
        d.line(0, 0, 10, 0);
        // Overlaps the first line from 5 to 10, so a run that combines partial overlaps leaves a
        // single line from 0 to 15.
        d.line(5, 0, 15, 0);
    }
    void TearDown() override {
        COverkillEngine& e = gOverkillEngine;
        e.setTolerance(m_saved.tolerance);
        e.ignoreMask = m_saved.mask;
        e.optimizePolylines = m_saved.optimize;
        e.combinePartialOverlaps = m_saved.partial;
        e.combineEndToEnd = m_saved.endToEnd;
        e.maintainAssociativities = m_saved.assoc;
        e.ignorePolylineWidths = m_saved.widths;
        e.maintainPolylines = m_saved.maintain;
        EXPECT_EQ(kxedSSLiveCount(), m_liveSets) << "the command left a selection set behind";
        KX_EXPECT_NO_OPEN_OBJECTS(d.db.get());
    }

    // Runs the command with `answers`; returns what it printed.
    KxString run(std::vector<KxString> answers) {
        KxEdOutputCapture out;
        KxEdScriptedInput input(std::move(answers));
        overkill_commandLine();
        EXPECT_EQ(input.remaining(), 0u) << out.text().toUtf8();
        return out.text();
    }
    // Tells a run by its result, so it holds only while partial overlaps are combined; with that
    // option off it is false even after a run.
    bool ran() const { return d.live().size() == 1; }

    OverkillDrawing d;
    // Initialized when the fixture is constructed, before any command can create a set.
    int m_liveSets = kxedSSLiveCount();
    struct {
        double tolerance;
        uint32_t mask;
        bool optimize, partial, endToEnd, assoc, widths, maintain;
    } m_saved{};
};
}  // namespace

TEST_F(OverkillCommandTest, EnterAtTheMainPromptRunsWithTheCurrentOptions) {
    KxString out = run({L"ALL", L"", L""});
    EXPECT_TRUE(ran());
    EXPECT_NE(out.find(L"combined: 1"), KxString::npos) << out.toUtf8();
}

TEST_F(OverkillCommandTest, IgnoreReplacesTheMaskAndTheStatusLineShowsIt) {
    KxString out = run({L"ALL", L"", L"Ignore", L"Color", L"I", L"LA", L"Done"});
    // Color is bit 1 and Layer is bit 2. The second Ignore starts over, so the result is 2 and not
    // 3.
    EXPECT_EQ(gOverkillEngine.ignoreMask, 2u);
    EXPECT_NE(out.find(L"Ignore=Layer,"), KxString::npos) << out.toUtf8();
    EXPECT_TRUE(ran());
}

TEST_F(OverkillCommandTest, NegativeToleranceIsAskedAgainAndACancelThereEndsWithoutARun) {
    // The negative value is refused and the same question returns, so the cancel answers that
    // question and not the main prompt.
    KxString out = run({L"ALL", L"", L"tOlerance", L"-0.5", L"^C"});
    EXPECT_NE(out.find(L"must be zero or positive"), KxString::npos) << out.toUtf8();
    EXPECT_DOUBLE_EQ(gOverkillEngine.tolerance, 1e-6);
    EXPECT_FALSE(ran());
}

TEST_F(OverkillCommandTest, ToleranceZeroIsAccepted) {
    run({L"ALL", L"", L"O", L"0", L""});
    EXPECT_EQ(gOverkillEngine.tolerance, 0);
    // Zero is stored as given, but the engine works with 1e-6.
    EXPECT_DOUBLE_EQ(gOverkillEngine.effectiveTolerance, 1e-6);
    EXPECT_TRUE(ran());
}

TEST_F(OverkillCommandTest, PolylineOptions) {
    gOverkillEngine.optimizePolylines = false;
    run({L"ALL", L"", L"Plines", L"", L"^C"});
    EXPECT_TRUE(gOverkillEngine.optimizePolylines) << "Enter at the polyline prompt turns optimizing on";
    // "Break" with "No" turns maintainPolylines on, and "wiDth" with "Yes" ignores widths. The
    // next "No" answers the polyline prompt itself and turns optimizing off; the cancel then ends
    // the main prompt.
    run({L"ALL", L"", L"P", L"Break", L"No", L"wiDth", L"Yes", L"No", L"^C"});
    EXPECT_TRUE(gOverkillEngine.maintainPolylines);
    EXPECT_TRUE(gOverkillEngine.ignorePolylineWidths);
    EXPECT_FALSE(gOverkillEngine.optimizePolylines);
    EXPECT_FALSE(ran());
}

TEST_F(OverkillCommandTest, ACancelKeepsTheOptionsChangedBeforeIt) {
    run({L"ALL", L"", L"Endtoend", L"No", L"parTial", L"^C"});
    EXPECT_FALSE(gOverkillEngine.combineEndToEnd);
    // The cancel hits the question for this option, so its old value stays.
    EXPECT_TRUE(gOverkillEngine.combinePartialOverlaps);
    EXPECT_FALSE(ran());
}

TEST_F(OverkillCommandTest, GlobalKeywordsWorkWithAnUnderscore) {
    run({L"ALL", L"", L"_parTial", L"_No", L"_Associativity", L"_No", L"_Done"});
    EXPECT_FALSE(gOverkillEngine.combinePartialOverlaps);
    EXPECT_FALSE(gOverkillEngine.maintainAssociativities);
    EXPECT_FALSE(ran()) << "with partial overlaps off the two lines stay";
}

TEST_F(OverkillCommandTest, NothingSelectedEndsSilently) {
    KxString out = run({L""});
    EXPECT_EQ(out.find(L"deleted"), KxString::npos);
    EXPECT_FALSE(ran());
}

TEST(OverkillDialogue, IgnoreMaskTexts) {
    EXPECT_EQ(overkill::ignoreMaskText(0), L"None");
    // 511 is the sum of the nine bits from 1 to 256.
    EXPECT_EQ(overkill::ignoreMaskText(511), L"All");
    EXPECT_EQ(overkill::ignoreMaskText(2), L"Layer");
    EXPECT_EQ(overkill::ignoreMaskText(1 | 256), L"Color,Material");
    // Higher bits add no text, but they keep the value from equalling 511, so the nine names are
    // listed instead of "All".
    EXPECT_EQ(overkill::ignoreMaskText(0xFFFFFFFF),
              L"Color,Layer,Linetype,Linetype scale,Lineweight,Thickness,Transparency,Plot style,Material");
}
