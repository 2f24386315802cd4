#pragma once
// The layouts of the working drawing and which one is current.
#include "db/KxDbObjectId.h"
#include "rx/KxenStatus.h"

class KxDbDatabase;

class KXHOST_API KxEdLayoutManager {
  public:
    // The block of the current layout of `db` (null: the working database); null without one.
    KxDbObjectId getActiveLayoutBTRId(KxDbDatabase* db = nullptr) const;
    // The name of the current layout; empty without a drawing.
    KxString findActiveLayout(KxDbDatabase* db = nullptr) const;
    // Makes the layout of that name (case-insensitive) current. eNoDatabase without a drawing,
    // eKeyNotFound when the drawing has no such layout.
    Kxen::ErrorStatus setCurrentLayout(const wchar_t* layoutName, KxDbDatabase* db = nullptr);
    // How often the current layout changed (tests).
    int layoutSwitchCount() const;
};

KXHOST_API KxEdLayoutManager* kxedLayoutManager();
