/*
 * Walks the boundary groups of a hatch in file order and collects points whose bounding box holds
 * the edges, along with the loop count and the seed points. One cursor is shared by the parser's
 * methods: they test the code of the next group and move past it when reading, so the calls must
 * follow the order of groups in the data. A mismatch in a path's required groups or an impossible
 * count returns false up through path and run, and the entry function then rescans the data with a
 * looser method.
 */
#include "db/KxDbHatchBoundary.h"

#include <cmath>

#include "db/KxDbPolyline.h"
#include "db/KxDbTagRun.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
// No boundary has more items than its data has groups; a count beyond that is a broken count.
constexpr int64_t kNoCount = -1;

// A counter-clockwise arc from angle a to angle b (radians): its end points and the quarter-turn
// points it passes.
void addArc(std::vector<KxGePoint3d>& pts, double cx, double cy, double r, double a, double b) {
    double sweep = std::fmod(b - a, kTwoPi);
    // Equal angles give a full circle, and an arc from 270 to 90 degrees gives -180, which becomes
    // a sweep of 180.
    if (sweep <= 0) sweep += kTwoPi;
    pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a), 0);
    pts.emplace_back(cx + r * std::cos(a + sweep), cy + r * std::sin(a + sweep), 0);
    // Starts at the first multiple of 90 degrees not below a: an arc from 30 to 200 degrees adds
    // 90 and 180. The box of an arc can only extend past its end points at these angles.
    for (double q = std::ceil(a / (kPi / 2)) * (kPi / 2); q < a + sweep; q += kPi / 2)
        pts.emplace_back(cx + r * std::cos(q), cy + r * std::sin(q), 0);
}

class Parser {
  public:
    Parser(const KxDbDxfTags& data, KxDbHatchBoundary& out) : m_c(data), m_size(data.size()), m_out(out) {}

    bool run() {
        if (!m_c.seek(91)) return false;
        int64_t loops = count();
        if (loops == kNoCount) return false;
        for (int64_t i = 0; i < loops; ++i)
            if (!path()) return false;
        // Stored only after every path has parsed. Trouble in the seed points does not fail the
        // run.
        m_out.loops = static_cast<size_t>(loops);
        seeds();
        return true;
    }

  private:
    // The next group, which must be `code`, as a count.
    int64_t count(int code = -1) {
        // The default of -1 skips the code check, for use after seek has found the group.
        if (code >= 0 && m_c.code() != code) return kNoCount;
        int64_t n = m_c.integer();
        return n < 0 || static_cast<size_t>(n) > m_size ? kNoCount : n;
    }
    bool expect(int code, double& v) {
        if (m_c.code() != code) return false;
        v = m_c.number();
        return true;
    }
    bool point(int code, KxGePoint3d& p) {
        if (m_c.code() != code) return false;
        p = m_c.point();
        p.z = 0;
        return true;
    }
    bool path() {
        double flags = 0;
        if (!expect(92, flags)) return false;
        // Bit 2 chooses the layout: flags 7 is a polyline path, flags 5 a list of edges.
        bool ok = (static_cast<int64_t>(flags) & 2) ? polylinePath() : edgePath();
        if (!ok) return false;
        // The source objects.
        if (m_c.code() == 97) {
            int64_t n = count(97);
            if (n == kNoCount) return false;
            // The ids are only stepped over, since the points do not need them. Fewer ids than
            // announced is not an error.
            for (int64_t i = 0; i < n && m_c.code() == 330; ++i) m_c.skip();
        }
        return true;
    }
    bool polylinePath() {
        double bulges = 0, closed = 0;
        if (!expect(72, bulges) || !expect(73, closed)) return false;
        int64_t n = count(93);
        if (n == kNoCount) return false;
        std::vector<std::pair<KxGePoint3d, double>> v;
        for (int64_t i = 0; i < n; ++i) {
            KxGePoint3d p;
            if (!point(10, p)) return false;
            double b = 0;
            if (m_c.code() == 42) b = m_c.number();
            v.emplace_back(p, b);
        }
        for (size_t i = 0; i < v.size(); ++i) {
            m_out.points.push_back(v[i].first);
            const bool last = i + 1 == v.size();
            // A bulge of 0 is a straight segment, held by its vertices. On an open path the last
            // vertex starts no segment, so its bulge is ignored; on a closed one it leads back to
            // vertex 0.
            if (v[i].second == 0 || (last && closed == 0 && v.size() > 1)) continue;
            const KxGePoint3d& a = v[i].first;
            const KxGePoint3d& b = v[last ? 0 : i + 1].first;
            KxGePoint2d c;
            double r = 0, sa = 0, ea = 0;
            if (KxDbBulgeSegment::arc({a.x, a.y}, {b.x, b.y}, v[i].second, c, r, sa, ea))
                addArc(m_out.points, c.x, c.y, r, sa, ea);
        }
        return true;
    }
    bool edgePath() {
        int64_t n = count(93);
        if (n == kNoCount) return false;
        for (int64_t i = 0; i < n; ++i) {
            double type = 0;
            if (!expect(72, type)) return false;
            bool ok = false;
            switch (static_cast<int>(type)) {
                case 1:
                    ok = lineEdge();
                    break;
                case 2:
                    ok = arcEdge();
                    break;
                case 3:
                    ok = ellipseEdge();
                    break;
                case 4:
                    ok = splineEdge();
                    break;
                default:
                    // The length of an unknown edge is not known, so nothing after it could be
                    // read.
                    return false;
            }
            if (!ok) return false;
        }
        return true;
    }
    bool lineEdge() {
        KxGePoint3d a, b;
        if (!point(10, a) || !point(11, b)) return false;
        m_out.points.push_back(a);
        m_out.points.push_back(b);
        return true;
    }
    bool arcEdge() {
        KxGePoint3d c;
        double r = 0, a = 0, b = 0, ccw = 1;
        if (!point(10, c) || !expect(40, r) || !expect(50, a) || !expect(51, b)) return false;
        // Optional: without this group ccw keeps its value 1.
        expect(73, ccw);
        // A clockwise arc has its angles measured clockwise: mirrored, it runs from -b to -a.
        if (ccw == 0) {
            // -b is saved before b is overwritten: clockwise 30 to 90 becomes -90 to -30.
            double s = -b;
            b = -a;
            a = s;
        }
        addArc(m_out.points, c.x, c.y, r, a * kPi / 180, b * kPi / 180);
        return true;
    }
    bool ellipseEdge() {
        KxGePoint3d c, major;
        double ratio = 0, a = 0, b = 0, ccw = 1;
        if (!point(10, c) || !point(11, major) || !expect(40, ratio) || !expect(50, a) || !expect(51, b))
            return false;
        expect(73, ccw);
        // The whole ellipse's box: it holds any arc of it.
        double ex = std::hypot(major.x, ratio * major.y), ey = std::hypot(major.y, ratio * major.x);
        // Two opposite corners are enough. A major axis of (4, 0) with ratio 0.5 gives ex 4 and ey
        // 2.
        m_out.points.emplace_back(c.x - ex, c.y - ey, 0);
        m_out.points.emplace_back(c.x + ex, c.y + ey, 0);
        return true;
    }
    bool splineEdge() {
        double degree = 0, rational = 0, periodic = 0;
        if (!expect(94, degree) || !expect(73, rational) || !expect(74, periodic)) return false;
        int64_t knots = count(95);
        int64_t controls = knots == kNoCount ? kNoCount : count(96);
        if (controls == kNoCount) return false;
        // Knots are read only to get past them; with positive weights the control points alone
        // bound the curve.
        for (int64_t i = 0; i < knots; ++i) {
            double k = 0;
            if (!expect(40, k)) return false;
        }
        for (int64_t i = 0; i < controls; ++i) {
            KxGePoint3d p;
            if (!point(10, p)) return false;
            m_out.points.push_back(p);
            if (m_c.code() == 42) m_c.skip();  // its weight
        }
        // Fit data (newer files): the points and the two tangents.
        if (m_c.code() == 97) {
            int64_t fits = count(97);
            if (fits == kNoCount) return false;
            for (int64_t i = 0; i < fits; ++i) {
                KxGePoint3d p;
                if (!point(11, p)) return false;
                m_out.points.push_back(p);
            }
            // The tangents are directions, not positions, so they are read but not collected, and
            // either may be absent.
            KxGePoint3d t;
            point(12, t);
            point(13, t);
        }
        return true;
    }
    // After the paths: style, pattern and its lines, then the seed points.
    void seeds() {
        // Without a group 98 the list of seeds stays empty; a bad point keeps those read before
        // it.
        if (!m_c.seek(98)) return;
        int64_t n = count(98);
        for (int64_t i = 0; i < n && n != kNoCount; ++i) {
            KxGePoint3d p;
            if (!point(10, p)) return;
            m_out.seeds.push_back(p);
        }
    }

    KxDbTagCursor m_c;
    size_t m_size;
    KxDbHatchBoundary& m_out;
};

// What a broken boundary still says: the points of its groups 10 and 11 up to the hatch style.
void fallback(const KxDbDxfTags& data, KxDbHatchBoundary& out) {
    // Drops the points of the failed parse, because the scan starts over and would add them twice.
    out = KxDbHatchBoundary();
    KxDbTagCursor c(data);
    while (!c.atEnd() && c.code() != 75) {
        if (c.code() == 10 || c.code() == 11) {
            KxGePoint3d p = c.point();
            p.z = 0;
            out.points.push_back(p);
        } else {
            c.skip();
        }
    }
}
}  // namespace

bool kxdbParseHatchBoundary(const KxDbDxfTags& data, KxDbHatchBoundary& out) {
    out = KxDbHatchBoundary();
    if (Parser(data, out).run()) return true;
    fallback(data, out);
    return false;
}
