#pragma once
#include <vector>

#include "db/KxDbObject.h"

// MLINESTYLE. Element linetypes are written by name; they are references to linetypes.
class KXHOST_API KxDbMlineStyle : public KxDbObject {
    KX_RX_DECLARE_MEMBERS(KxDbMlineStyle)
  public:
    struct Element {
        double offset = 0;
        int color = 256;
        KxString linetype;  // name, "BYLAYER" by default
    };
    KX_DB_DECLARE_DXF_CLASS;

    KxString name() const { return m_name; }
    Kxen::ErrorStatus setName(const wchar_t* name);
    KxString description() const { return m_description; }
    Kxen::ErrorStatus setDescription(const wchar_t* text);
    const std::vector<Element>& elements() const { return m_elements; }
    Kxen::ErrorStatus addElement(double offset, int color, const wchar_t* linetype);
    // A new style's two elements at +0.5 and -0.5.
    void initMlineStyle();

    void getReferences(KxDbReferenceList& refs) const override;
    // Element linetypes are names: a redirected linetype renames them (a cleared one is BYLAYER).
    int replaceReference(KxDbObjectId from, KxDbObjectId to) override;

  private:
    friend struct KxDbMlineStyleDxf;
    KxString m_name;
    KxString m_description;
    std::vector<Element> m_elements;
    double m_startAngle = 1.5707963267948966;
    double m_endAngle = 1.5707963267948966;
    int16_t m_styleFlags = 0;
    int16_t m_fillColor = 256;
};

// MATERIAL.
class KXHOST_API KxDbMaterial : public KxDbObject {
    KX_RX_DECLARE_MEMBERS(KxDbMaterial)
  public:
    KX_DB_DECLARE_DXF_CLASS;
    KxString name() const { return m_name; }
    Kxen::ErrorStatus setName(const wchar_t* name);
    KxString description() const { return m_description; }
    Kxen::ErrorStatus setDescription(const wchar_t* text);

  private:
    KxString m_name;
    KxString m_description;
};

// VISUALSTYLE. Its name is its key in the visual-style dictionary.
class KXHOST_API KxDbVisualStyle : public KxDbObject {
    KX_RX_DECLARE_MEMBERS(KxDbVisualStyle)
  public:
    KX_DB_DECLARE_DXF_CLASS;
    KxString description() const { return m_description; }
    Kxen::ErrorStatus setDescription(const wchar_t* text);
    int type() const { return m_type; }
    Kxen::ErrorStatus setType(int t);
    KxString name() const;  // the dictionary key
    bool isInternalUseOnly() const { return m_internal; }
    void setInternalUseOnly(bool internal) { m_internal = internal; }

  private:
    KxString m_description;
    int16_t m_type = 0;
    bool m_internal = false;
};

// A style whose name is its key in its dictionary (table, multileader, detail and section view
// styles). `name()` reads the key through the owning dictionary.
class KXHOST_API KxDbNamedStyle : public KxDbObject {
    KX_RX_DECLARE_MEMBERS(KxDbNamedStyle)
  public:
    KxString name() const;
    Kxen::ErrorStatus getName(KxString& name) const;
    KxString description() const { return m_description; }
    Kxen::ErrorStatus setDescription(const wchar_t* text);

  protected:
    KxString m_description;
};

// TABLESTYLE.
class KXHOST_API KxDbTableStyle : public KxDbNamedStyle {
    KX_RX_DECLARE_MEMBERS(KxDbTableStyle)
  public:
    KX_DB_DECLARE_DXF_CLASS;

  private:
    int16_t m_version = 0;
};

// MLEADERSTYLE. The style data stays as read.
class KXHOST_API KxDbMLeaderStyle : public KxDbNamedStyle {
    KX_RX_DECLARE_MEMBERS(KxDbMLeaderStyle)
  public:
    KX_DB_DECLARE_DXF_CLASS;
};

// Detail and section view styles of model documentation (runtime classes "KxDbDetailViewStyle" and
// "KxDbSectionViewStyle"). Their data stays as read.
class KXHOST_API KxDbModelDocViewStyle : public KxDbNamedStyle {
    KX_RX_DECLARE_MEMBERS(KxDbModelDocViewStyle)
};

class KXHOST_API KxDbDetailViewStyle : public KxDbModelDocViewStyle {
    KX_RX_DECLARE_MEMBERS(KxDbDetailViewStyle)
  public:
    KX_DB_DECLARE_DXF_CLASS;
};

class KXHOST_API KxDbSectionViewStyle : public KxDbModelDocViewStyle {
    KX_RX_DECLARE_MEMBERS(KxDbSectionViewStyle)
  public:
    KX_DB_DECLARE_DXF_CLASS;
};
