#pragma once
// The purge marker of a database: set by the purge commands before they purge or hand the
// drawing to the purge dialog, so that the host can tell that a purge has touched the drawing
// (a save, for one, may then reclaim the memory of the erased objects). It lives until the
// database is destroyed.
#include "rx/KxExport.h"

class KxDbDatabase;

KXHOST_API void kxdbSetPurgeMarker(KxDbDatabase* db);
// How many times the marker was set on db (0: never).
KXHOST_API int kxdbPurgeMarkerCount(const KxDbDatabase* db);
