#pragma once
// The purging that the command-line dialogue asks for: the special purges and the passes over
// the named-object types.
#include "db/KxDbObjectId.h"
#include "purge_cmd/PurgeTypes.h"

class KxDbDatabase;
class KxDbObject;
class KxDbPurgeFilterSession;

// How many candidates a pass sorts by name and announces one by one (the host preference, 1000
// when it is 0).
int purgeListingLimit();

// Zero-length geometry, empty texts and orphaned data, each when its option is set.
void runSpecialPurges(KxDbDatabase* db, const PurgeOptions& options, PurgeCounts& counts);

// One pass or, with `nested`, passes until one purges nothing. `pattern` null means every name.
void runPurgePasses(KxDbDatabase* db, unsigned int typeMask, const wchar_t* pattern, bool verify, bool nested,
                    bool purgeOrphanData, int listingLimit, PurgeCounts& counts);

// The candidates of a pass, unreferenced ones only and sorted by name when few enough. False
// when the host collected none (after printing what it reported). With a session (nested purge)
// the session answers for the collection and the reference filter together.
bool collectPurgeableIds(KxDbDatabase* db, unsigned int typeMask, const wchar_t* pattern, bool verify,
                         int listingLimit, KxDbObjectIdArray& ids, KxDbPurgeFilterSession* session = nullptr);

// Asks, announces and erases the candidates type by type. True when something was erased.
bool purgeCollectedIds(KxDbDatabase* db, unsigned int typeMask, bool verify, KxDbObjectIdArray& ids,
                       bool& abort, int listingLimit, PurgeCounts& counts);

// The name a candidate sorts by ("" for groups); `name` is replaced.
const KxString& getPurgeSortName(const KxDbObject* object, KxString& name);
bool purgeNameLess(KxDbObjectId a, KxDbObjectId b);
// Sorts the candidates with purgeNameLess (each name read once).
void sortPurgeCandidates(KxDbObjectIdArray& ids);
