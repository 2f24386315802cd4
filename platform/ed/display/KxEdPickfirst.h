#pragma once
// The pick-first selection as callers expect it: a copy of their set, held by the host, so that
// they free their own set right after (kxedSSSetFirst keeps the caller's set itself, which freeing
// would clear).
#include <vector>

#include "db/KxDbObjectId.h"
#include "db/KxResBuf.h"

// Makes a copy of the RTPICKS set the pick-first selection (null clears it); the previous copy is
// freed. RTNORM, RTERROR for a buffer that names no live set.
KXHOST_API int kxedSSSetFirstCopy(const KxResBuf* pickSet, const KxResBuf* gripSet);
// The members of the pick-first selection (empty when there is none).
KXHOST_API std::vector<KxDbObjectId> kxedPickfirstIds();
