#include "view/KxViewRender.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>

#include "db/KxDbEntities.h"
#include "view/KxViewOutput.h"
#include "view/KxViewScene.h"

namespace {
constexpr int kMaxPixels = 16384;
// Up to this many entities the window of a layout's extents is measured by drawing it once unseen:
// the window holds the ink (text in its real font, line widths, entities kept as tags), and only
// the ink. Larger layouts take the database's extents, which cost nothing extra.
constexpr size_t kMeasuredEntities = 50000;

// Extents of an entity the database has none for (kinds kept as tags): its coordinate groups.
void addGroupExtents(const KxDbEntity* e, KxDbExtents& ext) {
    const KxViewGroups g = KxViewGroups::of(e);
    for (const KxViewGroup& group : g.all())
        if (group.code >= 10 && group.code <= 18) ext.addPoint(group.point);
}

bool entityExtents(const KxDbEntity* e, KxDbExtents& ext, int depth = 0);

// The extents of a block's entities placed by `m` (the corners of their box, transformed).
void addBlockExtents(KxDbObjectId block, const KxGeMatrix3d& m, KxDbExtents& ext, int depth) {
    constexpr int kMaxDepth = 32;  // a block that holds itself stops here
    if (depth >= kMaxDepth) return;
    std::vector<KxDbObjectId> ids;
    {
        KxDbObjectPointer<KxDbBlockTableRecord> btr(block, KxDb::kForRead);
        if (btr) ids = btr->entityIds();
    }
    KxDbExtents inner;
    for (const KxDbObjectId& id : ids) {
        KxDbObjectPointer<KxDbEntity> e(id, KxDb::kForRead);
        KxDbExtents x;
        if (e && !KxDbAttributeDefinition::cast(e.object()) && entityExtents(e.object(), x, depth + 1))
            inner.addExt(x);
    }
    if (!inner.isValid()) return;
    const KxGePoint3d& a = inner.minPoint();
    const KxGePoint3d& b = inner.maxPoint();
    for (int i = 0; i < 8; ++i)
        ext.addPoint(m.transform(KxGePoint3d(i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z)));
}

// The extents of an entity: the database's, or its coordinate groups when it has none. Block
// references and dimensions are measured here through their blocks, and an arc whose angles are far
// outside a turn (a broken file) as its whole circle: the database's arc extents step through such
// angles a quarter turn at a time and would never end.
bool entityExtents(const KxDbEntity* e, KxDbExtents& ext, int depth) {
    ext = KxDbExtents();
    if (const KxDbArc* arc = KxDbArc::cast(e)) {
        if (!(std::fabs(arc->startAngle()) < 1e6 && std::fabs(arc->endAngle()) < 1e6)) {
            const KxGePoint3d c = arc->center();
            const double r = arc->radius();
            ext.set(KxGePoint3d(c.x - r, c.y - r, c.z - r), KxGePoint3d(c.x + r, c.y + r, c.z + r));
            return ext.isValid();
        }
    }
    if (const KxDbBlockReference* ref = KxDbBlockReference::cast(e)) {
        for (const KxGeVector3d& offset : kxview::arrayOffsets(e))
            addBlockExtents(ref->blockTableRecord(),
                            KxGeMatrix3d::translation(offset) * ref->blockTransform(), ext, depth);
        if (!ext.isValid()) ext.addPoint(ref->position());
        for (const KxDbObjectId& id : ref->attributeIds()) {
            KxDbObjectPointer<KxDbAttribute> att(id, KxDb::kForRead);
            KxDbExtents x;
            if (att && !att->isInvisible() && att->getGeomExtents(x) == Kxen::eOk) ext.addExt(x);
        }
        return true;
    }
    if (const KxDbDimension* dim = KxDbDimension::cast(e)) {
        addBlockExtents(dim->dimBlockId(), KxGeMatrix3d(), ext, depth);
        if (ext.isValid()) return true;
    }
    if (e->getGeomExtents(ext) == Kxen::eOk) return true;
    addGroupExtents(e, ext);
    return ext.isValid();
}

// Where the ink of the request goes when drawn into `window`, in the layout's units; invalid when
// nothing shows.
KxDbExtents measuredInk(const KxViewRequest& request, KxDbObjectId layout, const KxViewWindow& window) {
    KxDbExtents ink;
    cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* cr = cairo_create(surface);
    KxViewResult scratch;
    KxViewPainter painter(cr, window, request.width, request.height,
                          kxviewLegendHeight(request.legend.size(), request.height));
    try {
        KxViewScene scene(request.database, painter, scratch);
        scene.setMeasuring(true);
        KxViewRequest withoutLegend = request;
        withoutLegend.legend.clear();
        scene.drawLayout(layout, withoutLegend);
    } catch (const std::exception&) {
        // Not measured: the database's extents stand. Drawing the picture says what went wrong.
    }
    cairo_destroy(cr);
    double x, y, w, h;
    cairo_recording_surface_ink_extents(surface, &x, &y, &w, &h);
    cairo_surface_destroy(surface);
    if (w > 0 && h > 0) {
        const KxGePoint2d a = painter.fromDevice(x, y + h), b = painter.fromDevice(x + w, y);
        ink.set(KxGePoint3d(a.x, a.y), KxGePoint3d(b.x, b.y));
    }
    return ink;
}
}  // namespace

bool kxviewFormatOfFile(const std::string& path, KxViewFormat& format) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == "png")
        format = KxViewFormat::kPng;
    else if (ext == "svg")
        format = KxViewFormat::kSvg;
    else if (ext == "pdf")
        format = KxViewFormat::kPdf;
    else
        return false;
    return true;
}

KxString KxViewResult::summary() const {
    KxString s =
        KxString::fromUtf8(std::to_string(drawn) + (drawn == 1 ? " entity drawn" : " entities drawn"));
    if (!notDrawn.empty()) {
        std::string list;
        for (const auto& [name, count] : notDrawn)
            list += (list.empty() ? "" : ", ") + std::to_string(count) + " " + name;
        s += KxString::fromUtf8("; not drawn: " + list);
    }
    return s;
}

bool kxviewLayoutExtents(KxDbDatabase* db, KxDbObjectId layoutBlock, KxDbExtents& extents) {
    extents = KxDbExtents();
    if (!db) return false;
    std::vector<KxDbObjectId> ids;
    {
        KxDbObjectPointer<KxDbBlockTableRecord> btr(layoutBlock.isNull() ? db->modelSpaceId() : layoutBlock,
                                                    KxDb::kForRead);
        if (btr) ids = btr->entityIds();
    }
    for (const KxDbObjectId& id : ids) {
        KxDbObjectPointer<KxDbEntity> e(id, KxDb::kForRead);
        if (!e) continue;
        // The sheet's own viewport is no drawing.
        if (const KxDbViewport* vp = KxDbViewport::cast(e.object()); vp && vp->number() == 1) continue;
        KxDbExtents x;
        if (entityExtents(e.object(), x)) extents.addExt(x);
    }
    return extents.isValid();
}

KxViewWindow kxviewWindowAround(const KxDbExtents& extents) {
    if (!extents.isValid()) return {-5, -5, 5, 5};
    KxViewWindow w{extents.minPoint().x, extents.minPoint().y, extents.maxPoint().x, extents.maxPoint().y};
    double dx = w.width(), dy = w.height();
    const double size = std::max(dx, dy);
    if (size <= 0) {
        dx = dy = 1;
    } else {
        // A line along an axis still gets some height.
        dx = std::max(dx, size * 0.02);
        dy = std::max(dy, size * 0.02);
    }
    const double cx = (w.xmin + w.xmax) / 2, cy = (w.ymin + w.ymax) / 2;
    return {cx - dx * 0.55, cy - dy * 0.55, cx + dx * 0.55, cy + dy * 0.55};
}

KxViewWindow kxviewWindowOfView(const KxGePoint3d& center, double width, double height, int pictureWidth,
                                int pictureHeight) {
    if (!(width > 0) || !(height > 0)) width = height = 10;
    const double aspect = static_cast<double>(pictureWidth) / std::max(pictureHeight, 1);
    if (width / height < aspect)
        width = height * aspect;
    else
        height = width / aspect;
    return {center.x - width / 2, center.y - height / 2, center.x + width / 2, center.y + height / 2};
}

KxViewResult kxviewRender(const KxViewRequest& request, const std::string& path) {
    KxViewResult result;
    KxViewFormat format;
    if (!kxviewFormatOfFile(path, format)) {
        result.error =
            KxString::fromUtf8("cannot draw " + path + ": the picture's name must end in .png, .svg or .pdf");
        return result;
    }
    if (request.width < 1 || request.height < 1 || request.width > kMaxPixels ||
        request.height > kMaxPixels) {
        result.error = KxString::fromUtf8("cannot draw " + path + ": the picture must be 1 to " +
                                          std::to_string(kMaxPixels) + " pixels wide and high");
        return result;
    }
    if (!request.database) {
        result.error = L"cannot draw " + KxString::fromUtf8(path) + L": there is no drawing";
        return result;
    }
    const KxDbObjectId layout =
        request.layoutBlock.isNull() ? request.database->modelSpaceId() : request.layoutBlock;
    if (request.window) {
        result.window = *request.window;
    } else {
        KxDbExtents ext;
        kxviewLayoutExtents(request.database, layout, ext);
        for (const auto& [e, mark] : request.extraEntities) {
            KxDbExtents x;
            if (e && entityExtents(e, x)) ext.addExt(x);
        }
        result.window = kxviewWindowAround(ext);
        size_t count = 0;
        {
            KxDbObjectPointer<KxDbBlockTableRecord> btr(layout, KxDb::kForRead);
            if (btr) count = btr->entityList().size();
        }
        if (count + request.extraEntities.size() <= kMeasuredEntities) {
            const KxDbExtents ink = measuredInk(request, layout, result.window);
            // The ink is what the picture shows: text in its real font, widths, kinds the database
            // has no extents for; the database's estimates (text, hidden layers) may reach further.
            if (ink.isValid()) result.window = kxviewWindowAround(ink);
        }
    }
    KxViewResult drawn = result;
    const bool ok = kxviewWritePicture(
        format, path, request.width, request.height,
        [&](cairo_t* cr) {
            KxViewPainter painter(cr, result.window, request.width, request.height,
                                  kxviewLegendHeight(request.legend.size(), request.height));
            KxViewScene scene(request.database, painter, drawn);
            scene.drawLayout(layout, request);
        },
        result.error);
    drawn.error = result.error;
    drawn.ok = ok;
    return drawn;
}
