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

// The reference kind of a DXF pointer group: 340-349, 390-399 and 480/481 hard pointers,
// 350-359 soft and 360-369 hard ownership, the others (320-339, 1005) soft pointers.
inline KxDbIdRefType kxdbRefTypeOfPointerCode(int code) {
    if (code >= 340 && code <= 349) return kHardPointerRef;
    if (code >= 350 && code <= 359) return kSoftOwnershipRef;
    if (code >= 360 && code <= 369) return kHardOwnershipRef;
    if (code >= 390 && code <= 399) return kHardPointerRef;
    if (code == 480 || code == 481) return kHardPointerRef;
    return kSoftPointerRef;
}

struct KxDbReference {
    KxDbObjectId id;
    KxDbIdRefType type;
};
using KxDbReferenceList = std::vector<KxDbReference>;
