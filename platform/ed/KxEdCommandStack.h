#pragma once
#include <memory>
#include <vector>

#include "rx/KxRxObject.h"

class KxRxResourceInstance;
class KxEdUIContext;

// A command handler: no arguments, no result; it reads its answers through the input functions.
using KxRxFunctionPtr = void (*)();

// Command flag bits. The values are passed as modules give them; the host reads only these.
namespace KxEd {
enum CommandFlags : int {
    kModal = 0x0,
    kTransparent = 0x1,
    kUsePickSet = 0x2,
    kRedraw = 0x4,
    kNoHistory = 0x100000,
    kUndefined = 0x200000,  // registered, but not found by name: dialog forms run by the hybrid helper
    kInProgress = 0x400000,
    kDocReadLock = 0x2000000,
    kSession = 0x20000000,
};
}

// One registered command.
class KXHOST_API KxEdCommand : public KxRxObject {
    KX_RX_DECLARE_MEMBERS(KxEdCommand)
  public:
    const KxString& groupName() const { return m_group; }
    const KxString& globalName() const { return m_global; }
    const KxString& localName() const { return m_local; }
    int commandFlags() const { return m_flags; }
    KxRxFunctionPtr functionAddr() const { return m_function; }
    KxEdUIContext* uiContext() const { return m_uiContext; }
    int functionCode() const { return m_functionCode; }
    const KxRxResourceInstance* resourceInstance() const { return m_resources.get(); }

  private:
    friend class KxEdCommandStack;
    KxString m_group, m_global, m_local;
    int m_flags = 0;
    KxRxFunctionPtr m_function = nullptr;
    KxEdUIContext* m_uiContext = nullptr;
    int m_functionCode = -1;
    std::shared_ptr<KxRxResourceInstance> m_resources;
};

// The registered commands, in groups. Registered in kxrxSysRegistry() under
// "KXEN_REGISTERED_COMMANDS". Names are matched case-insensitively; the group added last is
// searched first; commands flagged kUndefined are left out of the name lookups.
class KXHOST_API KxEdCommandStack : public KxRxObject {
    KX_RX_DECLARE_MEMBERS(KxEdCommandStack)
  public:
    KxEdCommandStack();
    ~KxEdCommandStack() override;

    // eDuplicateKey when the group already has the global name, eInvalidInput for an empty global
    // name or a null handler. The local name defaults to the global one when empty.
    virtual Kxen::ErrorStatus addCommand(const wchar_t* cmdGroupName, const wchar_t* cmdGlobalName,
                                         const wchar_t* cmdLocalName, int commandFlags,
                                         KxRxFunctionPtr functionAddr, KxEdUIContext* UIContext, int fcode,
                                         const KxRxResourceInstance& resourceHandle, KxEdCommand** cmdPtrRet);

    // eKeyNotFound when there is no such group or command.
    virtual Kxen::ErrorStatus removeCmd(const wchar_t* cmdGroupName, const wchar_t* cmdGlobalName);
    virtual Kxen::ErrorStatus removeGroup(const wchar_t* groupName);

    virtual KxEdCommand* lookupGlobalCmd(const wchar_t* globalName) const;
    virtual KxEdCommand* lookupLocalCmd(const wchar_t* localName) const;
    // As typed at the command prompt: "_NAME" is a global name; otherwise the local names first,
    // then the global ones.
    virtual KxEdCommand* lookupCmd(const wchar_t* typedName) const;

    // The commands of one group in the order they were added (empty for an unknown group).
    std::vector<const KxEdCommand*> commandsOfGroup(const wchar_t* groupName) const;
    std::vector<KxString> groupNames() const;

  private:
    struct Group {
        KxString name;
        std::vector<std::unique_ptr<KxEdCommand>> commands;
    };
    std::vector<Group> m_groups;  // in the order they were created
};

// The command stack of the system registry (created and registered on first use).
KXHOST_API KxEdCommandStack* kxedCommandStack();
