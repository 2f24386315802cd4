#pragma once
// Orphaned data of a drawing. DGN linetype data: the components of linetypes imported from DGN
// files, kept as objects of the named-objects dictionary's "ACAD_DGNLINESTYLECOMP" dictionary.
// A component is in use while a live linetype reaches it: through the linetype's own references,
// through anything the linetype's extension dictionary holds, or through another component in use.
// The others are orphaned.
#include "rx/KxenStatus.h"

class KxDbDatabase;
class KxDbObject;

#define KXDB_DGN_LINESTYLE_DICTIONARY L"ACAD_DGNLINESTYLECOMP"

// Erases the orphaned DGN linetype components; returns how many were erased.
KXHOST_API int kxedPurgeOrphanDgnData(KxDbDatabase* db);

// Erases the orphaned history of 3D solids; returns how many objects were erased. The host keeps
// no solid history, so there is never any.
KXHOST_API int kxediPurgeOrphanedSolidHistory(KxDbDatabase* db);

// Erases the DGN linetype dictionary when it holds no live component any more.
KXHOST_API void kxediPurgeEmptyDgnDict(KxDbDatabase* db);

// Before `linetype` (a linetype record) is erased: erases the DGN components that only it uses.
KXHOST_API Kxen::ErrorStatus kxediPurgeDgnData(KxDbObject* linetype);
