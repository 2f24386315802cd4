/*
 * Turns a status code into the spelling of its enumerator, using a macro that writes each case and
 * its text from one name.
 */
#include "rx/KxenStatus.h"

const wchar_t* kxenErrorStatusText(Kxen::ErrorStatus es) {
    using namespace Kxen;
    switch (es) {
// The # operator takes the enumerator's name as a string and L## makes it wide, so text and case
// label cannot drift apart. The returned literals have static storage, and callers must not free
// them.
#define KX_CASE(x) \
    case x:        \
        return L## #x;
        KX_CASE(eOk)
        KX_CASE(eNotImplemented)
        KX_CASE(eNotApplicable)
        KX_CASE(eInvalidInput)
        KX_CASE(eAmbiguousInput)
        KX_CASE(eOutOfMemory)
        KX_CASE(eNotThatKindOfClass)
        KX_CASE(eWasOpenForWrite)
        KX_CASE(eWasOpenForRead)
        KX_CASE(eWasNotOpenForWrite)
        KX_CASE(eNotOpenForWrite)
        KX_CASE(eNotOpenForRead)
        KX_CASE(eNotInDatabase)
        KX_CASE(eAlreadyInDb)
        KX_CASE(eWrongDatabase)
        KX_CASE(eDuplicateKey)
        KX_CASE(eNullObjectId)
        KX_CASE(eInvalidKey)
        KX_CASE(eHandleInUse)
        KX_CASE(eCannotBeErasedByCaller)
        KX_CASE(eWasNotErased)
        KX_CASE(eInvalidOpenState)
        KX_CASE(eKeyNotFound)
        KX_CASE(eInvalidDxfCode)
        KX_CASE(eInvalidIndex)
        KX_CASE(eDuplicateRecordName)
        KX_CASE(eBadDxfSequence)
        KX_CASE(eFileNotFound)
        KX_CASE(eFileAccessErr)
        KX_CASE(eFilerError)
        KX_CASE(eLockViolation)
        KX_CASE(eUserBreak)
        KX_CASE(eNotAnEntity)
        KX_CASE(eNoDatabase)
        KX_CASE(eIsReferenced)
        KX_CASE(eWasErased)
        KX_CASE(eDegenerateGeometry)
        KX_CASE(eIsInUse)
#undef KX_CASE
    }
    // Reached for numbers without a case, such as 47 cast to ErrorStatus, so the result is never
    // null.
    return L"eUnknownStatus";
}
