/*
 * Brings the host services up from the command line options and takes them down again at the end
 * of a session. Starting sets the settings folder and usage log, and ending unwinds modules,
 * commands, documents and services in that order. The language choice stands apart, and the batch
 * cleaner calls it with default options.
 */
#include "KxCadStartup.h"

#include <cstdlib>

#include "KxCadCommands.h"
#include "KxCadTexts.h"
#include "ed/KxApDocManager.h"
#include "ed/KxCipUtil.h"
#include "ed/KxEdOutput.h"
#include "ed/KxSettings.h"
#include "rx/KxRxDynamicLinker.h"
#include "rx/KxRxResourceInstance.h"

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
    // Modules go first, while the host commands, the drawings and the usage log are still in place
    // for their unload code.
    kxrxDynamicLinker()->unloadAll();
    kxcadRemoveHostCommands();
#ifdef NDEBUG
    // The process ends next: the drawing's memory goes with it.
    kxDocManagerPtr()->abandonAll();
#else
    // Checked builds free every object, so that a leak or a fault in a destructor shows.
    kxDocManagerPtr()->closeAll();
#endif
    kxcadStopServices();
    kxedFlushOutput();
}

// The language is switched before it is checked, so after a false return the one without texts
// stays set until the caller picks another.
bool kxcadChooseLanguage(const KxCadOptions& options, std::string& error) {
    std::string language = options.language ? *options.language : "";
    if (language.empty()) {
        const char* env = std::getenv("KXCAD_LANG");
        // A KXCAD_LANG that is set but empty counts as unset.
        language = env && *env ? env : "en";
    }
    kxrxSetLanguage(KxString::fromUtf8(language).c_str());
    if (KxRxResourceInstance(L"core").isLoaded() || KxRxResourceInstance(L"KxPurgeRes.dll").isLoaded())
        return true;
    error = kxcadText(kCadNoTexts, language);
    return false;
}
