#pragma once
#include <memory>
#include <vector>

#include "db/KxDbObject.h"
#include "ge/KxDbExtents.h"

namespace KxDb {
enum Visibility : int { kVisible = 0, kInvisible = 1 };
// Color indices with a meaning of their own.
enum : int { kColorByBlock = 0, kColorByLayer = 256 };
// Lineweights below 0 that are not widths.
enum LineWeight : int { kLnWtByLayer = -1, kLnWtByBlock = -2, kLnWtByLwDefault = -3 };
enum PlotStyleNameType : int {
    kPlotStyleNameByLayer = 0,
    kPlotStyleNameByBlock = 1,
    kPlotStyleNameIsDictDefault = 2,
    kPlotStyleNameById = 3,
};
}  // namespace KxDb

class KxDbBlockTableRecord;

// Everything that is drawn: the common properties every entity has (layer, linetype, color, ...).
//
// The layer and the linetype are kept as ids (hard pointers; DXF writes them by name). A null
// linetype, material or plot style means "by layer" and is not written.
class KXHOST_API KxDbEntity : public KxDbObject {
    KX_RX_DECLARE_MEMBERS(KxDbEntity)
  public:
    KxDbEntity();
    ~KxDbEntity() override;

    KX_DB_DECLARE_DXF_CLASS;

    // The block that holds the entity (its owner; for attributes and vertices the owning entity).
    KxDbObjectId blockId() const { return ownerId(); }

    KxDbObjectId layerId() const;  // layer "0" of the database when none was set
    KxString layer() const;        // the layer's name
    Kxen::ErrorStatus setLayer(KxDbObjectId layer);
    Kxen::ErrorStatus setLayer(const wchar_t* layerName);  // eKeyNotFound when there is no such layer

    KxDbObjectId linetypeId() const;  // the database's ByLayer linetype when none was set
    KxString linetype() const;
    Kxen::ErrorStatus setLinetype(KxDbObjectId linetype);
    Kxen::ErrorStatus setLinetype(const wchar_t* linetypeName);

    int colorIndex() const { return m_color; }
    Kxen::ErrorStatus setColorIndex(int color);
    int32_t trueColor() const { return aside().trueColor; }  // 0x00RRGGBB, or -1 when none
    void setTrueColor(int32_t rgb);
    int lineWeight() const { return m_lineWeight; }
    Kxen::ErrorStatus setLineWeight(int lw);
    double linetypeScale() const { return aside().ltScale; }
    Kxen::ErrorStatus setLinetypeScale(double s);
    KxDb::Visibility visibility() const { return aside().invisible ? KxDb::kInvisible : KxDb::kVisible; }
    Kxen::ErrorStatus setVisibility(KxDb::Visibility v);
    int32_t transparency() const { return aside().transparency; }  // the DXF 440 value, 0 when by layer
    void setTransparency(int32_t t);
    KxDbObjectId materialId() const;  // the database's ByLayer material when none was set
    Kxen::ErrorStatus setMaterial(KxDbObjectId material);
    KxDbObjectId plotStyleNameId() const { return aside().plotStyle; }
    Kxen::ErrorStatus setPlotStyleName(KxDbObjectId plotStyle);
    bool isInPaperSpaceFlag() const { return aside().paperSpace != 0; }

    // Copies layer, linetype, color, lineweight, linetype scale, visibility, transparency, material
    // and plot style from `other`.
    Kxen::ErrorStatus setPropertiesFrom(const KxDbEntity* other);
    // Layer, linetype and material from the database's current settings (the entity's own database
    // when it has one).
    void setDatabaseDefaults(KxDbDatabase* db = nullptr);

    // Geometric extents in world coordinates. eInvalidExtents-like failure (eNotApplicable) for
    // entities without geometry.
    virtual Kxen::ErrorStatus getGeomExtents(KxDbExtents& ext) const;
    // Explodes into new entities not in a database (caller owns them). eNotApplicable when the
    // entity does not explode.
    virtual Kxen::ErrorStatus explode(std::vector<KxDbEntity*>& entities) const;
    // Moves, scales and rotates the entity.
    virtual Kxen::ErrorStatus transformBy(const KxGeMatrix3d& m);

    size_t objectSize() const override;

  protected:
    // The properties most entities leave at their defaults, allocated once one differs (a plain
    // entity then costs no more than its layer, linetype, color and lineweight).
    struct Aside {
        KxDbObjectId material;   // null: by layer
        KxDbObjectId plotStyle;  // null: by layer
        double ltScale = 1.0;
        int32_t trueColor = -1;
        int32_t transparency = 0;
        int16_t paperSpace = 0;
        int16_t invisible = 0;
    };
    const Aside& aside() const { return m_aside.get(); }
    Aside& asideForWrite() { return m_aside.forWrite(); }
    void setAsideId(KxDbObjectId Aside::*member, KxDbObjectId id);

    // Two-byte fields first: they fill the end of the base object.
    int16_t m_color = KxDb::kColorByLayer;
    int16_t m_lineWeight = KxDb::kLnWtByLayer;
    // Raw stored ids (null when not set), for field tables of subclasses.
    KxDbObjectId m_layer;
    KxDbObjectId m_linetype;
    KxDbAside<Aside> m_aside;
};

// A curve: something with a start, an end and a parameter between them.
class KXHOST_API KxDbCurve : public KxDbEntity {
    KX_RX_DECLARE_MEMBERS(KxDbCurve)
  public:
    virtual bool isClosed() const { return false; }
    virtual Kxen::ErrorStatus getStartParam(double& param) const;
    // eDegenerateGeometry (153) for a curve of no extent.
    virtual Kxen::ErrorStatus getEndParam(double& param) const;
    virtual Kxen::ErrorStatus getStartPoint(KxGePoint3d& p) const;
    virtual Kxen::ErrorStatus getEndPoint(KxGePoint3d& p) const;
    virtual Kxen::ErrorStatus getPointAtParam(double param, KxGePoint3d& p) const;
    // Length of the curve from its start to `param`.
    virtual Kxen::ErrorStatus getDistAtParam(double param, double& dist) const;
    // Reverses the direction of the curve in place.
    virtual Kxen::ErrorStatus reverseCurve();
};

// The overrides every concrete curve gives (the start parameter and isClosed keep their defaults
// unless the curve says otherwise), declared once for the classes that derive from KxDbCurve.
#define KX_DB_CURVE_OVERRIDES                                                       \
    Kxen::ErrorStatus getEndParam(double& param) const override;                    \
    Kxen::ErrorStatus getStartPoint(KxGePoint3d& p) const override;                 \
    Kxen::ErrorStatus getEndPoint(KxGePoint3d& p) const override;                   \
    Kxen::ErrorStatus getPointAtParam(double param, KxGePoint3d& p) const override; \
    Kxen::ErrorStatus getDistAtParam(double param, double& dist) const override;    \
    Kxen::ErrorStatus reverseCurve() override;                                      \
    Kxen::ErrorStatus getGeomExtents(KxDbExtents& ext) const override;              \
    Kxen::ErrorStatus transformBy(const KxGeMatrix3d& m) override

// Makes new entities of the common properties' defaults (used by the pseudo-constructors).
template <typename T>
KxRxObject* kxdbCreateObject() {
    return new T;
}
