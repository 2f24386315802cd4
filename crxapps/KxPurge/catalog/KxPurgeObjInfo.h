#pragma once
#include <vector>

#include "KxPurgeExport.h"
#include "db/KxDbObjectId.h"
#include "rx/KxString.h"

class KxDbObjectRelationGraph;

// The unreferenced proxy entities that report one name.
struct KXPURGE_API KxDbProxyPurgeCategory {
    KxDbProxyPurgeCategory();
    KxDbProxyPurgeCategory(const KxDbProxyPurgeCategory&);
    KxDbProxyPurgeCategory(KxDbProxyPurgeCategory&&) noexcept;
    KxDbProxyPurgeCategory& operator=(const KxDbProxyPurgeCategory&);
    KxDbProxyPurgeCategory& operator=(KxDbProxyPurgeCategory&&) noexcept;
    ~KxDbProxyPurgeCategory();

    KxDbObjectIdArray ids{0, 8};
    KxString name;
};

// One listed item of any kind, with its flags and the objects that refer to it by hard pointer.
class KXPURGE_API KxPurgeObjInfo {
  public:
    KxPurgeObjInfo();
    explicit KxPurgeObjInfo(const KxDbObjectId& id);
    KxPurgeObjInfo(const KxPurgeObjInfo&);
    KxPurgeObjInfo(KxPurgeObjInfo&&) noexcept;
    KxPurgeObjInfo& operator=(const KxPurgeObjInfo&);
    KxPurgeObjInfo& operator=(KxPurgeObjInfo&&) noexcept;
    ~KxPurgeObjInfo();

    // A null or invalid id is ignored.
    void setObjectId(const KxDbObjectId& id);
    KxDbObjectId objectId() const { return m_objectId; }
    void setCategory(unsigned char category) { m_category = category; }
    unsigned char category() const { return m_category; }
    void setName(KxString name) { m_name = std::move(name); }
    KxString name() const { return m_name; }
    void setIsEntity(bool v) { m_isEntity = v; }
    bool isEntity() const { return m_isEntity; }
    void setIsPurgeable(bool v) { m_isPurgeable = v; }
    bool isPurgeable() const { return m_isPurgeable; }
    void setIsDependent(bool v) { m_isDependent = v; }
    bool isDependent() const { return m_isDependent; }
    void setIsLayout(bool v) { m_isLayout = v; }
    bool isLayout() const { return m_isLayout; }
    void setIsAnonymous(bool v) { m_isAnonymous = v; }
    bool isAnonymous() const { return m_isAnonymous; }
    void setIsEmpty(bool v) { m_isEmpty = v; }
    bool isEmpty() const { return m_isEmpty; }
    const KxDbObjectIdArray& dependences() const { return m_dependences; }
    // Fills the list with the hard referrers of the object; true when there are any.
    bool retrieveDependences();
    // The same from a relation graph of the object's database.
    void setDependences(const KxDbObjectRelationGraph& graph, int refType);

  private:
    KxDbObjectId m_objectId;
    unsigned char m_category = 0;
    KxString m_name;
    bool m_isEntity = false;
    bool m_isPurgeable = false;
    bool m_isDependent = false;
    bool m_isLayout = false;
    bool m_isAnonymous = false;
    bool m_isEmpty = false;
    KxDbObjectIdArray m_dependences{0, 8};
};

class KxDbObjectRelationGraph;

// The unreferenced proxy entities of the working drawing, grouped by the name they report
// (names compared exactly). `out` is replaced. Always true.
KXPURGE_API bool getProxyPurgeCategories(std::vector<KxDbProxyPurgeCategory>& out);
// One new item per listed item of every kind, appended to `out` (the caller owns them). Always true.
KXPURGE_API bool getArrPurgeObjects(std::vector<KxPurgeObjInfo*>& out);
