#include "view/KxViewRender.h"

#include <algorithm>
#include <cctype>

#include "db/KxDbEntities.h"
#include "view/KxViewOutput.h"
#include "view/KxViewScene.h"

namespace {
constexpr int kMaxPixels = 16384;
}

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
        if (e->getGeomExtents(x) == Kxen::eOk) extents.addExt(x);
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
            if (e && e->getGeomExtents(x) == Kxen::eOk) ext.addExt(x);
        }
        result.window = kxviewWindowAround(ext);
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
