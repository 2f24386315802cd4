#pragma once
// The purge filter: which of a set of candidate objects nothing needs any more.
//
// A candidate C is kept back (not purgeable) when some reference to it counts:
//  - the database header refers to it (the current layer, linetype, styles, ...);
//  - or a live object X refers to it by a hard pointer, or by ownership when X is not C's owner.
//    Soft pointers (persistent reactors, 330/1005 groups) name an object without needing it and
//    do not count; nor does the owner's ownership of C.
// X is live when neither X nor any object that owns it (directly or further up) is erased, so the
// entities of an erased block no longer count. References from inside C itself (C, its
// extension dictionary, its sub-entities, the entities of a block C) do not count either.
// References from other candidates count: a layer used only in a block definition stays until
// the block was erased, which is why nested purge repeats its passes.
#include <cstdint>
#include <vector>

#include "db/KxDbDatabase.h"

// keep[i] is set to 1 for each ids[i] that is a live object of db and that no counting reference
// holds, 0 for the others (null, erased and unloaded ids included). eNoDatabase for a null
// database, eWrongDatabase (keep untouched) when an id belongs to another database.
KXHOST_API Kxen::ErrorStatus kxdbFilterPurgeable(KxDbDatabase* db, const KxDbObjectIdArray& ids,
                                                 std::vector<uint8_t>& keep);
