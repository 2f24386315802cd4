#pragma once
#include "rx/KxExport.h"

namespace Kxen {
// Status of every fallible host call. The numbers the module relies on are fixed here; the rest are
// ours. Only eOk (0) means success.
enum ErrorStatus : int {
    eOk = 0,
    eNotImplemented = 1,
    eNotApplicable = 2,
    eInvalidInput = 3,
    eAmbiguousInput = 4,
    eOutOfMemory = 5,
    eNotThatKindOfClass = 6,
    eWasOpenForWrite = 7,
    eWasOpenForRead = 8,
    eWasNotOpenForWrite = 9,
    eNotOpenForWrite = 10,
    eNotOpenForRead = 11,
    eNotInDatabase = 12,
    eAlreadyInDb = 13,
    eWrongDatabase = 14,
    eDuplicateKey = 15,
    eNullObjectId = 16,  // a container or object that the drawing simply does not have
    eInvalidKey = 17,
    eHandleInUse = 18,
    eCannotBeErasedByCaller = 19,
    eWasNotErased = 20,
    eInvalidOpenState = 21,
    eKeyNotFound = 22,  // a named entry that is not in its dictionary
    eInvalidDxfCode = 23,
    eInvalidIndex = 24,  // an index past the end of a list
    eDuplicateRecordName = 25,
    eBadDxfSequence = 26,
    eFileNotFound = 27,
    eFileAccessErr = 28,
    eFilerError = 29,
    eLockViolation = 30,
    eUserBreak = 31,
    eNotAnEntity = 32,
    eNoDatabase = 33,
    eIsReferenced = 34,
    eWasErased = 46,  // the object was erased
    eDegenerateGeometry = 153,  // a curve with no extent, whose parameters mean nothing
    eIsInUse = 20066,  // a yes answer to an "is it used / is it the default" query
};
}  // namespace Kxen

// A short English name of a status, as "eKeyNotFound".
KXHOST_API const wchar_t* kxenErrorStatusText(Kxen::ErrorStatus es);
