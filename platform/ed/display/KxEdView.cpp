/*
 * Keeps one view per layout block, zooms it, and converts points between world, user and display
 * coordinates. Views, user coordinate systems, screen size and the zoom log all live in the shared
 * display state, so the functions here hold no state of their own. Reads and zooms both reach a
 * view through viewOf, which creates it from the layout's contents on first use. The width is
 * worked out from the height and the screen's aspect ratio whenever a view is handed out or
 * logged. The variable readers at the end build on these functions.
 */
#include "ed/display/KxEdView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "db/KxDbDatabase.h"
#include "db/KxDbHostApplicationServices.h"
#include "db/KxDbSymbolTableRecord.h"
#include "ed/KxEdSysVars.h"
#include "ed/display/KxEdDisplayState.h"
#include "ed/display/KxEdExtents.h"
#include "ed/selection/KxEdSelectionSet.h"
#include "rx/KxString.h"

namespace {
constexpr double kEmptyLayoutHeight = 10.0;

KxDbDatabase* working() {
    return kxdbHostApplicationServices()->workingDatabase();
}

// Width over height, 1.6 for a screen of 1600 x 1000. A height of zero gives 1.0 instead of a
// division by zero.
double aspect() {
    const KxEdDisplayState& s = kxedDisplayState();
    return s.screenHeight > 0 ? s.screenWidth / s.screenHeight : 1.0;
}

bool isLayoutBlock(KxDbObjectId block) {
    KxDbObjectPointer<KxDbBlockTableRecord> btr(block, KxDb::kForRead);
    return btr && btr->isLayout();
}

// Everything a layout block holds, in world coordinates.
Kxen::ErrorStatus layoutExtents(KxDbObjectId block, KxDbExtents& ext) {
    KxDbObjectIdArray ids;
    {
        // The ids are gathered in a scope of their own, so that the block is no longer held open
        // when the entities are examined.
        KxDbObjectPointer<KxDbBlockTableRecord> btr(block, KxDb::kForRead);
        if (!btr) return btr.openStatus();
        for (KxDbObjectId id : btr->entityIds()) ids.append(id);
    }
    return getEntitiesExtents(ids, ext);
}

// The stored view of a layout, made on first use.
KxEdViewRecord& viewOf(KxDbDatabase* db, KxDbObjectId block) {
    // The result refers into the drawing's own map: callers that write to it change the stored
    // view.
    auto& views = kxedDisplayState().drawing(db).views;
    auto it = views.find(block);
    if (it != views.end()) return it->second;
    KxEdViewRecord v;
    v.height = kEmptyLayoutHeight;
    KxDbExtents ext;
    if (layoutExtents(block, ext) == Kxen::eOk) {
        const KxGePoint3d& a = ext.minPoint();
        const KxGePoint3d& b = ext.maxPoint();
        v.center = {(a.x + b.x) / 2, (a.y + b.y) / 2, 0};
        // The height must also make room for the width. On a 1600 x 1000 screen, contents 320 wide
        // and 100 high need max(100, 320 / 1.6) = 200.
        double h = std::max(b.y - a.y, (b.x - a.x) / aspect());
        // Contents without any size, such as a single point, keep the default height but are still
        // centered.
        if (h > 0) v.height = h;
    }
    return views.emplace(block, v).first->second;
}

// Works on a copy: the stored view keeps no width, so a new screen size takes effect at the next
// read.
KxEdViewRecord withWidth(KxEdViewRecord v) {
    v.width = v.height * aspect();
    return v;
}

// The log keeps the latest zooms only, so that a long session does not grow it without end.
constexpr size_t kZoomLogLimit = 1000;

void logZoom(int mode, KxDbObjectId block, const KxEdViewRecord& v) {
    KxEdDisplayState& s = kxedDisplayState();
    // The oldest entry makes room for the new one.
    if (s.zoomLog.size() >= kZoomLogLimit) s.zoomLog.erase(s.zoomLog.begin());
    s.zoomLog.push_back({mode, block, withWidth(v), s.viewport.navigationZoom});
}

const KxEdUcs& ucsOf(const KxDbDatabase* db) {
    static const KxEdUcs world;
    if (!db) return world;
    return kxedDisplayState().drawing(db).ucs;
}

// The dot products give the components along each axis. This undoes fromUcs only because
// kxedSetUcs stores axes of unit length that are square to each other.
KxGeVector3d toUcs(const KxEdUcs& u, const KxGeVector3d& v) {
    return {v.dotProduct(u.xAxis), v.dotProduct(u.yAxis), v.dotProduct(u.zAxis)};
}
KxGeVector3d fromUcs(const KxEdUcs& u, const KxGeVector3d& v) {
    return u.xAxis * v.x + u.yAxis * v.y + u.zAxis * v.z;
}

// A point (or displacement) from system `from` to world, and from world to system `to`.
bool toWorld(int from, const KxEdUcs& u, KxGeVector3d& v, bool disp) {
    switch (from) {
        case 0:
        case 2:
        case 3:
            return true;
        case 1:
            v = fromUcs(u, v);
            // Only points move with the origin. With the origin at (10, 0, 0) and world axes, the
            // point (1, 2, 0) becomes (11, 2, 0), while a displacement stays (1, 2, 0).
            if (!disp) v = v + (u.origin - KxGePoint3d::kOrigin);
            return true;
    }
    return false;
}
bool fromWorld(int to, const KxEdUcs& u, KxGeVector3d& v, bool disp) {
    switch (to) {
        case 0:
        case 2:
        case 3:
            return true;
        case 1:
            // The reverse order of toWorld: the origin is given in world coordinates, so it must
            // be subtracted before the axes are applied.
            if (!disp) v = v - (u.origin - KxGePoint3d::kOrigin);
            v = toUcs(u, v);
            return true;
    }
    return false;
}

// Accepts a code in a short or a long buffer and leaves `code` alone for any other type.
bool systemCode(const KxResBuf* rb, int& code) {
    if (!rb) return false;
    if (rb->restype == RTSHORT)
        code = rb->resval.rint;
    else if (rb->restype == RTLONG)
        code = rb->resval.rlong;
    else
        return false;
    return true;
}
}  // namespace

Kxen::ErrorStatus kxedGetView(KxDbDatabase* db, KxDbObjectId layoutBlock, KxEdViewRecord& view) {
    if (!db) db = working();
    if (!db) return Kxen::eNullObjectId;
    if (!isLayoutBlock(layoutBlock)) return Kxen::eInvalidInput;
    view = withWidth(viewOf(db, layoutBlock));
    return Kxen::eOk;
}

KxEdViewRecord kxedCurrentView() {
    KxDbDatabase* db = working();
    KxEdViewRecord v;
    // The status can be ignored: kxedGetView writes the view only on success, so `v` otherwise
    // keeps its zeros.
    if (db) kxedGetView(db, kxedCurrentLayoutBlock(db), v);
    return v;
}

Kxen::ErrorStatus kxedSetCurrentView(const KxGePoint3d& center, double height) {
    KxDbDatabase* db = working();
    if (!db) return Kxen::eNoDatabase;
    // Written as a negated comparison so that NaN is refused too; the second test catches
    // infinity.
    if (!(height > 0) || !std::isfinite(height)) return Kxen::eInvalidInput;
    KxDbObjectId block = kxedCurrentLayoutBlock(db);
    KxEdViewRecord& v = viewOf(db, block);
    v.center = center;
    v.height = height;
    return Kxen::eOk;
}

void kxedSetScreenSize(double width, double height) {
    // A size that is not positive, or is NaN, is ignored and the previous one stays.
    if (!(width > 0) || !(height > 0)) return;
    kxedDisplayState().screenWidth = width;
    kxedDisplayState().screenHeight = height;
}

KxGePoint2d kxedScreenSize() {
    return {kxedDisplayState().screenWidth, kxedDisplayState().screenHeight};
}

int kxedZoomAuto(int mode, double x1, double y1, double x2, double y2) {
    KxDbDatabase* db = working();
    if (!db) return RTERROR;
    KxDbObjectId block = kxedCurrentLayoutBlock(db);
    if (block.isNull()) return RTERROR;
    KxEdViewRecord& v = viewOf(db, block);
    if (mode == 1) {
        KxDbExtents ext;
        if (layoutExtents(block, ext) != Kxen::eOk) return RTNONE;
        x1 = ext.minPoint().x, y1 = ext.minPoint().y, x2 = ext.maxPoint().x, y2 = ext.maxPoint().y;
    } else if (mode != 5) {
        return RTERROR;
    }
    // Checked before anything is written, so a refused window leaves the view as it was.
    for (double d : {x1, y1, x2, y2})
        if (!std::isfinite(d)) return RTERROR;
    // The corners may come in any order, since only their distance and midpoint count.
    double w = std::fabs(x2 - x1), h = std::fabs(y2 - y1);
    v.center = {(x1 + x2) / 2, (y1 + y2) / 2, 0};
    // At an aspect of 1.6, the window (0, 0) to (320, 100) gives center (160, 50) and height
    // max(100, 200) = 200.
    double height = std::max(h, w / aspect());
    if (height > 0) v.height = height;
    logZoom(mode, block, v);
    return RTNORM;
}

int zoomax_objects_usepickfirst(int, int) {
    kx_name ss;
    if (kxedSSGetFirst(ss) != RTNORM) return RTERROR;
    int32_t n = 0;
    if (kxedSSLength(ss, &n) != RTNORM) return RTERROR;
    KxDbObjectIdArray ids;
    for (int32_t i = 0; i < n; ++i) {
        KxDbObjectId id;
        if (kxedSSIdAt(ss, i, id) == RTNORM) ids.append(id);
    }
    KxDbExtents ext;
    if (getEntitiesExtents(ids, ext) != Kxen::eOk) return RTERROR;
    // Extents are in world coordinates, but a mode 5 window is expected in display coordinates.
    KxGePoint3d a = kxedTransPoint(ext.minPoint(), 0, 2), b = kxedTransPoint(ext.maxPoint(), 0, 2);
    return kxedZoomAuto(5, a.x, a.y, b.x, b.y);
}

const std::vector<KxEdZoomRecord>& kxedZoomLog() {
    return kxedDisplayState().zoomLog;
}

void kxedClearZoomLog() {
    kxedDisplayState().zoomLog.clear();
}

Kxen::ErrorStatus kxedSetUcs(KxDbDatabase* db, const KxGePoint3d& origin, const KxGeVector3d& xAxis,
                             const KxGeVector3d& yAxis) {
    if (!db) db = working();
    if (!db) return Kxen::eNoDatabase;
    KxGeVector3d z = xAxis.crossProduct(yAxis);
    // The cross product has no length when the axes are parallel or one of them is zero, and then
    // there is no plane to build on.
    if (xAxis.isZeroLength() || z.isZeroLength()) return Kxen::eInvalidInput;
    KxEdUcs u;
    u.origin = origin;
    u.xAxis = xAxis.normal();
    u.zAxis = z.normal();
    // y is rebuilt from z and x, so the given y only picks the plane and side. With x (1, 0, 0)
    // and y (1, 1, 0), z is (0, 0, 1) and y becomes (0, 1, 0).
    u.yAxis = u.zAxis.crossProduct(u.xAxis);
    kxedDisplayState().drawing(db).ucs = u;
    return Kxen::eOk;
}

void kxedResetUcs(KxDbDatabase* db) {
    if (!db) db = working();
    if (db) kxedDisplayState().drawing(db).ucs = KxEdUcs();
}

// Goes through world coordinates whatever the two systems are, so a new system needs just a case
// in toWorld and one in fromWorld. The input is copied first and the result is written only on
// success, so `pt` and `result` may be the same array.
int kxedTrans(const double pt[3], const KxResBuf* from, const KxResBuf* to, int disp, double result[3]) {
    int f = 0, t = 0;
    if (!pt || !result || !systemCode(from, f) || !systemCode(to, t)) return RTERROR;
    const KxEdUcs& u = ucsOf(working());
    KxGeVector3d v(pt[0], pt[1], pt[2]);
    if (!toWorld(f, u, v, disp != 0) || !fromWorld(t, u, v, disp != 0)) return RTERROR;
    result[0] = v.x, result[1] = v.y, result[2] = v.z;
    return RTNORM;
}

KxGePoint3d kxedTransPoint(const KxGePoint3d& p, int from, int to) {
    KxResBuf f, t;
    f.restype = t.restype = RTSHORT;
    f.resval.rint = static_cast<short>(from);
    t.resval.rint = static_cast<short>(to);
    // `out` starts as the input, so an unknown code returns the point unchanged.
    double in[3] = {p.x, p.y, p.z}, out[3] = {p.x, p.y, p.z};
    kxedTrans(in, &f, &t, 0, out);
    return {out[0], out[1], out[2]};
}

int kxedGetLuprec(const KxDbDatabase* db) {
    if (db)
        if (const KxDbDxfTags* t = db->headerVar(L"$LUPREC"); t && !t->empty() && t->front().isInt())
            return static_cast<int>(std::clamp<int64_t>(t->front().asInt(), 0, 8));
    return 4;
}

bool kxedGetDisplayVariable(const wchar_t* name, KxResBuf* result) {
    if (!name || !result) return false;
    // Frees a string left in the buffer before overwriting it. The buffer's type must therefore be
    // set on entry, and a string in it must come from malloc.
    auto setPoint = [result](int type, const KxGePoint3d& p) {
        if (result->restype == RTSTR) std::free(result->resval.rstring);
        std::memset(&result->resval, 0, sizeof result->resval);
        result->restype = static_cast<short>(type);
        result->resval.rpoint[0] = p.x, result->resval.rpoint[1] = p.y, result->resval.rpoint[2] = p.z;
        return true;
    };
    if (kxutEqualNoCase(name, L"ScreenSize")) {
        KxGePoint2d s = kxedScreenSize();
        return setPoint(RTPOINT, {s.x, s.y, 0});
    }
    if (kxutEqualNoCase(name, L"ViewCtr"))
        return setPoint(RT3DPOINT, kxedTransPoint(kxedCurrentView().center, 2, 1));
    if (kxutEqualNoCase(name, L"ViewSize")) {
        // Used here to release and zero the old value and set the type; the real value has to be
        // written afterwards or it would be wiped.
        setPoint(RTREAL, {});
        result->resval.rreal = kxedCurrentView().height;
        return true;
    }
    if (kxutEqualNoCase(name, L"LUPREC")) {
        setPoint(RTSHORT, {});
        result->resval.rint = static_cast<short>(kxedGetLuprec(working()));
        return true;
    }
    return false;
}

int kxedGetViewVar(const wchar_t* name, KxResBuf* result) {
    if (!name || !result) return RTERROR;
    return kxedGetDisplayVariable(name, result) ? RTNORM : kxedGetVar(name, result);
}
