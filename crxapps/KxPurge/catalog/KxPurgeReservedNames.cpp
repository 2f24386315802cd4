/*
 * Keeps the localized names in statics inside held(), which the fill writes and both readers
 * share. Kinds other than 0, 1 and 3 get one common blank string, so kind 2 yields an empty text.
 */
#include "catalog/KxPurgeReservedNames.h"

#include "db/catalog/KxDbCatalogServices.h"

namespace {
KxString& held(int kind) {
    static KxString byLayer, byBlock, continuous, none;
    switch (kind) {
        case 0:
            return byLayer;
        case 1:
            return byBlock;
        case 3:
            return continuous;
        default:
            none.clear();
            return none;
    }
}
}  // namespace

void kxpurge::fillLocalizedReservedNames() {
    for (int kind : {0, 1, 3})
        if (held(kind).length() == 0) held(kind) = kxdbGetReservedString(kind, true);
}

const KxString& kxpurge::localizedReservedName(int kind) {
    return held(kind);
}

void getGlobalString(KxString& byLayer, KxString& byBlock, KxString& continuous) {
    kxpurge::fillLocalizedReservedNames();
    KxString* outs[] = {&byLayer, &byBlock, &continuous};
    const int kinds[] = {0, 1, 3};
    // An output that is itself the held string already has the right text and is skipped.
    for (int i = 0; i < 3; ++i)
        if (outs[i] != &held(kinds[i])) *outs[i] = held(kinds[i]);
}
