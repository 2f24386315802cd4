#include "OverkillDataList.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "OverkillTolerance.h"
#include "db/KxDbEntityData.h"

namespace {
// Ignored-property bits and the code each stands for.
constexpr struct {
    uint32_t bit;
    int16_t code;
} kPropertyCodes[] = {{1, 62},   {2, 8},     {4, 6},     {8, 48},  {16, 370}, {32, 39},
                      {64, 440}, {128, 390}, {256, 347}, {1, 420}, {1, 430}};

// What tells two entities apart without changing what is drawn: their names, handles, owners and
// the groups that chain them to reactors and extension dictionaries. Every other group of the entity
// data is compared (a hatch's pattern angle, a text's alignment, a multiline's caps are geometry too).
constexpr int16_t kStructureCodes[] = {-2, -1, 5, 102, 105, 330, 360};

bool isTextCode(int c) {
    return kxutResBufValueKind(c) == KxResBufValueKind::String;
}
bool isPointCode(int c) {
    return kxutResBufValueKind(c) == KxResBufValueKind::Point;
}
bool isNameCode(int c) {
    return kxutResBufValueKind(c) == KxResBufValueKind::Name;
}

// Releases a result-buffer list on every path.
struct RbList {
    KxResBuf* head = nullptr;
    ~RbList() {
        if (head) kxutRelRb(head);
    }
};

void appendItem(const KxResBuf* rb, const std::vector<int16_t>& uncompared, double tol, double fullTurn,
                OverkillDataList& out) {
    int code = rb->restype;
    if (std::binary_search(uncompared.begin(), uncompared.end(), static_cast<int16_t>(code))) return;
    OverkillDataItem item;
    item.code = static_cast<int16_t>(code);
    switch (kxutResBufValueKind(code)) {
        case KxResBufValueKind::String:
            if (rb->resval.rstring) item.text = rb->resval.rstring;
            break;
        case KxResBufValueKind::Point:
            for (int k = 0; k < 3; ++k) item.v[k] = rb->resval.rpoint[k];
            break;
        case KxResBufValueKind::Real:
            item.v[0] = rb->resval.rreal;
            break;
        case KxResBufValueKind::Short:
            item.v[0] = rb->resval.rint;
            break;
        case KxResBufValueKind::Long:
            item.v[0] = rb->resval.rlong;
            break;
        case KxResBufValueKind::Long64:
            item.v[0] = static_cast<double>(rb->resval.rlong64);
            break;
        case KxResBufValueKind::Name:
            item.name[0] = rb->resval.rlname[0];
            item.name[1] = rb->resval.rlname[1];
            break;
        default:
            break;
    }
    if (isPointCode(code)) {
        double step = code == 210 ? overkill::kDirectionStep : tol;
        for (double& v : item.v) v = roundToTolerance(v, step);
    } else if (code == 50 || code == 51) {
        double a = roundToTolerance(item.v[0], tol);
        // One step, never a loop: an angle of a million turns or of infinity is data too.
        if (fullTurn > 0 && std::isfinite(a) && a >= fullTurn) {
            a = std::fmod(a, fullTurn);
            if (!(a < fullTurn)) a = 0;
        }
        item.v[0] = a;
    } else if (kxutResBufValueKind(code) == KxResBufValueKind::Real) {
        item.v[0] = roundToTolerance(item.v[0], tol);
    }
    out.push_back(std::move(item));
}

int compareReal(double a, double b) {
    // A NaN is never equal: it sorts after everything, also after another NaN.
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) ? 1 : -1;
    return a < b ? -1 : a > b ? 1 : 0;
}

int compareItems(const OverkillDataItem& a, const OverkillDataItem& b) {
    if (a.code != b.code) return a.code < b.code ? -1 : 1;
    if (isTextCode(a.code)) {
        int c = a.text.compare(b.text);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (isNameCode(a.code)) {
        if (a.name[0] != b.name[0]) return a.name[0] < b.name[0] ? -1 : 1;
        if (a.name[1] != b.name[1]) return a.name[1] < b.name[1] ? -1 : 1;
        return 0;
    }
    int n = isPointCode(a.code) ? 3 : 1;
    for (int k = 0; k < n; ++k)
        if (int c = compareReal(a.v[k], b.v[k])) return c;
    return 0;
}
}  // namespace

bool OverkillDataListLess::operator()(const OverkillDataList& a, const OverkillDataList& b) const {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (int c = compareItems(a[i], b[i])) return c < 0;
    return a.size() < b.size();
}

std::vector<int16_t> overkillUncomparedCodes(uint32_t ignoreMask) {
    std::vector<int16_t> codes(std::begin(kStructureCodes), std::end(kStructureCodes));
    for (const auto& p : kPropertyCodes)
        if (ignoreMask & p.bit) codes.push_back(p.code);
    std::sort(codes.begin(), codes.end());
    return codes;
}

bool overkillReadDataList(const kx_name ent, const std::vector<int16_t>& uncompared, double tolerance,
                          double fullTurn, OverkillDataList& out) {
    out.clear();
    RbList list;
    list.head = kxdbEntGet(ent);
    if (!list.head) return false;
    bool dimension = false;
    bool subEntitiesFollow = false;
    for (const KxResBuf* rb = list.head; rb; rb = rb->rbnext) {
        if (rb->restype == 0 && rb->resval.rstring)
            dimension = std::wcscmp(rb->resval.rstring, L"DIMENSION") == 0;
        // A dimension's own anonymous block differs between otherwise identical dimensions.
        if (rb->restype == 2 && dimension) continue;
        if (rb->restype == 66 && rb->resval.rint == 1) {
            subEntitiesFollow = true;
            continue;
        }
        appendItem(rb, uncompared, tolerance, fullTurn, out);
    }
    if (!subEntitiesFollow) return true;
    // The vertices or attributes, up to and including the sequence end.
    kx_name cur = {ent[0], ent[1]};
    for (;;) {
        kx_name next = {0, 0};
        if (kxdbEntNext(cur, next) != RTNORM) break;
        RbList sub;
        sub.head = kxdbEntGet(next);
        if (!sub.head) break;
        bool end = false;
        for (const KxResBuf* rb = sub.head; rb; rb = rb->rbnext) {
            if (rb->restype == -2) end = true;
            appendItem(rb, uncompared, tolerance, fullTurn, out);
        }
        if (end) break;
        cur[0] = next[0];
        cur[1] = next[1];
    }
    return true;
}
