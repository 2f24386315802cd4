#pragma once
// Classes the hard purge and the dependents lists know by name: the hard-purge protocol extension,
// associative actions, block representation data and the helper objects that are never shown.
#include <vector>

#include "db/KxDbObject.h"

// Attached to KxDbObject (and to classes that answer differently): what the hard purge must know
// of an object beyond its references.
class KXHOST_API KxDbObjectHardPurgePE : public KxRxObject {
    KX_RX_DECLARE_MEMBERS(KxDbObjectHardPurgePE)
  public:
    // The objects every drawing needs and no purge may take: the symbol tables and the root
    // dictionaries, the model- and paper-space and layout blocks, layouts, layer "0" and
    // "DEFPOINTS", the ByLayer/ByBlock/Continuous linetypes, the "Standard" styles, the
    // ByLayer/ByBlock/Global materials and the "Normal" plot style.
    virtual bool isSystemObject(KxDbObjectId id) const;
};

// An associative action: an object that recomputes something when the objects it depends on change.
// Its body (owned, DXF 360) does the work; the objects it depends on are soft pointers (DXF 331).
class KXHOST_API KxDbAssocAction : public KxDbObject {
    KX_RX_DECLARE_MEMBERS(KxDbAssocAction)
  public:
    KX_DB_DECLARE_DXF_CLASS;

    KxDbObjectId actionBody() const { return m_body; }
    void setActionBody(KxDbObjectId body);
    // The body of the action with this id (null when it cannot be read).
    static KxDbObjectId actionBody(KxDbObjectId actionId);

    const std::vector<KxDbObjectId>& dependentOnObjects() const { return m_dependsOn; }
    void addDependentOnObject(KxDbObjectId id);

    // The live actions of obj's database that depend on obj. The read/write flags are accepted for
    // compatibility: every dependency is both here. eInvalidInput for a null or unsaved object.
    static Kxen::ErrorStatus getActionsDependentOnObject(const KxDbObject* obj, bool readDependenciesWanted,
                                                         bool writeDependenciesWanted,
                                                         KxDbObjectIdArray& actionIds);

  private:
    friend struct KxDbAssocActionDxf;
    KxDbObjectId m_body;
    std::vector<KxDbObjectId> m_dependsOn;
};

class KXHOST_API KxDbAssocActionBody : public KxDbObject {
    KX_RX_DECLARE_MEMBERS(KxDbAssocActionBody)
  public:
    KX_DB_DECLARE_DXF_CLASS;
};

// The body of an associative array: the array's items live in an anonymous block it drives.
class KXHOST_API KxDbAssocArrayActionBody : public KxDbAssocActionBody {
    KX_RX_DECLARE_MEMBERS(KxDbAssocArrayActionBody)
  public:
    KX_DB_DECLARE_DXF_CLASS;
};

// Sits in a block reference's extension dictionary and names the block that represents the
// reference (a dynamic block's generated block): hard pointer, DXF 340.
class KXHOST_API KxDbBlockRepresentationData : public KxDbObject {
    KX_RX_DECLARE_MEMBERS(KxDbBlockRepresentationData)
  public:
    KX_DB_DECLARE_DXF_CLASS;
    KxDbObjectId blockId() const { return m_block; }
    void setBlockId(KxDbObjectId block);

  private:
    friend struct KxDbBlockRepresentationDataDxf;
    KxDbObjectId m_block;
};

// Helper objects that exist only to serve others and are never listed to the user; their data
// is kept as read.
class KXHOST_API KxDbShPrimitive : public KxDbObject {
    KX_RX_DECLARE_MEMBERS(KxDbShPrimitive)
  public:
    KX_DB_DECLARE_DXF_CLASS;
};

class KXHOST_API KxDbDynamicBlockPurgePreventer : public KxDbObject {
    KX_RX_DECLARE_MEMBERS(KxDbDynamicBlockPurgePreventer)
  public:
    KX_DB_DECLARE_DXF_CLASS;
};

class KXHOST_API KxDbAssocViewStyleActionParam : public KxDbObject {
    KX_RX_DECLARE_MEMBERS(KxDbAssocViewStyleActionParam)
  public:
    KX_DB_DECLARE_DXF_CLASS;
};

// Whether the object of `id` is one of the objects every drawing needs (see KxDbObjectHardPurgePE).
KXHOST_API bool kxdbIsSystemObject(KxDbObjectId id);
