#include "KxCadStartup.h"

#include "ed/KxCipUtil.h"
#include "ed/KxSettings.h"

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
