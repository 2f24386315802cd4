// The preview guard puts the host's preview state back, its owned text included, and nests.
#include <gtest/gtest.h>

#include <cwchar>

#include "ed/hardpurge/KxDbGlobals.h"
#include "hardpurge/KxPreviewDbRestore.h"

namespace {
// Marks a state by one number: mode 3 also gives a viewCenterY of 30 and a tag character of 3.
// Text behind a pointer, arrays and plain values are all set, so a guard that saves only some of
// them is found out.
void setState(KxDbGlobalsState& s, int64_t mode, const wchar_t* text, const wchar_t* path, int32_t option) {
    s.previewMode = mode;
    kxutUpdString(text, &s.description);
    s.viewCenterY = mode * 10;
    // wcsncpy ends the text only when it is shorter than 504 characters, as the paths used here
    // are.
    std::wcsncpy(s.drawingPath, path, 504);
    s.tag[63] = static_cast<wchar_t>(mode);
    s.options[3] = option;
}

void expectState(const KxDbGlobalsState& s, int64_t mode, const wchar_t* text, const wchar_t* path,
                 int32_t option) {
    EXPECT_EQ(s.previewMode, mode);
    // A null text leaves this helper only; the calling test goes on.
    ASSERT_NE(s.description, nullptr);
    EXPECT_STREQ(s.description, text);
    EXPECT_EQ(s.viewCenterY, mode * 10);
    EXPECT_STREQ(s.drawingPath, path);
    EXPECT_EQ(s.tag[63], static_cast<wchar_t>(mode));
    EXPECT_EQ(s.options[3], option);
}

// The outer guard saves state 1 and the inner one state 2. The inner end replaces 3 by 2, and the
// outer end replaces 4 by 1. The texts differ in length, so the old length cannot simply be
// reused.
TEST(HardPurgePreviewRestore, NestedGuardsRestoreWhatEachSaw) {
    KxDbGlobalsState& s = *KxDbGlobals::getDefaultGlobals()->previewState();
    setState(s, 1, L"first", L"/a.dxf", 11);
    {
        KxPreviewDbRestore outer;
        setState(s, 2, L"second", L"/b.dxf", 22);
        {
            KxPreviewDbRestore inner;
            setState(s, 3, L"third, and longer than the others", L"/c.dxf", 33);
        }
        expectState(s, 2, L"second", L"/b.dxf", 22);
        setState(s, 4, L"fourth", L"/d.dxf", 44);
    }
    expectState(s, 1, L"first", L"/a.dxf", 11);
}

TEST(HardPurgePreviewRestore, ApplicationGlobalsWinOverTheDefault) {
    KxDbGlobals own;
    kxdbSetApplicationGlobals(&own);
    setState(*own.previewState(), 5, L"app", L"/app.dxf", 55);
    {
        KxPreviewDbRestore guard;
        setState(*own.previewState(), 6, L"changed", L"/x.dxf", 66);
    }
    expectState(*own.previewState(), 5, L"app", L"/app.dxf", 55);
    // The globals are a local object, so they must be withdrawn before the test returns.
    kxdbSetApplicationGlobals(nullptr);
}
}  // namespace
