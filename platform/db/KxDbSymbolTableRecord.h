#pragma once
#include <vector>

#include "db/KxDbEntity.h"
#include "db/KxDbIterator.h"

// A named record of a symbol table. The name is compared without regard to case. A record that
// comes from an external reference is named "XREF|name" and is dependent.
class KXHOST_API KxDbSymbolTableRecord : public KxDbObject {
    KX_RX_DECLARE_MEMBERS(KxDbSymbolTableRecord)
  public:
    KX_DB_DECLARE_DXF_CLASS;

    Kxen::ErrorStatus getName(KxString& name) const;
    KxString getName() const { return m_name; }
    const KxString& name() const { return m_name; }
    // Renames; eInvalidInput for an empty name. The owning table's lookup follows.
    Kxen::ErrorStatus setName(const wchar_t* name);
    // The DXF 70 flags (16: depends on an external reference, 32: resolved, 64: referenced).
    int flags() const { return m_flags; }
    void setFlags(int f);
    bool isDependent() const;
    bool isResolved() const { return (m_flags & 32) != 0; }

    // The 2 name and 70 flags fields that open every record's section.
    static std::vector<KxDbDxfField> nameAndFlagsFields();
    static KxDbDxfField nameField();

  protected:
    // The object size of a record whose class is `classSize` bytes: the object and its name.
    size_t recordSize(size_t classSize) const {
        return KxDbObject::objectSize() + classSize - sizeof(KxDbObject) +
               m_name.capacity() * sizeof(wchar_t);
    }

    KxString m_name;
    int16_t m_flags = 0;
};

// BLOCK_RECORD: a block definition. It owns its entities in order, opened by a block begin and
// closed by a block end. Model space, paper space and layout blocks are layouts' blocks.
class KXHOST_API KxDbBlockTableRecord : public KxDbSymbolTableRecord {
    KX_RX_DECLARE_MEMBERS(KxDbBlockTableRecord)
  public:
    KxDbBlockTableRecord();
    ~KxDbBlockTableRecord() override;
    KX_DB_DECLARE_DXF_CLASS;

    // Appends an entity (the record open for write and in a database). The entity gets the
    // database's current layer and linetype unless it has a layer already. On success the entity
    // is open for write: the caller closes it.
    Kxen::ErrorStatus appendKxDbEntity(KxDbObjectId& id, KxDbEntity* entity);
    Kxen::ErrorStatus appendKxDbEntity(KxDbEntity* entity);
    // Live iterator over the entities (block begin and end not included); the caller deletes it.
    Kxen::ErrorStatus newIterator(KxDbBlockTableRecordIterator*& it, bool atBeginning = true,
                                  bool skipDeleted = true) const;
    KxDbBlockTableRecordIterator* newIterator(bool atBeginning = true, bool skipDeleted = true) const;
    // The entity ids in order (erased ones with includeErased).
    std::vector<KxDbObjectId> entityIds(bool includeErased = false) const;
    bool isEmpty() const;  // no entity that is not erased
    KxDbObjectId blockBeginId() const { return m_begin; }
    // Adds the block begin and end a block needs when it has none (the record in a database).
    void makeBlockBeginEnd();
    KxDbObjectId blockEndId() const { return m_end; }

    // The block references that use this block. With directOnly false also those that use it
    // through other blocks (references of blocks that contain a reference to it). forceValidity is
    // accepted for compatibility: references are always found by scanning the database.
    Kxen::ErrorStatus getBlockReferenceIds(KxDbObjectIdArray& ids, bool directOnly = true,
                                           bool forceValidity = false) const;

    bool isLayout() const;
    bool isModelSpace() const;
    bool isPaperSpace() const;  // "*Paper_Space" and the further paper-space blocks "*Paper_Space0", ...
    bool isAnonymous() const { return (m_blockFlags & 1) != 0; }
    bool hasAttributeDefinitions() const { return (m_blockFlags & 2) != 0; }
    bool isFromExternalReference() const { return (m_blockFlags & 4) != 0; }
    bool isFromOverlayReference() const { return (m_blockFlags & 8) != 0; }
    // 0: not an external reference; 1: resolved; 5: unresolved.
    int xrefStatus() const;
    KxDbObjectId getLayoutId() const { return m_layout; }
    Kxen::ErrorStatus setLayoutId(KxDbObjectId layout);
    KxGePoint3d origin() const { return m_origin; }
    Kxen::ErrorStatus setOrigin(const KxGePoint3d& p);
    KxString pathName() const { return m_path; }
    Kxen::ErrorStatus setPathName(const wchar_t* path);
    KxString comments() const { return m_description; }
    Kxen::ErrorStatus setComments(const wchar_t* text);
    // The BLOCK entity's flags (1 anonymous, 2 attribute definitions, 4 external reference, 8 overlay).
    int blockFlags() const { return m_blockFlags; }
    void setBlockFlags(int f);

    void getOwnedObjects(std::vector<KxDbObjectId>& out) const override;
    Kxen::ErrorStatus addOwnedObject(KxDbObjectId child) override;
    void getReferences(KxDbReferenceList& refs) const override;
    Kxen::ErrorStatus subErase(bool doErase) override;
    void addedToDatabase() override;
    size_t objectSize() const override;

    const std::vector<KxDbObjectId>& entityList() const { return m_entities; }

  private:
    friend class KxDbBlockBegin;
    friend struct KxDbBlockTableRecordDxf;
    friend struct KxDbBlockBeginDxf;
    std::vector<KxDbObjectId> m_entities;
    KxDbObjectId m_begin;
    KxDbObjectId m_end;
    KxDbObjectId m_layout;
    KxString m_path;
    KxString m_description;
    KxGePoint3d m_origin;
    int16_t m_blockFlags = 0;
    int16_t m_units = 0;
    int16_t m_explodable = 1;
    int16_t m_scalable = 0;
};

// LAYER. A negative color means the layer is off.
class KXHOST_API KxDbLayerTableRecord : public KxDbSymbolTableRecord {
    KX_RX_DECLARE_MEMBERS(KxDbLayerTableRecord)
  public:
    KX_DB_DECLARE_DXF_CLASS;
    size_t objectSize() const override { return recordSize(sizeof(*this)); }

    bool isOff() const { return m_color < 0; }
    void setIsOff(bool off);
    bool isFrozen() const { return (m_flags & 1) != 0; }
    void setIsFrozen(bool frozen);
    bool isLocked() const { return (m_flags & 4) != 0; }
    void setIsLocked(bool locked);
    // Hidden from the layer lists of the user interface (not stored in DXF).
    bool isHidden() const { return m_hidden; }
    void setIsHidden(bool hidden);
    bool isPlottable() const { return m_plot; }
    void setIsPlottable(bool plot);
    int colorIndex() const { return m_color < 0 ? -m_color : m_color; }
    void setColorIndex(int color);  // keeps the off state
    int32_t trueColor() const { return m_trueColor; }
    void setTrueColor(int32_t rgb);
    KxDbObjectId linetypeObjectId() const { return m_linetype; }
    void setLinetypeObjectId(KxDbObjectId id);
    int lineWeight() const { return m_lineWeight; }
    void setLineWeight(int lw);
    KxDbObjectId plotStyleNameId() const { return m_plotStyle; }
    void setPlotStyleName(KxDbObjectId id);
    KxDbObjectId materialId() const { return m_material; }
    void setMaterialId(KxDbObjectId id);

  private:
    friend struct KxDbLayerDxf;
    KxDbObjectId m_linetype;
    KxDbObjectId m_plotStyle;
    KxDbObjectId m_material;
    int32_t m_trueColor = -1;
    int16_t m_color = 7;
    int16_t m_lineWeight = KxDb::kLnWtByLwDefault;
    bool m_plot = true;
    bool m_hidden = false;
};

// LTYPE. The dash elements stay as read (a complex element may point at a text style).
class KXHOST_API KxDbLinetypeTableRecord : public KxDbSymbolTableRecord {
    KX_RX_DECLARE_MEMBERS(KxDbLinetypeTableRecord)
  public:
    KX_DB_DECLARE_DXF_CLASS;
    size_t objectSize() const override { return recordSize(sizeof(*this)); }

    KxString comments() const { return m_description; }
    void setComments(const wchar_t* text);
    double patternLength() const { return m_patternLength; }
    int numDashes() const;
    const KxDbDxfTags& dashTags() const { return m_dashes; }
    void setDashTags(KxDbDxfTags tags);

  private:
    friend struct KxDbLinetypeDxf;
    KxString m_description;
    KxDbDxfTags m_dashes;  // 49, 74, 75, 340, 46, 50, 44, 45, 9 of each element
    double m_patternLength = 0;
    int16_t m_alignment = 65;
};

// STYLE: a text style, or a shape file (flag 1) whose shapes a drawing uses.
class KXHOST_API KxDbTextStyleTableRecord : public KxDbSymbolTableRecord {
    KX_RX_DECLARE_MEMBERS(KxDbTextStyleTableRecord)
  public:
    KX_DB_DECLARE_DXF_CLASS;
    size_t objectSize() const override { return recordSize(sizeof(*this)); }

    bool isShapeFile() const { return (m_flags & 1) != 0; }
    void setIsShapeFile(bool shape);
    bool isVertical() const { return (m_flags & 4) != 0; }
    KxString fileName() const { return m_font; }
    Kxen::ErrorStatus fileName(KxString& name) const;
    void setFileName(const wchar_t* name);
    KxString bigFontFileName() const { return m_bigFont; }
    void setBigFontFileName(const wchar_t* name);
    double textSize() const { return m_fixedHeight; }
    void setTextSize(double h);
    double xScale() const { return m_widthFactor; }
    void setXScale(double w);
    double obliquingAngle() const { return m_oblique; }
    double priorSize() const { return m_lastHeight; }

  private:
    friend struct KxDbTextStyleDxf;
    KxString m_font;
    KxString m_bigFont;
    double m_fixedHeight = 0;
    double m_widthFactor = 1;
    double m_oblique = 0;
    double m_lastHeight = 2.5;
    int16_t m_generation = 0;
};

// DIMSTYLE. The text style and the arrow blocks are modelled as hard pointers; the other
// dimension variables stay as read.
class KXHOST_API KxDbDimStyleTableRecord : public KxDbSymbolTableRecord {
    KX_RX_DECLARE_MEMBERS(KxDbDimStyleTableRecord)
  public:
    KX_DB_DECLARE_DXF_CLASS;
    size_t objectSize() const override { return recordSize(sizeof(*this)); }

    KxDbObjectId dimtxsty() const { return m_textStyle; }
    void setDimtxsty(KxDbObjectId id);
    // Arrow blocks: null is the default closed filled arrow.
    KxDbObjectId dimblk() const { return m_dimblk; }
    KxDbObjectId dimblk1() const { return m_dimblk1; }
    KxDbObjectId dimblk2() const { return m_dimblk2; }
    KxDbObjectId dimldrblk() const { return m_dimldrblk; }
    void setDimblk(KxDbObjectId id);
    void setDimblk1(KxDbObjectId id);
    void setDimblk2(KxDbObjectId id);
    void setDimldrblk(KxDbObjectId id);
    KxDbObjectId dimltype() const { return m_dimltype; }
    KxDbObjectId dimltex1() const { return m_dimltex1; }
    KxDbObjectId dimltex2() const { return m_dimltex2; }

  private:
    friend struct KxDbDimStyleDxf;
    KxDbObjectId m_textStyle, m_dimldrblk, m_dimblk, m_dimblk1, m_dimblk2, m_dimltype, m_dimltex1, m_dimltex2;
};

// APPID: a registered application, named by the extended data it owns.
class KXHOST_API KxDbRegAppTableRecord : public KxDbSymbolTableRecord {
    KX_RX_DECLARE_MEMBERS(KxDbRegAppTableRecord)
  public:
    KX_DB_DECLARE_DXF_CLASS;
};

// VIEW, UCS, VPORT: their geometry stays as read.
class KXHOST_API KxDbAbstractViewTableRecord : public KxDbSymbolTableRecord {
    KX_RX_DECLARE_MEMBERS(KxDbAbstractViewTableRecord)
};

class KXHOST_API KxDbViewTableRecord : public KxDbAbstractViewTableRecord {
    KX_RX_DECLARE_MEMBERS(KxDbViewTableRecord)
  public:
    KX_DB_DECLARE_DXF_CLASS;
};

class KXHOST_API KxDbViewportTableRecord : public KxDbAbstractViewTableRecord {
    KX_RX_DECLARE_MEMBERS(KxDbViewportTableRecord)
  public:
    KX_DB_DECLARE_DXF_CLASS;
};

class KXHOST_API KxDbUCSTableRecord : public KxDbSymbolTableRecord {
    KX_RX_DECLARE_MEMBERS(KxDbUCSTableRecord)
  public:
    KX_DB_DECLARE_DXF_CLASS;
};
