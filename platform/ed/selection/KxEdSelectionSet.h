#pragma once
#include <cstdint>

#include "db/KxDbObjectId.h"
#include "db/KxResBuf.h"

// Selection sets. A set is named by a kx_name, as entities are; the host keeps its members (no
// member twice, in the order they were added) until the set is freed. All calls return RTNORM on
// success, RTERROR for a name that is not a live set or an index out of range.

// Asks the user to select objects on the command line (see KxEdSelectPrompt.cpp for the answers it
// takes). `mode` is a string of option letters; ":L" refuses objects on locked layers. Points and
// filter are accepted for the interface and must be null here. RTNORM with a new set, RTCAN when
// cancelled, RTERROR when nothing was selected.
KXHOST_API int kxedSSGet(const wchar_t* mode, const void* pt1, const void* pt2, const KxResBuf* filter,
                         kx_name ss);
KXHOST_API int kxedSSLength(const kx_name ss, int32_t* length);
// The entity name of member `i`.
KXHOST_API int kxedSSName(const kx_name ss, int32_t i, kx_name entity);
// With no entity (null or a zero name): a new empty set in `result`. With no set: a new set that
// holds the entity. Otherwise adds the entity to the set, and `result` names the set.
KXHOST_API int kxedSSAdd(const kx_name entity, const kx_name ss, kx_name result);
KXHOST_API int kxedSSFree(const kx_name ss);
// Makes the set the current (pick-first) selection; null clears it. The second set is unused.
KXHOST_API int kxedSSSetFirst(const KxResBuf* pickSet, const KxResBuf* gripSet);
// The current pick-first selection set, RTERROR when there is none.
KXHOST_API int kxedSSGetFirst(kx_name ss);

// For the host and tests: the same operations on object ids.
KXHOST_API int kxedSSAddId(const kx_name ss, KxDbObjectId id);
KXHOST_API int kxedSSIdAt(const kx_name ss, int32_t i, KxDbObjectId& id);
// Sets alive at this moment (tests check that commands free theirs).
KXHOST_API int kxedSSLiveCount();
