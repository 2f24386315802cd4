#pragma once
// Visual styles as the purge lists see them.
#include "db/KxDbObjectId.h"
#include "rx/KxenStatus.h"

class KxDbDatabase;

class KXHOST_API KxVSUtil {
  public:
    // The visual styles of db, in dictionary order; `ids` is replaced.
    static Kxen::ErrorStatus getVSList(KxDbObjectIdArray& ids, KxDbDatabase* db);
    // The name of a visual style (its dictionary key). `localized` is accepted for compatibility:
    // visual-style names are stored as they are shown.
    static Kxen::ErrorStatus getVSNameById(KxString& name, KxDbObjectId id, bool localized);
    // Yes-or-no queries: eIsInUse (20066) for yes, eOk for no, another status when the style
    // cannot be read.
    // In use: something other than its dictionary refers to it.
    static Kxen::ErrorStatus isVSInUse(KxDbObjectId id);
    // One of the standard visual styles every drawing carries.
    static Kxen::ErrorStatus isKxenDefault(KxDbObjectId id);
    // The same queries by name, looked up in db's visual-style dictionary without regard to case
    // (null db: the working database). eNoDatabase without a database, eKeyNotFound for a name the
    // dictionary does not hold.
    static Kxen::ErrorStatus isVSInUse(const KxString& name, KxDbDatabase* db);
    static Kxen::ErrorStatus isKxenDefault(const KxString& name, KxDbDatabase* db);

  private:
    static Kxen::ErrorStatus findVSByName(const KxString& name, KxDbDatabase* db, KxDbObjectId& id);
};
