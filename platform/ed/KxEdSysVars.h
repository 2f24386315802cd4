#pragma once
#include "db/KxResBuf.h"

// System variables through result buffers. kxedGetVar fills `result` (RTSHORT, RTLONG, RTREAL or
// RTSTR; a string is allocated with malloc and belongs to the caller, who frees it with free or
// kxutRelRb). RTNORM, or RTERROR for an unknown name.
KXHOST_API int kxedGetVar(const wchar_t* name, KxResBuf* result);
// Sets a variable from a buffer of a fitting type. RTNORM; RTERROR for an unknown name; RTREJ for a
// value of the wrong type, outside the variable's range, or a read-only variable.
KXHOST_API int kxedSetVar(const wchar_t* name, const KxResBuf* value);
