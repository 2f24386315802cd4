#pragma once
// A broken invariant of the host database inside the purge command. It ends the command, not the
// process: the error unwinds to the command handler, which puts the drawing back as it was before
// the command and reports the place and the reason (see purgeCommandGuarded). It never leaves the
// module.
#include "rx/KxString.h"
#include "rx/KxenStatus.h"

#define PURGE_CMD_SOURCE_PATH L"components/global/src/crxapps/KxPurge/purge_cmd"

enum PurgeInternalErrorLine : int {
    kPurgeErrorOpenSymbolTable = 457,
    kPurgeErrorCloseSymbolTable = 459,
    kPurgeErrorOpenDictionary = 480,
    kPurgeErrorCloseDictionary = 483,
    kPurgeErrorReopenDictionary = 560,
    kPurgeErrorDictionaryKey = 561,
    kPurgeErrorCloseNamingDictionary = 562,
    kPurgeErrorCloseCandidate = 628,
};

// What unwinds from the place of the error to the command handler.
struct PurgeInternalError {
    PurgeInternalErrorLine line;
    Kxen::ErrorStatus status;
    // "components/.../purge_cmd:457: eNullObjectId"
    KxString message() const;
};

[[noreturn]] void purgeInternalError(PurgeInternalErrorLine line, Kxen::ErrorStatus es);

// Whether the host call at `line` failed: its status is not eOk, or a test made that place fail
// (then `es` becomes the status the test chose).
bool purgeFails(PurgeInternalErrorLine line, Kxen::ErrorStatus& es);

// Reports the error at `line` when the host call there failed (nothing to clean up first).
inline void purgeCheck(PurgeInternalErrorLine line, Kxen::ErrorStatus es) {
    if (purgeFails(line, es)) purgeInternalError(line, es);
}

// For tests: every check at `line` fails with `es` until the fault is cleared. One place at a time.
void setPurgeFaultForTest(PurgeInternalErrorLine line, Kxen::ErrorStatus es);
void clearPurgeFaultForTest();
