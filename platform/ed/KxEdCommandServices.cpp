#include "ed/KxEdCommandServices.h"

#include <filesystem>

#include "ed/KxEdCommandLine.h"
#include "rx/KxRxDynamicLinker.h"
#include "rx/KxRxVariablesDictionary.h"

bool Command::UseCommandLineUI() {
    return KxRxVariablesDictionary::getInt16(L"CMDDIA", 0) == 0;
}

bool kxediIsValidKXM(const wchar_t* kxmName) {
    if (!kxmName || !*kxmName) return false;
    std::wstring_view name(kxmName);
    if (name.find(L'/') != std::wstring_view::npos || name == L"." || name == L"..") return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(kxrxExecutableDir()) / kxutWideToUtf8(name),
                                            ec);
}

void Command::HybridCommandHelper(KxRxFunctionPtr commandLine, const wchar_t* globalName,
                                  const wchar_t* kxmName) {
    // A dialog command that hands back to the same helper must not loop.
    static bool s_running = false;
    KxRxFunctionPtr dialog = nullptr;
    if (!s_running && !UseCommandLineUI() && kxediIsValidKXM(kxmName) &&
        kxrxDynamicLinker()->loadModule(kxmName)) {
        // The dialog module registers its dialog forms in a group named after its file; only that
        // group is searched, so the command that called us is never taken for its own dialog.
        const wchar_t* name = globalName && globalName[0] == L'_' ? globalName + 1 : globalName;
        for (const KxEdCommand* cmd : kxedCommandStack()->commandsOfGroup(kxmName))
            if (name && kxutEqualNoCase(cmd->globalName(), name) && cmd->functionAddr() != commandLine)
                dialog = cmd->functionAddr();
    }
    KxRxFunctionPtr run = dialog ? dialog : commandLine;
    if (!run) return;
    s_running = true;
    run();
    s_running = false;
}
