#pragma once
#include "KxPurgeExport.h"

struct KxDbGlobalsState;

// Puts the host's preview state back as it was when the guard was made. Guards nest: each
// restores what it saw, in reverse order of construction.
class KXPURGE_API KxPreviewDbRestore {
  public:
    KxPreviewDbRestore();
    virtual ~KxPreviewDbRestore();
    KxPreviewDbRestore(const KxPreviewDbRestore&) = delete;
    KxPreviewDbRestore& operator=(const KxPreviewDbRestore&) = delete;

  private:
    KxDbGlobalsState* m_saved;
};
