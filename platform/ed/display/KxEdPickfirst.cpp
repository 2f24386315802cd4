/*
 * Puts a copy of the caller's set in place as the pick-first selection and reads the members of
 * that selection back. The name of the copy is kept in one static shared by all callers, because
 * the copy has to outlive the call. A new copy is filled and installed before the previous one is
 * freed, so a failure on the way leaves the held one alone.
 */
#include "ed/display/KxEdPickfirst.h"

#include "ed/selection/KxEdSelectionSet.h"

namespace {
kx_name& heldCopy() {
    static kx_name ss = {0, 0};
    return ss;
}
void freeHeldCopy() {
    kx_name& held = heldCopy();
    if (held[0] != 0) kxedSSFree(held);
    // A zero name means nothing is held, so a second call does not free the same set again.
    held[0] = held[1] = 0;
}
}  // namespace

int kxedSSSetFirstCopy(const KxResBuf* pickSet, const KxResBuf* gripSet) {
    if (!pickSet) {
        freeHeldCopy();
        return kxedSSSetFirst(nullptr, gripSet);
    }
    if (pickSet->restype != RTPICKS) return RTERROR;
    const kx_name source = {pickSet->resval.rlname[0], pickSet->resval.rlname[1]};
    int32_t n = 0;
    if (kxedSSLength(source, &n) != RTNORM) return RTERROR;
    kx_name copy = {0, 0};
    if (kxedSSAdd(nullptr, nullptr, copy) != RTNORM) return RTERROR;
    for (int32_t i = 0; i < n; ++i) {
        KxDbObjectId id;
        // Members that cannot be read are skipped, so the copy may be shorter than the source.
        if (kxedSSIdAt(source, i, id) == RTNORM) kxedSSAddId(copy, id);
    }
    KxResBuf rb;
    rb.restype = RTPICKS;
    rb.resval.rlname[0] = copy[0];
    rb.resval.rlname[1] = copy[1];
    int rc = kxedSSSetFirst(&rb, gripSet);
    if (rc != RTNORM) {
        kxedSSFree(copy);
        return rc;
    }
    freeHeldCopy();
    heldCopy()[0] = copy[0];
    heldCopy()[1] = copy[1];
    return RTNORM;
}

std::vector<KxDbObjectId> kxedPickfirstIds() {
    std::vector<KxDbObjectId> ids;
    kx_name ss;
    int32_t n = 0;
    if (kxedSSGetFirst(ss) != RTNORM || kxedSSLength(ss, &n) != RTNORM) return ids;
    for (int32_t i = 0; i < n; ++i) {
        KxDbObjectId id;
        if (kxedSSIdAt(ss, i, id) == RTNORM) ids.push_back(id);
    }
    return ids;
}
