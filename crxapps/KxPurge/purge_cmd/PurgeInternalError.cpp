/*
 * Turns a failed host call into an exception that carries its place and status, and lets a test
 * force such a failure. The forced fault is one function-local static, which purgeFails consults
 * on every check.
 */
#include "purge_cmd/PurgeInternalError.h"

namespace {
struct InjectedFault {
    int line = 0;
    Kxen::ErrorStatus status = Kxen::eOk;
};
InjectedFault& injected() {
    static InjectedFault fault;
    return fault;
}
}  // namespace

KxString PurgeInternalError::message() const {
    return KxString(PURGE_CMD_SOURCE_PATH) + L":" + std::to_wstring(static_cast<int>(line)) + L": " +
           kxenErrorStatusText(status);
}

void purgeInternalError(PurgeInternalErrorLine line, Kxen::ErrorStatus es) {
    throw PurgeInternalError{line, es};
}

bool purgeFails(PurgeInternalErrorLine line, Kxen::ErrorStatus& es) {
    const InjectedFault& fault = injected();
    // The chosen status replaces even a real failure at that place. A fault of eOk, the state
    // after a clear, matches no line.
    if (fault.status != Kxen::eOk && fault.line == static_cast<int>(line)) es = fault.status;
    return es != Kxen::eOk;
}

void setPurgeFaultForTest(PurgeInternalErrorLine line, Kxen::ErrorStatus es) {
    injected() = {static_cast<int>(line), es};
}

void clearPurgeFaultForTest() {
    injected() = {};
}
