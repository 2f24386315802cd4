#pragma once
// Symbol-table utilities of the purge commands: display names of the tables' record kinds and
// the font records of shape files. A namespace, so that other rooms may add their own utilities
// to it in their own headers.
#include "db/KxDbObject.h"

class KxDbDatabase;
class KxDbTextStyleTableRecord;

namespace SymUtil {
// The symbol tables by kind (the same numbering as KxDbNameTable).
enum symEnumType : int {
    kNone = 0,
    kBlockTable = 1,
    kLayerTable = 2,
    kLinetypeTable = 3,
    kTextStyleTable = 4,
    kDimStyleTable = 5,
    kRegAppTable = 6,
    kUcsTable = 7,
    kViewTable = 8,
    kViewportTable = 9,
};

// The display name of a table's records ("block", "layers", ...) from the host's core messages.
// `capitalized` upper-cases the first letter; `english` gives the English form instead of the
// current language's; "" for kNone and unknown kinds.
KXHOST_API KxString tableTypeName(symEnumType type, bool capitalized, bool english, bool plural);

// Opens for read the font record that loads the shape file `fileName` in db: an unnamed text-style
// record that is a shape file of that name (file names compare without regard to case). Named
// styles are never taken: they are purged, or kept, as styles of their own. eKeyNotFound when there
// is none, eNoDatabase for a null database, eInvalidInput for an empty name.
KXHOST_API Kxen::ErrorStatus openFontByFilename(const wchar_t* fileName, KxDbTextStyleTableRecord*& font,
                                                KxDbDatabase* db);
}  // namespace SymUtil
