#pragma once
// What KxDbDatabase::eraseEmptyObjects takes for empty: flag 1, lines, arcs, circles and
// polylines of no length; flag 2, texts, multiline texts and attribute definitions that show no
// character (attributes belong to their block references and stay).
#include <string_view>

#include "rx/KxExport.h"

class KxDbEntity;

KXHOST_API bool kxdbIsEmptyObject(const KxDbEntity* entity, int flags);

// Whether a text shows a character; `formatted` reads multiline-text codes (fonts, heights,
// paragraph breaks, braces), which show nothing themselves.
KXHOST_API bool kxdbHasVisibleText(std::wstring_view text, bool formatted);
