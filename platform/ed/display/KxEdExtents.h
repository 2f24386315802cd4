#pragma once
// Extents of entities in world coordinates.
#include "db/KxDbObjectId.h"
#include "ge/KxDbExtents.h"
#include "rx/KxenStatus.h"

// The extents of one entity. The open status when it cannot be opened, eNotAnEntity for another
// object, eNotApplicable when it has no geometry.
KXHOST_API Kxen::ErrorStatus getEntityExtents(const KxDbObjectId& id, KxDbExtents& extents);
// The united extents of the entities that have any; eNotApplicable when none has.
KXHOST_API Kxen::ErrorStatus getEntitiesExtents(const KxDbObjectIdArray& ids, KxDbExtents& extents);
