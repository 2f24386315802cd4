/*
 * Declares the text entities: single-line text, the two attribute kinds built on it, and paragraph
 * text, which stands apart with fields of its own. Values are read through plain getters and
 * changed through setters that return a status. The DXF tables reach the same fields through
 * member pointers, so a field's type and default here have to agree with its entry in classDxf()
 * or textSection(). A null style id is a valid state and is resolved only when textStyle() is
 * called.
 */
#pragma once
#include "db/KxDbEntity.h"

// TEXT: one line of text. The position is in the plane of the normal.
class KXHOST_API KxDbText : public KxDbEntity {
    KX_RX_DECLARE_MEMBERS(KxDbText)
  public:
    KxDbText() = default;
    KxDbText(const KxGePoint3d& position, const wchar_t* text, double height = 2.5);
    KX_DB_DECLARE_DXF_CLASS;
    size_t objectSize() const override {
        // sizeof(*this) covers all the fields, so the entity's own size is taken off to avoid
        // counting it twice; the string's buffer is added by capacity, not length.
        return KxDbEntity::objectSize() + sizeof(*this) - sizeof(KxDbEntity) +
               m_text.capacity() * sizeof(wchar_t);
    }

    KxString textString() const { return m_text; }
    Kxen::ErrorStatus setTextString(const wchar_t* text);
    KxGePoint3d position() const { return m_position; }
    Kxen::ErrorStatus setPosition(const KxGePoint3d& p);
    KxGePoint3d alignmentPoint() const { return m_alignment; }
    Kxen::ErrorStatus setAlignmentPoint(const KxGePoint3d& p);
    double height() const { return m_height; }
    Kxen::ErrorStatus setHeight(double h);
    double rotation() const { return m_rotation; }
    Kxen::ErrorStatus setRotation(double a);
    double widthFactor() const { return m_widthFactor; }
    Kxen::ErrorStatus setWidthFactor(double w);
    double oblique() const { return m_oblique; }
    double thickness() const { return m_thickness; }
    KxGeVector3d normal() const { return m_normal; }
    int horizontalMode() const { return m_hMode; }
    int verticalMode() const { return m_vMode; }
    Kxen::ErrorStatus setHorizontalMode(int m);
    Kxen::ErrorStatus setVerticalMode(int m);
    // The text style (the database's "Standard" when none was set).
    KxDbObjectId textStyle() const;
    Kxen::ErrorStatus setTextStyle(KxDbObjectId style);

    // Approximate: each character as wide as 0.6 of the height times the width factor.
    Kxen::ErrorStatus getGeomExtents(KxDbExtents& ext) const override;
    Kxen::ErrorStatus transformBy(const KxGeMatrix3d& m) override;

  protected:
    // Static and protected, so that the attribute classes can put these shared groups into their
    // own tables.
    static KxDbDxfSection textSection();
    KxString m_text;
    KxGePoint3d m_position;
    // DXF group 11, kept apart from the position; setting one does not move the other.
    KxGePoint3d m_alignment;
    // The default is the Z axis, for which getGeomExtents() skips the change to world coordinates.
    KxGeVector3d m_normal{0, 0, 1};
    KxDbObjectId m_style;
    double m_height = 2.5;
    // In radians, as getGeomExtents() passes it to sine and cosine.
    double m_rotation = 0;
    double m_widthFactor = 1;
    double m_oblique = 0;
    double m_thickness = 0;
    // Carried between reading and writing as group 71; it has no getter or setter here.
    int16_t m_generation = 0;
    int16_t m_hMode = 0;
    // Group 73 in TEXT, 74 in ATTRIB and ATTDEF.
    int16_t m_vMode = 0;
};

// ATTRIB: the value of an attribute of a block reference.
class KXHOST_API KxDbAttribute : public KxDbText {
    KX_RX_DECLARE_MEMBERS(KxDbAttribute)
  public:
    KX_DB_DECLARE_DXF_CLASS;
    size_t objectSize() const override {
        // Starts from the entity's size and not from that of KxDbText, which would count the text
        // fields and their buffer a second time.
        return KxDbEntity::objectSize() + sizeof(*this) - sizeof(KxDbEntity) +
               (m_text.capacity() + m_tag.capacity()) * sizeof(wchar_t);
    }

    KxString tag() const { return m_tag; }
    Kxen::ErrorStatus setTag(const wchar_t* tag);
    // The flags are bits of group 70: a value of 3 is both invisible and constant.
    bool isInvisible() const { return (m_attFlags & 1) != 0; }
    bool isConstant() const { return (m_attFlags & 2) != 0; }
    int attributeFlags() const { return m_attFlags; }

  protected:
    KxString m_tag;
    int16_t m_attFlags = 0;
    // Group 73 of an attribute, the code TEXT uses for its vertical mode.
    int16_t m_fieldLength = 0;
};

// ATTDEF: the definition of an attribute in a block.
class KXHOST_API KxDbAttributeDefinition : public KxDbText {
    KX_RX_DECLARE_MEMBERS(KxDbAttributeDefinition)
  public:
    KX_DB_DECLARE_DXF_CLASS;

    KxString tag() const { return m_tag; }
    Kxen::ErrorStatus setTag(const wchar_t* tag);
    KxString prompt() const { return m_prompt; }
    Kxen::ErrorStatus setPrompt(const wchar_t* prompt);
    bool isConstant() const { return (m_attFlags & 2) != 0; }
    int attributeFlags() const { return m_attFlags; }

  protected:
    // Declared again here because ATTDEF derives from KxDbText and not from KxDbAttribute.
    KxString m_tag;
    KxString m_prompt;
    int16_t m_attFlags = 0;
    int16_t m_fieldLength = 0;
};

// MTEXT: formatted paragraph text.
class KXHOST_API KxDbMText : public KxDbEntity {
    KX_RX_DECLARE_MEMBERS(KxDbMText)
  public:
    KX_DB_DECLARE_DXF_CLASS;
    size_t objectSize() const override {
        return KxDbEntity::objectSize() + sizeof(*this) - sizeof(KxDbEntity) +
               m_text.capacity() * sizeof(wchar_t);
    }

    // The text with its formatting codes.
    KxString contents() const { return m_text; }
    Kxen::ErrorStatus setContents(const wchar_t* text);
    KxGePoint3d location() const { return m_location; }
    Kxen::ErrorStatus setLocation(const KxGePoint3d& p);
    double textHeight() const { return m_height; }
    Kxen::ErrorStatus setTextHeight(double h);
    double width() const { return m_width; }
    Kxen::ErrorStatus setWidth(double w);
    int attachment() const { return m_attachment; }
    double rotation() const { return m_rotation; }
    KxGeVector3d normal() const { return m_normal; }
    KxDbObjectId textStyle() const;
    Kxen::ErrorStatus setTextStyle(KxDbObjectId style);

    Kxen::ErrorStatus getGeomExtents(KxDbExtents& ext) const override;
    Kxen::ErrorStatus transformBy(const KxGeMatrix3d& m) override;

  private:
    // Lets the DXF handler append to m_text directly while the groups are being read.
    friend struct KxDbMTextDxf;
    KxString m_text;
    KxGePoint3d m_location;
    KxGeVector3d m_normal{0, 0, 1};
    // The angle of this vector in the XY plane turns the box in getGeomExtents().
    KxGeVector3d m_direction{1, 0, 0};
    KxDbObjectId m_style;
    double m_height = 2.5;
    // Zero means no set width: the box is then as wide as the longest line.
    double m_width = 0;
    double m_rotation = 0;
    // Runs from 1 to 9, row by row from the top left; getGeomExtents() splits it into a column and
    // a row.
    int16_t m_attachment = 1;
    int16_t m_drawingDirection = 1;
};
