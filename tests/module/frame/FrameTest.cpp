/*
 * Drives the module's entry point with load, unload and unrelated messages and checks what each
 * leaves in the host: commands, protocol extensions, module slots and the initializer table. The
 * fixture puts a recording command stack into the system registry before a load, so the module's
 * calls are both logged and carried out, and restores the former stack afterwards. Message 1 loads
 * and message 2 unloads; the fixture remembers a successful load and unloads by itself when a test
 * ends early. The initializer test goes through the dynamic linker and the host's own stack
 * instead.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "KxTestSupport.h"
#include "db/KxDbSymbolTableRecord.h"
#include "dependents/KxDependentObjectsProperties.h"
#include "ed/KxEdCommandStack.h"
#include "frame/KxCrxInitializers.h"
#include "frame/KxPurgeEntry.h"
#include "frame/KxPurgeModuleSlots.h"
#include "frame/KxPurgeResources.h"
#include "overkill/OverkillCommand.h"
#include "purge_cmd/PurgeCommands.h"
#include "rx/KxRxDictionary.h"
#include "rx/KxRxDynamicLinker.h"

namespace {
// A command stack that records what the module asks of it.
class RecordingStack : public KxEdCommandStack {
  public:
    // One addCommand call as it arrived. The resource instance and the out pointer are kept only
    // as yes or no, so neither is used after the call returns.
    struct Added {
        KxString group, global, local;
        int flags;
        KxRxFunctionPtr handler;
        KxEdUIContext* ui;
        int fcode;
        bool resourcesLoaded;
        bool wantsCommand;
    };
    Kxen::ErrorStatus addCommand(const wchar_t* group, const wchar_t* global, const wchar_t* local, int flags,
                                 KxRxFunctionPtr handler, KxEdUIContext* ui, int fcode,
                                 const KxRxResourceInstance& res, KxEdCommand** out) override {
        // The braces fill Added by position, so this order must follow the order of its fields.
        added.push_back({group, global, local, flags, handler, ui, fcode, res.isLoaded(), out != nullptr});
        // The base class still registers the command, so lookupCmd and commandsOfGroup also work
        // on the recording stack.
        return KxEdCommandStack::addCommand(group, global, local, flags, handler, ui, fcode, res, out);
    }
    Kxen::ErrorStatus removeGroup(const wchar_t* group) override {
        removed.push_back(group);
        // Read before the group goes: a failed class lookup at this moment shows that the module
        // had already unregistered its extension classes. After several removals the flag tells
        // about the last one.
        extensionsGoneAtRemoval = kxrxFindKxRxClass(L"KxDependentObjectsProperties_PE") == nullptr;
        return KxEdCommandStack::removeGroup(group);
    }
    std::vector<Added> added;
    std::vector<KxString> removed;
    bool extensionsGoneAtRemoval = false;
};

class FrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The former stack must be read before the next line replaces the entry with a member of
        // this fixture, which dies with the test.
        real = kxedCommandStack();
        kxrxSysRegistry()->atPut(KXRX_COMMAND_STACK_KEY, &stack);
        kxrxDynamicLinker();  // the module hands its packet to the linker while it loads
    }
    void TearDown() override {
        // The unload has to run while the recording stack is still registered, because the
        // module's commands were added to that one.
        if (loaded) kxrxEntryPoint(2, nullptr);
        kxrxSysRegistry()->atPut(KXRX_COMMAND_STACK_KEY, real);
    }
    int load() {
        int rc = kxrxEntryPoint(1, nullptr);
        // A load that fails leaves this false, so TearDown sends no unload for it.
        loaded = rc == 0;
        return rc;
    }
    void unload() {
        EXPECT_EQ(kxrxEntryPoint(2, nullptr), 0);
        // Cleared even if the unload returned an error, so that TearDown does not send message 2 a
        // second time.
        loaded = false;
    }
    // The key class exists only while the module is loaded, so without it the answer is null and
    // no class is queried.
    static KxRxObject* extensionOf(KxRxClass* cls) {
        KxRxClass* key = KxDependentObjectsProperties_PE::desc();
        return key ? cls->queryX(key) : nullptr;
    }

    RecordingStack stack;
    KxRxObject* real = nullptr;
    bool loaded = false;
};

TEST_F(FrameTest, LoadRegistersTheThreeCommandsInOrder) {
    ASSERT_EQ(load(), 0);
    // Opened apart from the module's own loader, so the local names are compared with the table
    // itself.
    KxRxResourceInstance texts(L"KxPurgeRes.dll");
    struct Expected {
        const wchar_t* global;
        unsigned int localId;
        int flags;
        KxRxFunctionPtr handler;
    } expected[] = {{L"-OVERKILL", 62371, 0x2, &overkill_commandLine},
                    {L"PURGE", 62415, 0x22000000, &purge_launcher},
                    {L"-PURGE", 62416, 0x22000000, &purge_commandLine}};
    // The loop below indexes three entries, so a wrong count has to end the test here.
    ASSERT_EQ(stack.added.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const auto& a = stack.added[i];
        EXPECT_EQ(a.group, L"OVERKILL");
        EXPECT_EQ(a.global, expected[i].global);
        // Two failed lookups would both be empty and compare equal, so an empty name is ruled out
        // first.
        EXPECT_FALSE(a.local.empty());
        EXPECT_EQ(a.local, texts.loadString(expected[i].localId));
        EXPECT_EQ(a.flags, expected[i].flags);
        EXPECT_EQ(a.handler, expected[i].handler);
        EXPECT_EQ(a.ui, nullptr);
        EXPECT_EQ(a.fcode, -1);
        EXPECT_FALSE(a.resourcesLoaded);  // the host's empty resource instance
        EXPECT_FALSE(a.wantsCommand);
    }
    EXPECT_NE(stack.lookupCmd(L"_-PURGE"), nullptr);
    EXPECT_NE(kxPurgeModuleSlots().overkillSettings, nullptr);
    EXPECT_NE(
        KxDependentObjectsProperties_KxDbLayerTableRecord_PE::cast(extensionOf(KxDbLayerTableRecord::desc())),
        nullptr);
    // isA gives the exact class, whereas the cast above would also accept a derived one.
    EXPECT_EQ(extensionOf(KxDbLayerTableRecord::desc())->isA(),
              KxDependentObjectsProperties_KxDbLayerTableRecord_PE::desc());
    EXPECT_EQ(extensionOf(KxDbBlockTableRecord::desc())->isA(),
              KxDependentObjectsProperties_KxDbBlockTableRecord_PE::desc());
    EXPECT_EQ(extensionOf(KxDbLinetypeTableRecord::desc())->isA(),  // through the hierarchy
              KxDependentObjectsProperties_KxDbObject_PE::desc());
}

// The order can only be seen from inside removeGroup, so the recording stack notes it there and
// the test reads the flag afterwards.
TEST_F(FrameTest, UnloadRemovesExtensionsBeforeTheGroupAndClearsEverySlot) {
    ASSERT_EQ(load(), 0);
    unload();
    ASSERT_EQ(stack.removed.size(), 1u);
    EXPECT_EQ(stack.removed[0], L"OVERKILL");
    EXPECT_TRUE(stack.extensionsGoneAtRemoval);
    EXPECT_TRUE(stack.commandsOfGroup(L"OVERKILL").empty());
    const KxPurgeModuleSlots& slots = kxPurgeModuleSlots();
    EXPECT_EQ(slots.overkillSettings, nullptr);
    EXPECT_EQ(slots.graphCaches.object, nullptr);
    EXPECT_EQ(slots.dependencyGroupsCaches.object, nullptr);
    EXPECT_EQ(KxDependentObjectsProperties_PE::desc(), nullptr);
    EXPECT_EQ(kxrxFindKxRxClass(L"KxDependentObjectsProperties_KxDbObject_PE"), nullptr);

    // A second load starts clean.
    stack.added.clear();
    ASSERT_EQ(load(), 0);
    EXPECT_EQ(stack.added.size(), 3u);
    // The log holds the second load's three calls, and three commands in the group show that none
    // of the first load's were left behind.
    EXPECT_EQ(stack.commandsOfGroup(L"OVERKILL").size(), 3u);
    EXPECT_NE(extensionOf(KxDbObject::desc()), nullptr);
}

// The count is static because the object itself is gone when the test looks at it.
struct Counted {
    static int destroyed;
    virtual ~Counted() { ++destroyed; }
};
int Counted::destroyed = 0;

TEST(FrameSlots, ASlotDestroysItsObjectOnceThroughTheCreatorsDeleter) {
    KxPurgeSlot<Counted> slot;
    slot.reset();  // empty: nothing to do
    slot.set(new Counted, [](Counted* p) { delete p; });
    // Zeroed after the object is in the slot, so only what the two resets destroy is counted.
    Counted::destroyed = 0;
    slot.reset();
    // The first reset must have cleared the pointer, or this one would delete the same object
    // again.
    slot.reset();
    EXPECT_EQ(Counted::destroyed, 1);
    EXPECT_EQ(slot.object, nullptr);
}

// The module opens its text table once, so the missing table is tried in a fresh process.
TEST(FrameWithoutTexts, LoadReturns3AndRegistersNothing) {
    // The threadsafe style runs the test binary anew for the child, which therefore starts without
    // a text table; a plain fork would inherit one opened by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child gives its whole verdict in the exit code: 0 only if the load returned 3 and no
    // command, slot or class is there. A return of 3 with a class left over exits with 1 and
    // fails.
    EXPECT_EXIT(
        {
            kxrxSetLanguage(L"zz");  // a language without tables
            int rc = kxrxEntryPoint(1, nullptr);
            bool clean = kxedCommandStack()->commandsOfGroup(L"OVERKILL").empty() &&
                         kxPurgeModuleSlots().overkillSettings == nullptr &&
                         kxrxFindKxRxClass(L"KxDependentObjectsProperties_PE") == nullptr;
            std::exit(rc == 3 && clean ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// No load is sent here, so the messages reach an unloaded module and TearDown has nothing to
// unload.
TEST_F(FrameTest, OtherMessagesDoNothing) {
    for (int msg : {0, 3, 4, 99, -1}) EXPECT_EQ(kxrxEntryPoint(msg, nullptr), 0);
    EXPECT_TRUE(stack.added.empty());
    EXPECT_TRUE(stack.removed.empty());
    EXPECT_EQ(kxPurgeModuleSlots().overkillSettings, nullptr);
}

// The first call gets 0x190000 and uses that answer up, so the same call right after it gets
// something else. A load makes the answer available again, it outlasts the unload, and 12345 gets
// it just as the real version number does.
TEST_F(FrameTest, TheFirstHandshakeAfterEachLoadGivesTheInterfaceVersion) {
    ASSERT_EQ(kxrxGetApiVersion(kKxRxApiVersion), 0x190000u);
    EXPECT_NE(kxrxGetApiVersion(kKxRxApiVersion), 0x190000u);
    ASSERT_EQ(load(), 0);
    unload();
    EXPECT_EQ(kxrxGetApiVersion(12345), 0x190000u);
}

// The known id shows that the table is open; without that, an empty answer for id 1 would prove
// nothing.
TEST(FrameResources, MissingStringsAreEmpty) {
    EXPECT_FALSE(loadKxPurgeResourceString(62371).empty());
    EXPECT_TRUE(loadKxPurgeResourceString(1).empty());
}

// Uses up the one-time work of both functions for the whole process: after this test the
// initializer no longer loads the module.
TEST(FrameInitializers, TheTableHoldsTheInitializerAndTheFinalizer) {
    const auto* table = kxcrxInitializerTable();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->size(), 2u);
    EXPECT_EQ((*table)[0].listName, L"KestrumCrxInitializers");
    EXPECT_EQ((*table)[0].function, &kxPurgeModuleInitializer);
    EXPECT_EQ((*table)[1].listName, L"KestrumCrxFinalizers");
    EXPECT_EQ((*table)[1].function, &kxPurgeModuleFinalizer);

    // The initializer registers and loads the module once, the finalizer unloads it once.
    KxRxDynamicLinker* linker = kxrxDynamicLinker();
    kxPurgeModuleInitializer();
    kxPurgeModuleInitializer();
    EXPECT_TRUE(linker->isApplicationLoaded(L"KxPurge.crx"));
    EXPECT_EQ(kxedCommandStack()->commandsOfGroup(L"OVERKILL").size(), 3u);
    kxPurgeModuleFinalizer();
    EXPECT_FALSE(linker->isApplicationLoaded(L"KxPurge.crx"));
    EXPECT_TRUE(kxedCommandStack()->commandsOfGroup(L"OVERKILL").empty());
    kxPurgeModuleInitializer();  // later calls do nothing
    EXPECT_FALSE(linker->isApplicationLoaded(L"KxPurge.crx"));
}
}  // namespace
