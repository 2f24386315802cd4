#pragma once
// Editor services that the purge commands call around the erasure of named objects.
#include "rx/KxenStatus.h"

class KxDbObject;

// Erases the entities of a block definition that is open for write, so that nothing drawn in it
// keeps other objects in use. Other records are left alone (eOk). eNotOpenForWrite when the block
// is not open for write; the first failing erase otherwise (the rest are still erased).
KXHOST_API Kxen::ErrorStatus kxediEraseBTRContents(KxDbObject* record);

// Forgets the name of the block inserted last ("INSNAME"), whose block is being purged.
KXHOST_API void kxediReSetLastInsertBlockName();

// Drops the editor's cached multiline style before a style is erased. The host keeps no such
// cache; the count is there for tests.
KXHOST_API void closeCachedMLStyle();
KXHOST_API int kxedCachedMLStyleCloseCount();

// Empties the set that OOPS would restore: after a purge, erased records must not come back
// through it. The count of calls is there for tests.
KXHOST_API void ClearOopsSSet();
KXHOST_API int kxedOopsSetClearCount();

// Regenerates every view of the current drawing; kxedRegenCount tells how often that happened.
KXHOST_API void regenall();
KXHOST_API int kxedRegenCount();
