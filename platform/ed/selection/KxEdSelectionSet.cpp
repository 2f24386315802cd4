/*
 * Holds the live selection sets in one process-wide table and hands out names made of a serial and
 * a fixed tag. Calls that take a set name look it up in that table, so a freed or foreign name is
 * an error and not a dangling pointer. The pick-first selection is kept as a serial, not as a copy
 * of the set. The table has no locking, so callers must not use it from several threads at once.
 */
#include "ed/selection/KxEdSelectionSet.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ed/selection/KxEdSelectionSetStore.h"

namespace {
// Second word of every set name, so that an entity name is never taken for a set.
constexpr int64_t kSetTag = 0x5353455431LL;

struct Store {
    // Each set is allocated on its own, so the pointer from kxedSSNewSet stays valid while other
    // sets are added, until its own set is freed.
    std::unordered_map<int64_t, std::unique_ptr<KxEdSelectionSetData>> sets;
    // Starts at 1 and only grows, so 0 can mean "none" and the name of a freed set does not come
    // to life again.
    int64_t nextSerial = 1;
    int64_t pickFirst = 0;  // serial of the pick-first set, 0 for none
};

Store& store() {
    static Store s;
    return s;
}

KxEdSelectionSetData* find(const kx_name ss) {
    if (!ss || ss[1] != kSetTag) return nullptr;
    auto it = store().sets.find(ss[0]);
    return it == store().sets.end() ? nullptr : it->second.get();
}
}  // namespace

bool KxEdSelectionSetData::add(KxDbObjectId id) {
    // `members` refuses duplicates and `order` keeps the sequence; both must change together.
    if (id.isNull() || !members.insert(id).second) return false;
    order.push_back(id);
    return true;
}

void kxedSSNewSet(kx_name ss, KxEdSelectionSetData*& data) {
    Store& s = store();
    int64_t serial = s.nextSerial++;
    auto set = std::make_unique<KxEdSelectionSetData>();
    data = set.get();
    s.sets.emplace(serial, std::move(set));
    ss[0] = serial;
    ss[1] = kSetTag;
}

int kxedSSLength(const kx_name ss, int32_t* length) {
    KxEdSelectionSetData* d = find(ss);
    if (!d || !length) return RTERROR;
    *length = static_cast<int32_t>(d->order.size());
    return RTNORM;
}

int kxedSSIdAt(const kx_name ss, int32_t i, KxDbObjectId& id) {
    KxEdSelectionSetData* d = find(ss);
    if (!d || i < 0 || static_cast<size_t>(i) >= d->order.size()) return RTERROR;
    id = d->order[static_cast<size_t>(i)];
    return RTNORM;
}

int kxedSSName(const kx_name ss, int32_t i, kx_name entity) {
    KxDbObjectId id;
    if (!entity || kxedSSIdAt(ss, i, id) != RTNORM) return RTERROR;
    kxedIdToName(id, entity);
    return RTNORM;
}

int kxedSSAddId(const kx_name ss, KxDbObjectId id) {
    KxEdSelectionSetData* d = find(ss);
    if (!d || id.isNull()) return RTERROR;
    // The result is ignored on purpose here: adding a present member still gives RTNORM.
    d->add(id);
    return RTNORM;
}

int kxedSSAdd(const kx_name entity, const kx_name ss, kx_name result) {
    if (!result) return RTERROR;
    bool noEntity = !entity || (entity[0] == 0 && entity[1] == 0);
    KxDbObjectId id;
    // Resolved before a set is created, so a bad entity name leaves no stray set behind.
    if (!noEntity && !kxedNameToId(entity, id)) return RTERROR;
    bool noSet = !ss || (ss[0] == 0 && ss[1] == 0);
    if (noSet || noEntity) {
        // A live set with no entity still yields a new empty set, but a stale set name is an
        // error.
        if (!noSet && !find(ss)) return RTERROR;
        KxEdSelectionSetData* d = nullptr;
        kx_name fresh;
        kxedSSNewSet(fresh, d);
        if (!noEntity) d->add(id);
        result[0] = fresh[0];
        result[1] = fresh[1];
        return RTNORM;
    }
    KxEdSelectionSetData* d = find(ss);
    if (!d) return RTERROR;
    d->add(id);
    result[0] = ss[0];
    result[1] = ss[1];
    return RTNORM;
}

int kxedSSFree(const kx_name ss) {
    if (!find(ss)) return RTERROR;
    // Cleared so that kxedSSGetFirst does not return the name of a freed set.
    if (store().pickFirst == ss[0]) store().pickFirst = 0;
    store().sets.erase(ss[0]);
    return RTNORM;
}

int kxedSSSetFirst(const KxResBuf* pickSet, const KxResBuf* gripSet) {
    if (!pickSet) {
        store().pickFirst = 0;
        return RTNORM;
    }
    if (pickSet->restype != RTPICKS) return RTERROR;
    kx_name ss = {pickSet->resval.rlname[0], pickSet->resval.rlname[1]};
    if (!find(ss)) return RTERROR;
    store().pickFirst = ss[0];
    return RTNORM;
}

int kxedSSGetFirst(kx_name ss) {
    if (!ss || store().pickFirst == 0) return RTERROR;
    ss[0] = store().pickFirst;
    ss[1] = kSetTag;
    return RTNORM;
}

int kxedSSLiveCount() {
    return static_cast<int>(store().sets.size());
}
