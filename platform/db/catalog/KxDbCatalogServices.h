#pragma once
// Host services of the purge dialog's lists and of object naming: reserved names, the symbol
// utilities, object sizes and the proxy entities of a drawing.
#include <cstddef>

#include "db/KxDbObjectId.h"
#include "rx/KxString.h"
#include "rx/KxenStatus.h"

class KxDbDatabase;

// Reserved names of the drawing (kind: 0 ByLayer, 1 ByBlock, 2 None, 3 Continuous, 4 Standard,
// 5 Normal, 6 DefPoints, 11 Global). `localized` gives the form of the current language, from the
// host's core messages; otherwise the English form that drawings store. "" for other kinds.
KXHOST_API KxString kxdbGetReservedString(int kind, bool localized);
// Whether `name` is the reserved name of that kind, in either form, without regard to case.
KXHOST_API bool kxdbIsReservedString(const wchar_t* name, int kind);

// Name rules of the symbol tables and the standard blocks of a drawing.
class KXHOST_API KxDbSymbolUtilities {
  public:
    class KXHOST_API Services {
      public:
        virtual ~Services() = default;
        // Linetype names that stand for no linetype of their own (case-insensitive).
        virtual bool isLinetypeByBlockName(const wchar_t* name) const;
        virtual bool isLinetypeByLayerName(const wchar_t* name) const;
        virtual bool isLinetypeContinuousName(const wchar_t* name) const;
        // The layers every drawing has: "0" and "DEFPOINTS" (case-insensitive).
        virtual bool isLayerZeroName(const wchar_t* name) const;
        virtual bool isLayerDefpointsName(const wchar_t* name) const;
        // The model- and paper-space blocks of a database (null for a null database).
        virtual KxDbObjectId blockModelSpaceId(const KxDbDatabase* db) const;
        virtual KxDbObjectId blockPaperSpaceId(const KxDbDatabase* db) const;
    };
    // The services in the version the purge lists were written against.
    static const Services* servicesPtr106();
};

// Rough memory an object takes in its database, in bytes (0 for ids without an object).
KXHOST_API size_t kxdbGetObjectSize(KxDbObjectId id);

// The proxy entities of a database, live ones only, in creation order; `ids` is replaced.
KXHOST_API Kxen::ErrorStatus kxdbGetProxyEntities(KxDbDatabase* db, KxDbObjectIdArray& ids);
