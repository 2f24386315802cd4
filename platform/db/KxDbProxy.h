#pragma once
#include "db/KxDbEntity.h"

// The class a proxy stands in for, as the drawing's class list names it.
class KXHOST_API KxDbProxyOriginalClass {
  public:
    const KxString& originalClassName() const { return m_className; }
    const KxString& originalDxfName() const { return m_dxfName; }
    const KxString& applicationDescription() const { return m_appName; }
    void setOriginalClass(const wchar_t* className, const wchar_t* dxfName, const wchar_t* appName = L"");

  private:
    KxString m_className, m_dxfName, m_appName;
};

// Stand-ins for objects of classes that the application which made them defined. Their data is
// kept as read; they report the class they stand in for (from the drawing's class list).
class KXHOST_API KxDbProxyEntity : public KxDbEntity, public KxDbProxyOriginalClass {
    KX_RX_DECLARE_MEMBERS(KxDbProxyEntity)
  public:
    KX_DB_DECLARE_DXF_CLASS;
};

class KXHOST_API KxDbProxyObject : public KxDbObject, public KxDbProxyOriginalClass {
    KX_RX_DECLARE_MEMBERS(KxDbProxyObject)
  public:
    KX_DB_DECLARE_DXF_CLASS;
};
