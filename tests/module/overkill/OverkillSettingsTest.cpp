/*
 * Checks how overkill options travel between an engine and the current profile. Constructing a
 * COverkillSettings on an engine loads the stored options into it, and destroying that object
 * writes the engine's options back. The tests therefore use inner scopes to force a save, then
 * look at the result through a second engine or straight in the Dialogs\Overkill container.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "KxTestSupport.h"
#include "ed/KxSettings.h"
#include "overkill/COverkillEngine.h"
#include "overkill/COverkillSettings.h"

namespace {
// A fresh settings folder for each test; the previous one is restored after.
class OverkillSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_before = kxedSettingsDir();
        kxedSetSettingsDir(kxtest::makeTempDir());
    }
    void TearDown() override { kxedSetSettingsDir(m_before); }
    std::string m_before;
};
}  // namespace

TEST_F(OverkillSettingsTest, AMissingContainerLeavesTheEngineAsItIs) {
    COverkillEngine e;
    e.ignoreMask = 5;
    e.optimizePolylines = false;
    e.setTolerance(0.25);
    { COverkillSettings s(&e); }  // loads nothing, then saves
    EXPECT_EQ(e.ignoreMask, 5u);
    EXPECT_FALSE(e.optimizePolylines);
    EXPECT_DOUBLE_EQ(e.tolerance, 0.25);
}

TEST_F(OverkillSettingsTest, OptionsSavedAtDestructionLoadAgain) {
    {
        COverkillEngine e;
        // Declared after the engine so that it is destroyed first: its destructor still has to
        // read the options set below.
        COverkillSettings s(&e);
        e.setTolerance(0.5);
        e.ignoreMask = 2;
        e.optimizePolylines = false;
        e.ignorePolylineWidths = true;
        e.maintainPolylines = true;
        e.combinePartialOverlaps = false;
        e.combineEndToEnd = true;
        e.maintainAssociativities = false;
    }
    COverkillEngine e;
    COverkillSettings s(&e);
    EXPECT_DOUBLE_EQ(e.tolerance, 0.5);
    EXPECT_DOUBLE_EQ(e.effectiveTolerance, 0.5);
    // Two pi snapped to the tolerance: 6.2832 / 0.5 = 12.57 rounds to 13 steps, and 13 * 0.5 =
    // 6.5.
    EXPECT_DOUBLE_EQ(e.fullTurn, 6.5);
    EXPECT_EQ(e.ignoreMask, 2u);
    EXPECT_FALSE(e.optimizePolylines);
    EXPECT_TRUE(e.ignorePolylineWidths);
    EXPECT_TRUE(e.maintainPolylines);
    EXPECT_FALSE(e.combinePartialOverlaps);
    EXPECT_TRUE(e.combineEndToEnd);
    EXPECT_FALSE(e.maintainAssociativities);
    EXPECT_EQ(Settings::read().currentProfile(L"Dialogs\\Overkill").getString(L"Tolerance", L""),
              L"0.500000");
}

TEST_F(OverkillSettingsTest, MissingKeysOfAnExistingContainerReadAsAllOn) {
    // Writing one key creates the container. Unlike with a missing container, absent keys now
    // overwrite what the engine held.
    Settings::write().currentProfile(L"Dialogs\\Overkill").setString(L"Tolerance", L"0.000000");
    COverkillEngine e;
    e.setTolerance(0.3);
    COverkillSettings s(&e);
    EXPECT_EQ(e.tolerance, 0);
    EXPECT_DOUBLE_EQ(e.effectiveTolerance, 1e-6);
    EXPECT_EQ(e.ignoreMask, 0xFFFFFFFFu);
    EXPECT_TRUE(e.maintainPolylines);
    EXPECT_TRUE(e.ignorePolylineWidths);
    EXPECT_TRUE(e.optimizePolylines);
}

TEST_F(OverkillSettingsTest, NegativeToleranceIsIgnoredAndTinyToleranceSavesAsZero) {
    Settings::write().currentProfile(L"Dialogs\\Overkill").setString(L"Tolerance", L"-1");
    {
        COverkillEngine e;
        // Six decimals are stored, so 1e-7 is written as 0.000000 and the next load gives exactly
        // 0.
        e.setTolerance(1e-7);
        COverkillSettings s(&e);
        EXPECT_DOUBLE_EQ(e.tolerance, 1e-7);  // -1 was not taken
    }
    EXPECT_EQ(Settings::read().currentProfile(L"Dialogs\\Overkill").getString(L"Tolerance", L""),
              L"0.000000");
    COverkillEngine e;
    COverkillSettings s(&e);
    EXPECT_EQ(e.tolerance, 0);
}
