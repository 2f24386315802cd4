#pragma once
// Helpers the DXF reader and writer share.
#include <string>

#include "db/KxDbObject.h"

// The DXF name of an object: the raw object's own, else its class description's.
std::string kxdxfTypeName(const KxDbObject* obj);
// The name of a symbol table record (its group 2), UTF-8; empty when it has none.
std::string kxdxfRecordName(const KxDbObject* obj);
// Upper-cased UTF-8 for looking names up the way CAD compares them.
std::string kxdxfNameKey(std::string_view utf8);
// The name table of a TABLE's name ("LAYER" -> Layer, ...).
KxDbNameTable kxdxfNameTableOf(std::string_view tableName);
// The groups of an object kept raw that name a record, by its type (an unknown entity's layer...).
KxDbNameTable kxdxfRawNameRef(std::string_view type, int code, bool isEntity);
// True for the types that sit in blocks (entities).
bool kxdxfIsRawEntity(const KxDbObject* obj);
// Subclass markers that stand for another in some objects: an INSERT with columns and rows writes
// AcDbMInsertBlock in the place of AcDbBlockReference. The marker that `marker` stands for, or null.
const char* kxdxfMarkerAliasOf(std::string_view marker);
// Where an object keeps the text of a section's marker that the file wrote otherwise (a kept 100
// group of that section, in this place of its fields).
constexpr uint16_t kxdxfMarkerAsReadSlot = 0xFFFE;
// The alias written for `marker` by objects that were read with it.
const char* kxdxfAliasForMarker(std::string_view marker);
// True for the dictionary types (their group 3 entries are names of the host's own).
bool kxdxfIsDictionaryType(std::string_view type);
// How many threads a read or a save may use (see kxdxfSetThreads): 1 for none besides the caller's.
unsigned kxdxfThreads();
