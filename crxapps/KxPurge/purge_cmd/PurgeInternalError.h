#pragma once
// A broken invariant of the host database inside the purge command: the host's fatal report,
// which does not return. `line` names the place.
#include "ed/KxEdAbort.h"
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

[[noreturn]] inline void purgeInternalError(PurgeInternalErrorLine line, Kxen::ErrorStatus es) {
    kxrx_abort_file_line(PURGE_CMD_SOURCE_PATH, static_cast<int>(line), kxenErrorStatusText(es));
}
