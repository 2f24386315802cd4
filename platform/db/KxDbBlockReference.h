#pragma once
#include <memory>
#include <vector>

#include "db/KxDbEntity.h"
#include "db/KxDbEntitySequence.h"
#include "db/KxDbIterator.h"

class KxDbAttribute;

// BLOCK: the entity that opens a block definition. Its name, flags, base point and external
// reference path are those of the block table record that owns it; before it is linked to its
// record it keeps them itself.
class KXHOST_API KxDbBlockBegin : public KxDbEntity {
    KX_RX_DECLARE_MEMBERS(KxDbBlockBegin)
  public:
    KX_DB_DECLARE_DXF_CLASS;

    KxString name() const;
    int blockFlags() const;
    KxGePoint3d origin() const;
    KxString pathName() const;
    KxString description() const;

  private:
    friend class KxDbBlockTableRecord;
    friend struct KxDbBlockBeginDxf;
    KxString m_name;
    KxString m_path;
    KxString m_description;
    KxGePoint3d m_origin;
    int16_t m_blockFlags = 0;
};

// ENDBLK: the entity that closes a block definition.
class KXHOST_API KxDbBlockEnd : public KxDbEntity {
    KX_RX_DECLARE_MEMBERS(KxDbBlockEnd)
  public:
    KX_DB_DECLARE_DXF_CLASS;
};

// INSERT: a placed block. The block is kept as an id (hard pointer; DXF writes its name). It owns
// its attributes and, when it has any, a sequence end after them.
class KXHOST_API KxDbBlockReference : public KxDbEntity {
    KX_RX_DECLARE_MEMBERS(KxDbBlockReference)
  public:
    KxDbBlockReference();
    KxDbBlockReference(const KxGePoint3d& position, KxDbObjectId blockTableRecord);
    ~KxDbBlockReference() override;
    KX_DB_DECLARE_DXF_CLASS;
    size_t objectSize() const override {
        return KxDbEntity::objectSize() + sizeof(*this) - sizeof(KxDbEntity) +
               m_attributes.ids().capacity() * sizeof(KxDbObjectId);
    }

    KxDbObjectId blockTableRecord() const { return m_block; }
    Kxen::ErrorStatus setBlockTableRecord(KxDbObjectId block);
    KxGePoint3d position() const;  // world coordinates
    Kxen::ErrorStatus setPosition(const KxGePoint3d& p);
    KxGeVector3d scaleFactors() const { return m_scale; }
    Kxen::ErrorStatus setScaleFactors(const KxGeVector3d& s);
    double rotation() const { return m_rotation; }
    Kxen::ErrorStatus setRotation(double a);
    KxGeVector3d normal() const { return m_normal; }
    Kxen::ErrorStatus setNormal(const KxGeVector3d& n);
    // Block coordinates to world coordinates (base point of the block, scale, rotation, position).
    KxGeMatrix3d blockTransform() const;

    // Attributes: appended while open for write (or not yet in a database); owned from then on.
    Kxen::ErrorStatus appendAttribute(KxDbObjectId& id, KxDbAttribute* attribute);
    Kxen::ErrorStatus appendAttribute(KxDbAttribute* attribute);
    KxDbObjectIterator* attributeIterator() const;
    std::vector<KxDbObjectId> attributeIds(bool includeErased = false) const;
    KxDbObjectId sequenceEndId() const { return m_attributes.endId(); }

    // The block's contents, transformed; the base point counts for an empty block.
    Kxen::ErrorStatus getGeomExtents(KxDbExtents& ext) const override;
    Kxen::ErrorStatus transformBy(const KxGeMatrix3d& m) override;

    void getOwnedObjects(std::vector<KxDbObjectId>& out) const override;
    Kxen::ErrorStatus addOwnedObject(KxDbObjectId child) override;
    void getReferences(KxDbReferenceList& refs) const override;
    Kxen::ErrorStatus subErase(bool doErase) override;
    void addedToDatabase() override;

  private:
    friend struct KxDbBlockReferenceDxf;
    KxDbObjectId m_block;
    KxDbEntitySequence<KxDbAttribute> m_attributes;
    KxGePoint3d m_position;  // in the object coordinate system of the normal, as DXF has it
    KxGeVector3d m_scale{1, 1, 1};
    KxGeVector3d m_normal{0, 0, 1};
    double m_rotation = 0;
    double m_columnSpacing = 0;
    double m_rowSpacing = 0;
    int16_t m_columns = 1;
    int16_t m_rows = 1;
};
