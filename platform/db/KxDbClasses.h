#pragma once
// Registration of the database classes and the mapping between them and DXF type names.
#include "db/KxDbDxfTag.h"
#include "rx/KxRxObject.h"

class KxDbObject;

// Registers every database class (done at library load; calling it again does nothing).
KXHOST_API void kxdbRegisterClasses();

// The class to create for an entity or object of DXF type `fileDxfName` as a file names it, or
// null for types the host does not model. `tags`, the object's groups, tells apart the types
// that stand for several classes: POLYLINE (flag 8: 3D polyline), VERTEX (flag 32: 3D vertex) and
// TABLE (its 2 group names the table). Names the database spells differently from files
// (ACDBDETAILVIEWSTYLE, ...) are mapped.
KXHOST_API KxRxClass* kxdbClassForDxf(const wchar_t* fileDxfName, const KxDbDxfTags* tags = nullptr);

// The DXF type under which `obj` is written (its description's name).
KXHOST_API const wchar_t* kxdbFileDxfName(const KxDbObject* obj);
