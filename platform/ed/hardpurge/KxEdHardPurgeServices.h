#pragma once
// Host services of the hard purge and its developer commands: the DGN data objects of a drawing and
// a one-line description of any object.
#include <set>

#include "db/KxDbObjectId.h"
#include "rx/KxString.h"
#include "rx/KxenStatus.h"

class KxDbDatabase;

// The DGN linetype data objects of a database (the live entries of its DGN linetype dictionary);
// `ids` is replaced. eNoDatabase for a null database; eOk (empty) when the drawing has none.
KXHOST_API Kxen::ErrorStatus kxedGetDgnDataIds(KxDbDatabase* db, std::set<KxDbObjectId>& ids);

// One line about an object: its class, its handle in parentheses and, when it has one, its name
// in quotes: `KxDbLayerTableRecord(1F) "Walls"`. withOwner adds " in " and the owner's handle;
// withState adds " erased" for an erased object. "<null>" for a null id, "<unloaded>" for an id
// without an object.
KXHOST_API KxString kxdbiGetObjDumpStr(KxDbObjectId id, bool withOwner, bool withState);
