/*
 * Orders purge candidates by name. sortPurgeCandidates opens each object once for its name, sorts
 * pairs of name and id, and writes the ids back into the same array. purgeNameLess compares two
 * ids directly and opens both on each call. Both take their names from getPurgeSortName and
 * compare them with nameLess.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "db/KxDbDictionary.h"
#include "db/KxDbStyles.h"
#include "db/KxDbSymbolTableRecord.h"
#include "purge_cmd/PurgeExecution.h"

namespace {
// Names sort without regard to case, then by their characters, so the order is total.
bool nameLess(const KxString& a, const KxString& b) {
    int c = kxutCompareNoCase(a, b);
    return c != 0 ? c < 0 : a < b;
}
}  // namespace

// The result refers to the caller's `name`, so it lives only as long as that string. An object of
// another kind gives an empty name.
const KxString& getPurgeSortName(const KxDbObject* object, KxString& name) {
    name.clear();
    if (auto* rec = KxDbSymbolTableRecord::cast(object)) {
        name = rec->name();
    } else if (auto* mline = KxDbMlineStyle::cast(object)) {
        name = mline->name();
    } else if (auto* material = KxDbMaterial::cast(object)) {
        name = material->name();
    } else if (KxDbNamedStyle::cast(object) || KxDbPlaceHolder::cast(object) ||
               KxDbVisualStyle::cast(object)) {
        // Table, multileader, detail and section view styles, plot styles and visual styles are
        // known by their key in their dictionary.
        KxDbObjectPointer<KxDbDictionary> dict(object->ownerId(), KxDb::kForRead);
        if (dict) dict->nameAt(object->objectId(), name);
    }
    return name;
}

bool purgeNameLess(KxDbObjectId a, KxDbObjectId b) {
    KxDbObjectPointer<KxDbObject> first(a, KxDb::kForRead);
    if (!first) return false;
    KxDbObjectPointer<KxDbObject> second(b, KxDb::kForRead);
    if (!second) return false;
    KxString na, nb;
    return nameLess(getPurgeSortName(first.object(), na), getPurgeSortName(second.object(), nb));
}

void sortPurgeCandidates(KxDbObjectIdArray& ids) {
    std::vector<std::pair<KxString, KxDbObjectId>> keyed;
    keyed.reserve(static_cast<size_t>(ids.length()));
    for (KxDbObjectId id : ids) {
        KxString name;
        KxDbObjectPointer<KxDbObject> obj(id, KxDb::kForRead);
        // An id that does not open keeps its place in the list under an empty name, so it sorts to
        // the front and the array keeps its length.
        if (obj) getPurgeSortName(obj.object(), name);
        keyed.emplace_back(std::move(name), id);
    }
    // Stable, so candidates with equal names stay in the order they were collected in.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& x, const auto& y) { return nameLess(x.first, y.first); });
    for (int i = 0; i < ids.length(); ++i) ids[i] = keyed[static_cast<size_t>(i)].second;
}
