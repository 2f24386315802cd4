/*
 * Tests services that surround a command: the choice between its dialog and command-line form, the
 * current document and its locks, the progress meter, and the processor that reads command names
 * and runs them. Scripted input and captured output stand in for the terminal. Much of the state
 * is shared by the process, such as CMDDIA, the progress switch, the error hook and the command
 * stack, so a test sets what it depends on first.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "KxTestSupport.h"
#include "db/KxDbDatabase.h"
#include "db/KxDbHostApplicationServices.h"
#include "ed/KxApDocManager.h"
#include "ed/KxEdCommandLine.h"
#include "ed/KxEdCommandServices.h"
#include "ed/KxEdOutput.h"
#include "ed/KxEdProgressMeter.h"
#include "rx/KxRxResourceInstance.h"
#include "rx/KxRxVariablesDictionary.h"

namespace {
// The helper takes a plain function pointer, which cannot carry state, so runs are counted in a
// global.
int g_commandLineRuns = 0;
void commandLineForm() {
    ++g_commandLineRuns;
}

TEST(HybridCommand, RunsTheCommandLineFormWithoutTheDialogModule) {
    // A module name is valid only if it names a file beside the executable; a missing file, a path
    // through the parent folder and an empty name are refused.
    EXPECT_FALSE(kxediIsValidKXM(L"NoSuchDialog.kxm"));
    EXPECT_FALSE(kxediIsValidKXM(L"../libkxhost.so"));
    EXPECT_FALSE(kxediIsValidKXM(L""));
    EXPECT_TRUE(kxediIsValidKXM(L"libkxhost.so"));  // a file beside the executable

    ASSERT_EQ(KxRxVariablesDictionary::setInt16(L"CMDDIA", 1), Kxen::eOk);
    EXPECT_FALSE(Command::UseCommandLineUI());
    g_commandLineRuns = 0;
    // CMDDIA 1 asks for the dialog, but its module is missing, so the helper falls back to the
    // command-line form.
    Command::HybridCommandHelper(&commandLineForm, L"_PURGE", L"NoSuchDialog.kxm");
    EXPECT_EQ(g_commandLineRuns, 1);
    ASSERT_EQ(KxRxVariablesDictionary::setInt16(L"CMDDIA", 0), Kxen::eOk);
    EXPECT_TRUE(Command::UseCommandLineUI());
    // Here the module name is valid, yet CMDDIA 0 decides for the command-line form and the count
    // goes from 1 to 2.
    Command::HybridCommandHelper(&commandLineForm, L"_PURGE", L"libkxhost.so");
    EXPECT_EQ(g_commandLineRuns, 2);
}

TEST(Documents, TheCurrentDocumentHoldsTheWorkingDatabase) {
    KxApDocManager* mgr = kxDocManagerPtr();
    // The manager takes over the database. Adding the document also makes it current and its
    // database the working one; closing it below undoes both.
    KxApDocument* doc = mgr->addDocument(std::make_unique<KxDbDatabase>(true), L"a.dxf");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(mgr->curDocument(), doc);
    EXPECT_EQ(kxdbHostApplicationServices()->workingDatabase(), doc->database());
    {
        // Locks last as long as their scope and may nest: two objects give a count of 2, and the
        // end of the block releases both.
        KxAxDocLock lock;
        EXPECT_EQ(lock.lockStatus(), Kxen::eOk);
        KxAxDocLock nested;
        EXPECT_EQ(doc->myLockMode(), KxAp::kWrite);
        EXPECT_EQ(doc->lockCount(), 2);
    }
    EXPECT_EQ(doc->myLockMode(), KxAp::kNotLocked);
    mgr->disableDocumentActivation();
    EXPECT_FALSE(mgr->isDocumentActivationEnabled());
    mgr->enableDocumentActivation();
    EXPECT_TRUE(mgr->isDocumentActivationEnabled());
    mgr->closeDocument(doc);
    EXPECT_EQ(mgr->curDocument(), nullptr);
    EXPECT_EQ(kxdbHostApplicationServices()->workingDatabase(), nullptr);
    // With no document left there is nothing to lock, and the lock object tells this by its
    // status.
    KxAxDocLock none;
    EXPECT_EQ(none.lockStatus(), Kxen::eNoDatabase);
}

TEST(ProgressMeter, CountsUpToItsLimitAndDrawsNothingWithoutATerminal) {
    kxedSetProgressOutput(false);
    std::unique_ptr<KxDbHostApplicationProgressMeter> meter(kxedNewProgressMeter());
    meter->setLimit(3);
    meter->start(L"Purging");
    EXPECT_TRUE(meter->isRunning());
    // Five steps against a limit of 3 leave the position at 3.
    for (int i = 0; i < 5; ++i) meter->meterProgress();
    EXPECT_EQ(meter->position(), 3);
    meter->stop();
    EXPECT_FALSE(meter->isRunning());
    meter->meterProgress();
    EXPECT_EQ(meter->position(), 3);

    KxApProgressIndicatorHost host;
    KxApApp::setProgressIndicatorHost(&host);
    EXPECT_EQ(KxApApp::theApp()->getProgressIndicatorHost(), &host);
    // The host is a local object, so the registered pointer must be cleared before it goes out of
    // scope.
    KxApApp::setProgressIndicatorHost(nullptr);
}

TEST(ProgressMeter, OutputWrittenWhileTheBarStandsComesOutAboveItAtTheNextStep) {
    kxedSetProgressOutput(true);
    // The bar goes to stderr and the command's text to the output capture, so each can be checked
    // apart.
    testing::internal::CaptureStderr();
    {
        KxEdOutputCapture out;
        // No line break at the end: start() has to finish this line before it can draw the bar.
        kxutPrintf(L"Summary");
        std::unique_ptr<KxDbHostApplicationProgressMeter> meter(kxedNewProgressMeter());
        meter->setLimit(2);
        meter->start(L"Listing");
        EXPECT_EQ(out.text(), L"Summary\n") << "the bar starts a line of its own";
        kxutPrintf(L"\nLayer : A");
        EXPECT_EQ(out.text(), L"Summary\n") << "held while the bar stands";
        // A step lets the held text out and ends its line, so that the bar again has a line to
        // itself.
        meter->meterProgress();
        EXPECT_EQ(out.text(), L"Summary\nLayer : A\n");
        kxutPrintf(L"\nLayer : B");
        // Stopping also releases held text; otherwise Layer : B would be lost, as no further step
        // follows.
        meter->stop();
        EXPECT_EQ(out.text(), L"Summary\nLayer : A\nLayer : B\n");
        kxutPrintf(L"after");
        EXPECT_EQ(out.text(), L"Summary\nLayer : A\nLayer : B\nafter") << "a stopped meter holds nothing";

        // A meter left running gives way to a prompt.
        out.clear();
        meter->start(L"Listing");
        kxutPrintf(L"\nLayer : C");
        // The prompt needs the line the bar stands on, so the held text comes out first, then the
        // prompt with its echoed answer.
        KxEdScriptedInput in({L"x"});
        kxedReadReply(L"\nName: ");
        EXPECT_EQ(out.text(), L"\nLayer : C\nName: x\n");  // "after" still stood on its line
        meter.reset();
    }
    std::string err = testing::internal::GetCapturedStderr();
    kxedSetProgressOutput(false);
    EXPECT_NE(err.find("Listing ["), std::string::npos) << err;
    // The last four characters are the carriage return, the escape character, "[" and "K".
    EXPECT_EQ(err.substr(err.size() - 4), "\r\033[K") << "the bar is erased at the end";
}

std::vector<KxEdReply::Kind> g_replies;
// Asks two questions, so that the test can tell lines read as answers from lines read as command
// names.
void answerTwice() {
    g_replies.push_back(kxedReadReply(L"First: ").kind);
    g_replies.push_back(kxedReadReply(L"Second: ").kind);
}

TEST(CommandProcessor, LinesAreCommandsOrAnswersAndAnUnknownNameStops) {
    KxEdCommandStack* stack = kxedCommandStack();
    // The processor finds the command on the shared stack, so it is registered there and its group
    // removed at the end.
    ASSERT_EQ(stack->addCommand(L"PROCTEST", L"TWICE", L"ZWEIMAL", 0, &answerTwice, nullptr, -1,
                                KxRxResourceInstance::empty(), nullptr),
              Kxen::eOk);
    KxEdCommandProcessor& proc = KxEdCommandProcessor::instance();
    std::vector<KxString> errors;
    // The hook refers to the local vector and must be cleared before that goes out of scope.
    kxedSetErrorHook([&](const KxString& m) { errors.push_back(m); });
    {
        KxEdOutputCapture out;
        // The third line answers "Second:". The fourth, also blank, meets the command prompt,
        // where it is skipped and leaves no trace in the output.
        KxEdScriptedInput in({L"zweimal", L"x", L"", L"", L"_TWICE", L"y", L""});
        g_replies.clear();
        EXPECT_EQ(proc.run(), KxEdCommandProcessor::Result::kDone);
        EXPECT_EQ(g_replies, (std::vector<KxEdReply::Kind>{KxEdReply::kText, KxEdReply::kEmpty,
                                                           KxEdReply::kText, KxEdReply::kEmpty}));
        EXPECT_EQ(out.text(), L"Command: zweimal\nFirst: x\nSecond: \nCommand: _TWICE\nFirst: y\nSecond: \n");
    }
    {
        KxEdOutputCapture out;
        // The lines end while "Second:" waits: that prompt is cancelled, and the run then reports
        // the end of input.
        KxEdScriptedInput in({L"TWICE", L"x"});
        g_replies.clear();
        EXPECT_EQ(proc.run(), KxEdCommandProcessor::Result::kInputEnded);
        EXPECT_EQ(g_replies.back(), KxEdReply::kCancel);
        EXPECT_NE(out.text().find(L"Second: *Cancel*"), KxString::npos);
    }
    {
        KxEdOutputCapture out;
        KxEdScriptedInput in({L"NOPE", L"TWICE"});
        EXPECT_EQ(proc.run(), KxEdCommandProcessor::Result::kUnknownCommand);
        // TWICE was not read: an unknown name stops the run at once.
        EXPECT_EQ(in.remaining(), 1u);
    }
    kxedSetErrorHook(nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(L"NOPE"), KxString::npos);
    stack->removeGroup(L"PROCTEST");
}
}  // namespace
