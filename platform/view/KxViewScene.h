#pragma once
// Walks a layout and draws each entity with its resolved properties. Internal to libkxview.
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "db/KxDbObjectId.h"
#include "view/KxViewGroups.h"
#include "view/KxViewPainter.h"
#include "view/KxViewRender.h"

class KxDbDatabase;
class KxDbEntity;
class KxDbViewport;

// What an entity inside a block reference takes from the reference: placement, the layer of
// entities on layer "0", and the ByBlock colour, linetype and lineweight.
struct KxViewContext {
    KxGeMatrix3d placement;
    KxDbObjectId insertLayer;  // null at the top
    KxViewRgb byBlockColor;
    KxDbObjectId byBlockLinetype;
    int byBlockLineWeight = 25;
    KxViewMark mark = KxViewMark::kNormal;
    const std::vector<KxDbObjectId>* viewportFrozen = nullptr;
    int depth = 0;
};

// An entity's resolved properties.
struct KxViewStyle {
    KxDbObjectId layer;  // effective layer
    KxViewRgb color;
    KxDbObjectId linetype;  // effective linetype (null: continuous)
    int lineWeight = 25;    // hundredths of a millimetre
    double linetypeScale = 1;
};

class KxViewScene {
  public:
    KxViewScene(KxDbDatabase* db, KxViewPainter& painter, KxViewResult& result);

    // Draws the entities of a layout block and then the extra ones of the request.
    void drawLayout(KxDbObjectId layoutBlock, const KxViewRequest& request);

    // ---- for the entity drawers ----
    KxViewPainter& painter() { return m_painter; }
    KxDbDatabase* database() const { return m_db; }
    // A pass that only finds where the ink goes: lines without end are left out.
    bool measuring() const { return m_measuring; }
    void setMeasuring(bool on) { m_measuring = on; }
    // The pen of an entity drawn in `style` under `ctx` (colour from the mark).
    KxViewPen pen(const KxViewStyle& style, const KxViewContext& ctx) const;
    // Draws an entity (false when its kind cannot be drawn).
    bool drawEntity(const KxDbEntity* e, const KxViewContext& ctx);
    // Draws the entities of a block definition placed by `ctx`.
    void drawBlock(KxDbObjectId block, const KxViewContext& ctx);

  private:
    struct LayerInfo {
        bool hidden = false;
        KxViewRgb color;
        KxDbObjectId linetype;
        int lineWeight = 25;
        bool valid = false;
    };
    const LayerInfo& layer(KxDbObjectId id);
    const std::vector<double>& linetypePattern(KxDbObjectId id);
    bool resolveStyle(const KxDbEntity* e, const KxViewContext& ctx, KxViewStyle& style);
    void drawTop(const KxDbEntity* e, KxViewMark mark, const KxViewContext& base);
    bool drawKind(const KxDbEntity* e, const KxViewStyle& style, const KxViewContext& ctx);
    void drawBlockReference(const KxDbEntity* e, const KxViewStyle& style, const KxViewContext& ctx);
    void drawViewport(const KxDbViewport* vp, const KxViewStyle& style, const KxViewContext& ctx);
    void drawLegend(const std::vector<KxViewLegendEntry>& legend);

    KxDbDatabase* m_db;
    KxViewPainter& m_painter;
    KxViewResult& m_result;
    double m_ltscale = 1;
    KxDbObjectId m_layerZero, m_byLayerLinetype, m_byBlockLinetype, m_continuous;
    std::unordered_map<KxDbObjectId, LayerInfo> m_layers;
    std::unordered_map<KxDbObjectId, std::vector<double>> m_linetypes;
    std::unordered_set<KxDbObjectId> m_openBlocks;  // blocks being drawn (a block inside itself stops)
    bool m_inViewport = false;
    bool m_measuring = false;
};

// The height of a legend of `rows` rows in a picture `pictureHeight` pixels high (0 without rows).
int kxviewLegendHeight(size_t rows, int pictureHeight);

// The drawers of the entity kinds, by file.
namespace kxview {
bool drawCurve(KxViewScene& scene, const KxDbEntity* e, const KxViewStyle& style, const KxViewContext& ctx);
bool drawText(KxViewScene& scene, const KxDbEntity* e, const KxViewStyle& style, const KxViewContext& ctx);
// Kinds drawn from their DXF groups, by DXF name; false for a name it does not know.
bool drawFromGroups(KxViewScene& scene, const std::string& dxfName, const KxViewGroups& groups,
                    const KxViewStyle& style, const KxViewContext& ctx);
bool drawHatch(KxViewScene& scene, const KxViewGroups& groups, const KxViewStyle& style,
               const KxViewContext& ctx);
// The points of a bulged segment from a to b (the end included, the start not).
void appendBulge(const KxViewPainter& painter, std::vector<KxGePoint3d>& out, const KxGePoint3d& a,
                 const KxGePoint3d& b, double bulge);
// Where the copies of a block reference go, in world coordinates: one offset of nothing for a plain
// reference, one per column and row for an array of them (at most 10,000: a broken file may ask for
// a billion).
std::vector<KxGeVector3d> arrayOffsets(const KxDbEntity* blockReference);
// The DXF name of an entity (its kept name for one kept as tags).
std::string dxfNameOf(const KxDbEntity* e);
// Text as shown: the special sequences (%%d, %%c, ...) replaced.
std::string displayText(const std::string& utf8);
}  // namespace kxview
