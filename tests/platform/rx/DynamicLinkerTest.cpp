/*
 * Checks how the dynamic linker loads, reports and unloads modules: the module file KxPurge.crx,
 * files that cannot be loaded, and an entry function registered by the test program itself. For
 * the module file it follows what a load leaves in the process, such as the OVERKILL commands and
 * the symbol addresses, and requires an unload to take these back. Linker and command stack are
 * shared by the whole process, so a test that loads a module also unloads it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "KxTestSupport.h"
#include "ed/KxEdCommandStack.h"
#include "rx/KxRxDictionary.h"
#include "rx/KxRxDynamicLinker.h"
#include "rx/KxRxResourceInstance.h"

namespace {
int g_messages[3] = {};
void* g_packet = nullptr;
// Plays the entry point of a module and counts messages by number: 1 arrives on loading, 2 on
// unloading. On 1 it uses the packet it was given to unlock itself and to register as MDI aware,
// which the test then asks the linker about. The range check keeps other numbers from writing
// outside the three counters.
int linkedEntry(int msg, void* pkt) {
    if (msg >= 0 && msg < 3) ++g_messages[msg];
    g_packet = pkt;
    if (msg == 1) {
        kxrxDynamicLinker()->unlockApplication(pkt);
        kxrxDynamicLinker()->registerAppMDIAware(pkt);
    }
    return 0;
}

class DynamicLinkerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        module = kxtest::binDir() + "/KxPurge.crx";
        // A skip in SetUp leaves out the test body, but googletest still calls TearDown, so that
        // must not depend on the module.
        if (!std::filesystem::exists(module)) GTEST_SKIP() << "KxPurge.crx not built";
    }
    void TearDown() override { kxrxSetLanguage(L"en"); }
    std::string module;
};

TEST_F(DynamicLinkerTest, LoadsAndUnloadsTheModuleFile) {
    KxRxDynamicLinker* linker = kxrxDynamicLinker();
    EXPECT_EQ(kxrxSysRegistry()->at(L"DynamicLinker"), linker);
    KxString name = KxString::fromUtf8(module);
    for (int round = 0; round < 2; ++round) {  // a second load starts clean
        ASSERT_TRUE(linker->loadModule(name.c_str())) << kxutWideToUtf8(linker->lastError());
        EXPECT_TRUE(linker->isApplicationLoaded(name.c_str()));
        EXPECT_FALSE(linker->isApplicationLocked(name.c_str()));  // the module unlocked itself
        EXPECT_TRUE(linker->isAppMDIAware(name.c_str()));
        EXPECT_EQ(kxedCommandStack()->commandsOfGroup(L"OVERKILL").size(), 3u);
        EXPECT_NE(linker->getSymbolAddress(name.c_str(), "kxrxEntryPoint"), nullptr);
        EXPECT_EQ(linker->getSymbolAddress(name.c_str(), "noSuchSymbol"), nullptr);
        EXPECT_TRUE(linker->loadModule(name.c_str()));  // loaded already: nothing happens
        EXPECT_EQ(kxedCommandStack()->commandsOfGroup(L"OVERKILL").size(), 3u);
        // Loads are not counted: after two successful calls to loadModule a single unload removes
        // the module and its commands.
        ASSERT_TRUE(linker->unloadModule(name.c_str()));
        EXPECT_FALSE(linker->isApplicationLoaded(name.c_str()));
        EXPECT_TRUE(kxedCommandStack()->commandsOfGroup(L"OVERKILL").empty());
    }
    EXPECT_FALSE(linker->unloadModule(name.c_str()));
    EXPECT_EQ(linker->getSymbolAddress(name.c_str(), "kxrxEntryPoint"), nullptr);  // not loaded
}

// The module keeps its text tables for as long as it is mapped, so the language without tables is
// tried in a fresh process.
TEST_F(DynamicLinkerTest, AModuleThatRefusesToLoadIsClosedAndReported) {
    // The "threadsafe" style runs the test program anew for the child, whereas a plain fork would
    // inherit a module mapped by an earlier test, along with its text tables.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    KxString name = KxString::fromUtf8(module);
    // Only the exit code comes back from the child, so the three findings are folded into one: 0
    // if all hold, otherwise 1.
    EXPECT_EXIT(
        {
            KxRxDynamicLinker* linker = kxrxDynamicLinker();
            kxrxSetLanguage(L"zz");  // no text tables: the module answers the load message with 3
            bool refused = !linker->loadModule(name.c_str());
            bool reported = linker->lastError().find(L"status 3") != KxString::npos;
            bool clean = !linker->isApplicationLoaded(name.c_str()) &&
                         kxedCommandStack()->commandsOfGroup(L"OVERKILL").empty();
            std::exit(refused && reported && clean ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(DynamicLinker, MissingFilesAndEntryPointsAreClearErrors) {
    KxRxDynamicLinker* linker = kxrxDynamicLinker();
    EXPECT_FALSE(linker->loadModule(L"NoSuchModule.crx"));
    EXPECT_NE(linker->lastError().find(L"NoSuchModule.crx"), KxString::npos);
    std::string host = kxtest::binDir() + "/libkxhost.so";  // a library without an entry point
    EXPECT_FALSE(linker->loadModule(KxString::fromUtf8(host).c_str()));
    EXPECT_NE(linker->lastError().find(L"kxrxEntryPoint"), KxString::npos);
}

TEST(DynamicLinker, RegisteredModulesAreLoadedThroughTheirEntryFunction) {
    KxRxDynamicLinker* linker = kxrxDynamicLinker();
    ASSERT_TRUE(linker->registerApp(KxRx::kLinkedApp, L"Linked.crx", L"Linked.crx", &linkedEntry));
    EXPECT_FALSE(linker->isApplicationLoaded(L"Linked.crx"));
    // The lower-case spelling finds the module registered as Linked.crx, so names are matched
    // without regard to case.
    ASSERT_TRUE(linker->loadModule(L"linked.crx"));
    EXPECT_TRUE(linker->loadModule(L"Linked.crx"));
    // The second load above reported success without sending the load message again.
    EXPECT_EQ(g_messages[1], 1);
    EXPECT_TRUE(linker->isAppMDIAware(L"Linked.crx"));
    EXPECT_TRUE(linker->unloadModule(L"Linked.crx"));
    EXPECT_EQ(g_messages[2], 1);
    EXPECT_FALSE(linker->unlockApplication(nullptr));
}
}  // namespace
