#pragma once
// Entity names and entity-data lists: objects seen as result-buffer lists of DXF groups.
//
// An entity name (kx_name) names one object of one database: [0] its handle, [1] the database.
// A name stays valid while its database lives, also after the object was erased (kxdbEntDel
// restores it); a name of a destroyed database converts to nothing.
//
// kxdbEntGet lists, in this order: -1 the entity name, 0 the DXF type, 330 the owner, 5 the
// handle, then each subclass section of the class's DXF description: 100 its marker and its
// fields as the DXF writer sees them (a field holding its default is left out unless the class
// always writes it). Angles are in radians, points are one element (10 x y z), pointers are
// entity names, references written by name (layer 8, linetype 6, block 2, ...) are the names.
// An entity that owns sub-entities (polyline vertices, block attributes) carries (66 . 1) after
// its last marker; a sequence end carries (-2 . <its owner>) last. Extended data follows only on
// request (kxdbEntGetX): -3, then per application 1001 and its groups (1005 as handle text).
#include <cstdint>
#include <initializer_list>

#include "db/KxDbObjectId.h"
#include "db/KxResBuf.h"
#include "rx/KxenStatus.h"

class KxDbObject;

// ---- Entity names ----
KXHOST_API Kxen::ErrorStatus kxdbGetAdsName(kx_name name, KxDbObjectId id);
// The id an entity name stands for; eNullObjectId for the nil name, eInvalidInput for a name
// that names nothing (unknown or destroyed database, unknown handle).
KXHOST_API Kxen::ErrorStatus kxdbGetObjectId(KxDbObjectId& id, const kx_name name);
KXHOST_API bool kxdbNameNil(const kx_name name);
KXHOST_API void kxdbNameClear(kx_name name);
KXHOST_API void kxdbNameSet(const kx_name from, kx_name to);
KXHOST_API bool kxdbNameEqual(const kx_name a, const kx_name b);

// ---- Entity-data lists ----
// The entity's data list (see above), or null when the name names no object. Erased objects are
// listed too (a deleted entity can be looked at before it is restored). Release with kxutRelRb.
KXHOST_API KxResBuf* kxdbEntGet(const kx_name ent);
// The same with the extended data of the applications named in `apps` (RTSTR elements, "*" for
// every application, names compared without case).
KXHOST_API KxResBuf* kxdbEntGetX(const kx_name ent, const KxResBuf* apps);

// The entity after `ent` (the nil name: the first entity of the working database), skipping
// erased ones: model space and then the paper-space layouts, an entity's sub-entities (vertices or
// attributes, then their sequence end) right after it. Inside a block definition the walk stays
// in that block. RTNORM, or RTERROR at the end and for a name that names no entity.
KXHOST_API int kxdbEntNext(const kx_name ent, kx_name result);

// Erases an entity, or restores it when it is erased. Sub-entities (vertices, attributes, sequence
// ends) go with their entity and are refused here. RTNORM or RTERROR.
KXHOST_API int kxdbEntDel(const kx_name ent);

// Writes the groups of a data list (found by its -1 entity name) back into the entity: each group
// sets the field of its code in the section of the 100 marker before it. Identity and structure
// groups (-1, 0, 5, 330, 100, 66, -2) and repeated or structured groups are not changed. Nothing
// is changed when a value cannot be taken (an unknown layer name, a pointer that names nothing).
// RTNORM or RTERROR.
KXHOST_API int kxdbEntMod(const KxResBuf* list);

// The extended data of `obj` as a list (1001 and the groups of each application, or of the one
// named by appName when it is not null), or null when it has none. Release with kxutRelRb.
KXHOST_API KxResBuf* kxdbGetXData(const KxDbObject* obj, const wchar_t* appName = nullptr);

// ---- Building and reading result-buffer lists ----
// Replaces the text of a string buffer with a copy of `text`.
KXHOST_API void kxutRbSetString(KxResBuf* rb, const wchar_t* text);
KXHOST_API void kxutRbSetBinary(KxResBuf* rb, const void* data, int32_t length);

// One element of kxutBuildList; the member that the code's value kind uses is read.
struct KxResBufItem {
    int restype;
    double x = 0, y = 0, z = 0;  // Real: x; Point: x y z
    int64_t i = 0;               // Short, Long, Long64
    const wchar_t* text = nullptr;
    int64_t name[2] = {0, 0};

    static KxResBufItem str(int code, const wchar_t* t) { return {code, 0, 0, 0, 0, t}; }
    static KxResBufItem real(int code, double v) { return {code, v}; }
    static KxResBufItem point(int code, double px, double py, double pz) { return {code, px, py, pz}; }
    static KxResBufItem integer(int code, int64_t v) { return {code, 0, 0, 0, v}; }
    static KxResBufItem ename(int code, const kx_name n) { return {code, 0, 0, 0, 0, nullptr, {n[0], n[1]}}; }
};
KXHOST_API KxResBuf* kxutBuildList(std::initializer_list<KxResBufItem> items);
// The first element of `list` with that type, or null.
KXHOST_API const KxResBuf* kxutFindRb(const KxResBuf* list, int restype);
