#pragma once
// The host's database globals: process-wide state that previews of the purge dialog change and
// put back. The state block is plain data except `description`, which owns its text (allocated and
// freed with kxutUpdString and kxutDelBuffer).
#include <cstdint>

#include "rx/KxExport.h"

struct KxDbGlobalsState {
    int64_t previewMode;
    wchar_t* description;  // owned
    int64_t previewDatabase;
    int64_t previewFlags;
    int64_t highlightColor;
    int64_t selectionCount;
    int64_t viewCenterX;
    int64_t viewCenterY;
    wchar_t drawingPath[505];
    wchar_t layoutName[505];
    wchar_t tag[64];
    int32_t options[4];
};

class KXHOST_API KxDbGlobals {
  public:
    KxDbGlobals();
    virtual ~KxDbGlobals();
    KxDbGlobals(const KxDbGlobals&) = delete;
    KxDbGlobals& operator=(const KxDbGlobals&) = delete;

    // The state block of these globals (never null).
    virtual KxDbGlobalsState* previewState();

    // The host's own globals, used when the application holds none (created on first use).
    static KxDbGlobals* getDefaultGlobals();

  private:
    KxDbGlobalsState m_state{};
};

// The globals the host application holds (null: none; getDefaultGlobals() stands in). Not owned.
KXHOST_API KxDbGlobals* kxdbApplicationGlobals();
KXHOST_API void kxdbSetApplicationGlobals(KxDbGlobals* globals);

// Replaces *target's text with a copy of `source` (null source: *target becomes null). The old
// text is freed. eInvalidInput for a null target.
KXHOST_API int kxutUpdString(const wchar_t* source, wchar_t** target);
// Frees a text allocated by kxutUpdString (null is fine).
KXHOST_API void kxutDelBuffer(wchar_t* buffer);
