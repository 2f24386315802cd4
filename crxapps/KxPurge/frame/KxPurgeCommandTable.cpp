/*
 * Connects the module with the host: registers the commands with their local names, creates the
 * overkill settings and adds the hard purge extensions, and takes all of it back on unload. The
 * module's entry function calls the two functions on load and unload.
 */
#include "dependents/KxDependentObjectsProperties.h"
#include "ed/KxEdCommandStack.h"
#include "frame/KxPurgeEntry.h"
#include "frame/KxPurgeModuleSlots.h"
#include "frame/KxPurgeResources.h"
#include "frame/KxPurgeTextIds.h"
#include "overkill/COverkillSettings.h"
#include "overkill/OverkillCommand.h"
#include "purge_cmd/PurgeCommands.h"
#include "rx/KxRxDictionary.h"

namespace {
// The purge commands are in this group too, so removing the one group drops every row of the
// table.
constexpr const wchar_t* kGroup = L"OVERKILL";

struct CommandRow {
    const wchar_t* globalName;
    unsigned int localNameId;
    int flags;
    KxRxFunctionPtr handler;
};

const CommandRow kCommands[] = {
    {L"-OVERKILL", kxpurge::text::kOverkillCommandName, 0x2, &overkill_commandLine},
    {L"PURGE", kxpurge::text::kPurgeDialogCommandName, 0x22000000, &purge_launcher},
    {L"-PURGE", kxpurge::text::kPurgeCommandName, 0x22000000, &purge_commandLine},
};

// Looked up afresh at every use: the host may replace it.
KxEdCommandStack* commandStack() {
    return KxEdCommandStack::cast(kxrxSysRegistry()->at(KXRX_COMMAND_STACK_KEY));
}
}  // namespace

// Returns false before anything is registered if the resources aren't loaded; the entry function
// then answers 3. A missing command stack only skips the commands and still gives true.
bool kxPurgeRegisterCommands() {
    const KxRxResourceInstance& resources = kxPurgeResourceInstance();
    if (!resources.isLoaded()) return false;
    for (const CommandRow& row : kCommands) {
        KxEdCommandStack* stack = commandStack();
        KxString localName;
        resources.tryLoadString(row.localNameId, localName);
        if (stack)
            stack->addCommand(kGroup, row.globalName, localName.c_str(), row.flags, row.handler, nullptr, -1,
                              KxRxResourceInstance::empty(), nullptr);
    }
    KxPurgeModuleSlots& slots = kxPurgeModuleSlots();
    // Existing settings are kept, so a repeated call neither leaks nor resets them.
    if (!slots.overkillSettings) slots.overkillSettings = new COverkillSettings;
    KxDependentObjectsProperties::addKxDbObjectHardPurgePEs();
    return true;
}

void kxPurgeUnload() {
    KxDependentObjectsProperties::removeKxDbObjectHardPurgePEs();
    // The commands go before the settings are deleted, so that none can be started without them.
    if (KxEdCommandStack* stack = commandStack()) stack->removeGroup(kGroup);
    KxPurgeModuleSlots& slots = kxPurgeModuleSlots();
    delete slots.overkillSettings;  // writes the overkill options back
    // Cleared so that the next registration creates new settings.
    slots.overkillSettings = nullptr;
    slots.graphCaches.reset();
    slots.dependencyGroupsCaches.reset();
}
