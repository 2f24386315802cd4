#pragma once
#include "KxPurgeExport.h"
#include "rx/KxString.h"

class KxDbPurgeCategory;

// Tells why an item of a purge list cannot be purged. `generic` asks for the kind's general text;
// `detail` is written only by the kinds that give hints (blocks and layers).
class KXPURGE_API IKxNonPurgeExplainer {
  public:
    virtual ~IKxNonPurgeExplainer() = default;
    virtual void obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic, int index, KxString& reason,
                                       KxString& detail) = 0;
};
