#pragma once
#include "db/KxDbObject.h"

// LAYOUT: a model or paper layout, with its block. The plot settings stay as read.
class KXHOST_API KxDbLayout : public KxDbObject {
    KX_RX_DECLARE_MEMBERS(KxDbLayout)
  public:
    KX_DB_DECLARE_DXF_CLASS;

    KxString getName() const { return m_name; }
    Kxen::ErrorStatus getName(KxString& name) const;
    Kxen::ErrorStatus getLayoutName(KxString& name) const { return getName(name); }
    Kxen::ErrorStatus setLayoutName(const wchar_t* name);
    int getTabOrder() const { return m_tabOrder; }
    Kxen::ErrorStatus setTabOrder(int order);
    KxDbObjectId getBlockTableRecordId() const { return m_block; }
    Kxen::ErrorStatus setBlockTableRecordId(KxDbObjectId block);
    bool modelType() const;  // the model layout

    // Plot settings of a new layout (the groups a drawing program expects to find).
    void setDefaultPlotSettings();

  private:
    friend struct KxDbLayoutDxf;
    KxString m_name;
    KxDbObjectId m_block;
    int16_t m_layoutFlags = 0;
    int16_t m_tabOrder = 0;
};
