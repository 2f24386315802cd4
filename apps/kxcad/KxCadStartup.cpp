#include "KxCadStartup.h"

#include "KxCadCommands.h"
#include "ed/KxApDocManager.h"
#include "ed/KxCipUtil.h"
#include "ed/KxEdOutput.h"
#include "ed/KxSettings.h"
#include "rx/KxRxDynamicLinker.h"

bool kxcadStartServices(const KxCadOptions& options, std::string& error) {
    if (options.settingsDir) kxedSetSettingsDir(*options.settingsDir);
    if (options.usageLog) {
        KxString why;
        if (!kxedSetUsageLog(*options.usageLog, why)) {
            error = why.toUtf8();
            return false;
        }
    }
    return true;
}

void kxcadStopServices() {
    KxString ignored;
    kxedSetUsageLog("", ignored);
}

void kxcadEndSession() {
    kxrxDynamicLinker()->unloadAll();
    kxcadRemoveHostCommands();
    kxDocManagerPtr()->closeAll();
    kxcadStopServices();
    kxedFlushOutput();
}
