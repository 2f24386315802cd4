#pragma once
// Helpers the DXF reader and writer share.
#include <algorithm>
#include <future>
#include <string>
#include <vector>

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
// [0, count) cut into runs of at least `perRun` items, one a thread at most: element r of the
// result is what run(from, to) gave for the r-th run, the first run done on the caller's thread.
template <typename Result, typename Run>
std::vector<Result> kxdxfInRuns(size_t count, size_t perRun, Run&& run) {
    const size_t runs = std::max<size_t>(1, std::min<size_t>(kxdxfThreads(), count / perRun));
    std::vector<Result> results(runs);
    auto one = [&](size_t r) { results[r] = run(count * r / runs, count * (r + 1) / runs); };
    std::vector<std::future<void>> helpers;  // destroyed first: waits for the helpers on every path
    for (size_t r = 1; r < runs; ++r) helpers.push_back(std::async(std::launch::async, one, r));
    one(0);
    for (std::future<void>& h : helpers) h.get();
    return results;
}
