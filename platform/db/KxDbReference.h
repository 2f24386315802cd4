#pragma once
#include <vector>

#include "db/KxDbObjectId.h"

// Kinds of reference between objects, as the relation graph reports them.
enum KxDbIdRefType : int {
    kSoftPointerRef = 0,
    kHardPointerRef = 1,
    kSoftOwnershipRef = 2,
    kHardOwnershipRef = 3,
};
// The value the relation graph and its users speak of for hard pointers.
constexpr int kHardPointerId = 80;
constexpr int kSoftPointerId = 64;
constexpr int kSoftOwnershipId = 32;
constexpr int kHardOwnershipId = 48;

// Graph edge type of a reference kind.
inline int kxdbRefTypeCode(KxDbIdRefType t) {
    switch (t) {
        case kSoftPointerRef:
            return kSoftPointerId;
        case kHardPointerRef:
            return kHardPointerId;
        case kSoftOwnershipRef:
            return kSoftOwnershipId;
        case kHardOwnershipRef:
            return kHardOwnershipId;
    }
    return kSoftPointerId;
}

struct KxDbReference {
    KxDbObjectId id;
    KxDbIdRefType type;
};
using KxDbReferenceList = std::vector<KxDbReference>;
