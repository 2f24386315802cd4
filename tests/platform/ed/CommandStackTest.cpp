/*
 * Exercises a command stack: commands are registered under a group, found by a typed name and
 * removed by the group. The fixture owns a stack of its own for each test, and its helper fixes
 * the less interesting arguments so that the tests vary the group, the names and the function. Two
 * empty handlers serve by their addresses, which tell which registration a lookup returned. The
 * last test leaves the fixture and reaches the shared stack through the system registry.
 */
#include <gtest/gtest.h>

#include "ed/KxEdCommandStack.h"
#include "rx/KxRxDictionary.h"
#include "rx/KxRxResourceInstance.h"

namespace {
void handlerA() {}
void handlerB() {}

class CommandStackTest : public ::testing::Test {
  protected:
    // The results are ignored: a test may never have added LATER, or may have removed TESTGROUP
    // itself, and removeGroup then answers eKeyNotFound.
    void TearDown() override {
        stack.removeGroup(L"TESTGROUP");
        stack.removeGroup(L"LATER");
    }
    // Registers with flags 0, function code -1 and no pointer for the created command; tests that
    // need one of these call addCommand directly.
    Kxen::ErrorStatus add(const wchar_t* group, const wchar_t* global, const wchar_t* local,
                          KxRxFunctionPtr fn) {
        return stack.addCommand(group, global, local, 0, fn, nullptr, -1, KxRxResourceInstance::empty(),
                                nullptr);
    }
    KxEdCommandStack stack;
};

TEST_F(CommandStackTest, FindsByGlobalLocalAndUnderscoreNamesIgnoringCase) {
    ASSERT_EQ(add(L"TESTGROUP", L"-PURGE", L"-BEREINIG", &handlerA), Kxen::eOk);
    // A leading underscore asks for the global name only. The rest must match whole: PURGE does
    // not find -PURGE, because the hyphen belongs to the name.
    struct Case {
        const wchar_t* typed;
        bool found;
    } cases[] = {
        {L"-PURGE", true},    {L"-purge", true},    {L"_-PURGE", true},     {L"_-purge", true},
        {L"-BEREINIG", true}, {L"-bereinig", true}, {L"_-BEREINIG", false},  // a local name is never global
        {L"PURGE", false},    {L"", false},         {L"_", false},
    };
    for (const Case& c : cases) {
        KxEdCommand* cmd = stack.lookupCmd(c.typed);
        EXPECT_EQ(cmd != nullptr, c.found) << kxutWideToUtf8(c.typed);
        // A failed EXPECT_EQ does not end the test, and several cases expect null, so the pointer
        // is checked before use.
        if (cmd) {
            EXPECT_EQ(cmd->functionAddr(), &handlerA);
        }
    }
    EXPECT_NE(stack.lookupGlobalCmd(L"-purge"), nullptr);
    EXPECT_EQ(stack.lookupGlobalCmd(L"-BEREINIG"), nullptr);
    EXPECT_NE(stack.lookupLocalCmd(L"-Bereinig"), nullptr);
}

TEST_F(CommandStackTest, KeepsEverythingTheCallerPassed) {
    KxEdCommand* made = nullptr;
    // Flags and function code differ from the helper's 0 and -1, so an argument lost on the way
    // would show.
    ASSERT_EQ(stack.addCommand(L"TESTGROUP", L"ONE", L"EINS", 0x22000000, &handlerA, nullptr, 7,
                               KxRxResourceInstance::empty(), &made),
              Kxen::eOk);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->groupName(), L"TESTGROUP");
    EXPECT_EQ(made->globalName(), L"ONE");
    EXPECT_EQ(made->localName(), L"EINS");
    EXPECT_EQ(made->commandFlags(), 0x22000000);
    EXPECT_EQ(made->functionCode(), 7);
    // An empty local name (a text the table lacked) leaves the command reachable by its global name.
    ASSERT_EQ(add(L"TESTGROUP", L"TWO", L"", &handlerB), Kxen::eOk);
    EXPECT_EQ(stack.lookupCmd(L"two")->functionAddr(), &handlerB);
}

TEST_F(CommandStackTest, RejectsDuplicatesAndRemovesWholeGroups) {
    ASSERT_EQ(add(L"TESTGROUP", L"ONE", L"ONE", &handlerA), Kxen::eOk);
    // Group and global name differ from the first command only in case, and the local name is new:
    // the global name alone makes a duplicate.
    EXPECT_EQ(add(L"testgroup", L"one", L"x", &handlerB), Kxen::eDuplicateKey);
    EXPECT_EQ(add(L"TESTGROUP", L"", L"x", &handlerB), Kxen::eInvalidInput);
    EXPECT_EQ(add(L"TESTGROUP", L"THREE", L"x", nullptr), Kxen::eInvalidInput);
    ASSERT_EQ(add(L"TESTGROUP", L"TWO", L"TWO", &handlerA), Kxen::eOk);
    // ONE and TWO are counted; the three refused calls left nothing in the group.
    ASSERT_EQ(stack.commandsOfGroup(L"TESTGROUP").size(), 2u);

    EXPECT_EQ(stack.removeGroup(L"TESTGROUP"), Kxen::eOk);
    EXPECT_EQ(stack.lookupCmd(L"ONE"), nullptr);
    EXPECT_EQ(stack.lookupCmd(L"TWO"), nullptr);
    EXPECT_EQ(stack.removeGroup(L"TESTGROUP"), Kxen::eKeyNotFound);
}

TEST_F(CommandStackTest, TheGroupAddedLastWins) {
    ASSERT_EQ(add(L"TESTGROUP", L"SAME", L"SAME", &handlerA), Kxen::eOk);
    // The same name in another group is no duplicate.
    ASSERT_EQ(add(L"LATER", L"SAME", L"SAME", &handlerB), Kxen::eOk);
    EXPECT_EQ(stack.lookupCmd(L"SAME")->functionAddr(), &handlerB);
    // The earlier command was only hidden, not replaced, so removing the later group brings it
    // back.
    stack.removeGroup(L"LATER");
    EXPECT_EQ(stack.lookupCmd(L"SAME")->functionAddr(), &handlerA);
}

// A dialog module registers its dialog form of PURGE later than the purge module's PURGE; typing
// PURGE must still reach the purge module, while the group listing still shows the dialog form.
TEST_F(CommandStackTest, UndefinedCommandsAreNotFoundByName) {
    ASSERT_EQ(add(L"TESTGROUP", L"SAME", L"SAME", &handlerA), Kxen::eOk);
    // LATER is added last and would win by that order; only the flag makes the lookup pass on to
    // handlerA.
    ASSERT_EQ(stack.addCommand(L"LATER", L"SAME", L"GLEICH", KxEd::kUndefined, &handlerB, nullptr, -1,
                               KxRxResourceInstance::empty(), nullptr),
              Kxen::eOk);
    for (const wchar_t* typed : {L"SAME", L"_SAME", L"same"}) {
        ASSERT_NE(stack.lookupCmd(typed), nullptr);
        EXPECT_EQ(stack.lookupCmd(typed)->functionAddr(), &handlerA) << kxutWideToUtf8(typed);
    }
    EXPECT_EQ(stack.lookupLocalCmd(L"GLEICH"), nullptr);
    ASSERT_EQ(stack.commandsOfGroup(L"LATER").size(), 1u);
    EXPECT_EQ(stack.commandsOfGroup(L"LATER")[0]->functionAddr(), &handlerB);
}

TEST(CommandStackRegistry, TheSystemRegistryHoldsTheStack) {
    KxEdCommandStack* stack = kxedCommandStack();
    KxRxObject* registered = kxrxSysRegistry()->at(L"KXEN_REGISTERED_COMMANDS");
    EXPECT_EQ(registered, stack);
    ASSERT_NE(registered, nullptr);
    EXPECT_TRUE(registered->isA()->isDerivedFrom(KxEdCommandStack::desc()));
}
}  // namespace
