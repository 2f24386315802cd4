// Task dialogs answered from the command line.
#include <gtest/gtest.h>

#include "ed/KxEdCommandLine.h"
#include "ed/KxEdOutput.h"
#include "ed/display/NvHostTaskDialog.h"
#include "rx/KxRxResourceInstance.h"

namespace {
// The lines typed in turn, and the button number that showDialog has to return.
struct AnswerCase {
    std::vector<KxString> lines;
    int result;
};

TEST(TaskDialogTest, AnswersByNumberKeywordDefaultOrCancel) {
    // The buttons are 1001 Visible, 1002 Hidden and 2 Skip. A keyword may be shortened and its
    // case is ignored, an empty line takes the default 1001, and ^C gives 2 just as Skip does. In
    // the last row "7" and "bogus" match no button, so the dialog asks on until "hidden".
    const AnswerCase cases[] = {
        {{L"1001"}, 1001}, {{L"2"}, 2},   {{L"visible"}, 1001}, {{L"H"}, 1002},
        {{L"Skip"}, 2},    {{L""}, 1001}, {{L"^C"}, 2},         {{L"7", L"bogus", L"hidden"}, 1002},
    };
    for (const AnswerCase& tc : cases) {
        SCOPED_TRACE(tc.lines.front().toUtf8());
        NvHostTaskDialog dialog;
        ASSERT_TRUE(dialog.loadFromFile(KX_TASKDIALOGS_RESOURCE, L"KxPurge.SelectObjects_LayerNotVisible"));
        KxEdOutputCapture out;
        KxEdScriptedInput input(tc.lines);
        EXPECT_EQ(dialog.showDialog(nullptr), tc.result);
        // Proves that the dialog read all the lines, including the wrong answers.
        EXPECT_EQ(input.remaining(), 0u);
        EXPECT_NE(out.text().find(L"1001 Visible"), KxString::npos)
            << "the buttons are shown with their numbers";
    }
}

// The dialog speaks the session's language and is answered with that language's words.
TEST(TaskDialogTest, ShowsAndTakesTheWordsOfTheLanguage) {
    // The language is a setting of the whole process, so it is put back before the results are
    // checked.
    const KxString saved = kxrxLanguage();
    kxrxSetLanguage(L"de");
    NvHostTaskDialog dialog;
    ASSERT_TRUE(dialog.loadFromFile(KX_TASKDIALOGS_RESOURCE, L"KxPurge.SelectObjects_VPFrozen"));
    KxEdOutputCapture out;
    KxEdScriptedInput input({L"gefroren"});
    const int chosen = dialog.showDialog(nullptr);
    kxrxSetLanguage(saved.c_str());
    // Button numbers do not change with the language; only the words do.
    EXPECT_EQ(chosen, 1002);
    EXPECT_EQ(dialog.title(), L"Objekte w\u00e4hlen");
    EXPECT_NE(out.text().find(L"1001 Tauen"), KxString::npos) << out.text().toUtf8();
    EXPECT_NE(out.text().find(L"[Tauen/Gefroren/\u00dcberspringen] <Tauen>"), KxString::npos);
}

TEST(TaskDialogTest, OnlyKnownDialogsLoad) {
    NvHostTaskDialog dialog;
    EXPECT_TRUE(dialog.loadFromFile(KX_TASKDIALOGS_RESOURCE, L"KxPurge.SelectObjects_VPFrozen"));
    EXPECT_EQ(dialog.buttons().size(), 3u);
    EXPECT_FALSE(dialog.loadFromFile(KX_TASKDIALOGS_RESOURCE, L"KxPurge.NoSuchDialog"));
    EXPECT_FALSE(dialog.loadFromFile(L"/Other;component/Dialogs.xaml", L"KxPurge.SelectObjects_VPFrozen"));
    // The first load succeeded, but the failed ones after it leave no dialog to show, so the
    // result is -1 without any input being asked for.
    EXPECT_EQ(dialog.showDialog(nullptr), -1);
}
}  // namespace
