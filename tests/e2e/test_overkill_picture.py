"""-OVERKILL never changes what a drawing shows: for each drawing in which it once did, kxcad runs
overkill and ezdxf reads both drawings; every point drawn before is drawn after and the other way
round, on a piece with the same layer, colour and width; no piece is empty and none is drawn twice.

The pieces are worked out here from ezdxf's reading (ezdxf's own bulge arithmetic for polylines),
not with kxcad's code."""
import math
import subprocess

import ezdxf
import pytest
from ezdxf.math import bulge_to_arc

import overkill_drawings

EPS = 1e-5
SAMPLES = (0.02, 0.1, 0.23, 0.37, 0.5, 0.61, 0.77, 0.9, 0.98)


class Piece:
    def __init__(self, props, w0=0.0, w1=0.0, line=None, arc=None, what=""):
        self.props, self.w0, self.w1, self.line, self.arc, self.what = props, w0, w1, line, arc, what

    def length(self):
        if self.line:
            (ax, ay), (bx, by) = self.line
            return math.hypot(bx - ax, by - ay)
        cx, cy, r, a0, sweep = self.arc
        return r * sweep

    def at(self, t):
        if self.line:
            (ax, ay), (bx, by) = self.line
            return ax + (bx - ax) * t, ay + (by - ay) * t
        cx, cy, r, a0, sweep = self.arc
        return cx + r * math.cos(a0 + sweep * t), cy + r * math.sin(a0 + sweep * t)

    def width(self, t):
        return self.w0 + (self.w1 - self.w0) * t

    def locate(self, p):
        """(parameter, distance) of the nearest point, or None beyond the ends."""
        if self.line:
            (ax, ay), (bx, by) = self.line
            dx, dy = bx - ax, by - ay
            l2 = dx * dx + dy * dy
            t = ((p[0] - ax) * dx + (p[1] - ay) * dy) / l2
            slack = EPS / math.sqrt(l2)
            if t < -slack or t > 1 + slack:
                return None
        else:
            cx, cy, r, a0, sweep = self.arc
            rel = (math.atan2(p[1] - cy, p[0] - cx) - a0) % (2 * math.pi)
            if rel > sweep + EPS / r:
                if rel < 2 * math.pi - EPS / r:
                    return None
                rel -= 2 * math.pi
            t = rel / sweep
        t = min(1.0, max(0.0, t))
        q = self.at(t)
        return t, math.hypot(p[0] - q[0], p[1] - q[1])

    def covers(self, p, width):
        found = self.locate(p)
        return found is not None and found[1] <= EPS and abs(self.width(found[0]) - width) <= EPS

    def __repr__(self):
        return f"{self.what} {self.line or self.arc} w{self.w0:g}-{self.w1:g} {self.props}"


def pieces(msp):
    out, others = [], []
    for e in msp:
        props = (e.dxf.layer, e.dxf.get("color", 256), e.dxf.get("true_color", None))
        kind = e.dxftype()
        if kind == "LINE":
            out.append(Piece(props, line=((e.dxf.start.x, e.dxf.start.y), (e.dxf.end.x, e.dxf.end.y)), what="line"))
        elif kind == "ARC":
            a0 = math.radians(e.dxf.start_angle)
            sweep = math.radians((e.dxf.end_angle - e.dxf.start_angle) % 360)
            out.append(Piece(props, arc=(e.dxf.center.x, e.dxf.center.y, e.dxf.radius, a0, sweep), what="arc"))
        elif kind == "CIRCLE":
            out.append(Piece(props, arc=(e.dxf.center.x, e.dxf.center.y, e.dxf.radius, 0.0, 2 * math.pi), what="circle"))
        elif kind == "LWPOLYLINE":
            pts = e.get_points("xyseb")
            n = len(pts)
            for k in range(n if e.closed else n - 1):
                x0, y0, sw, ew, b = pts[k]
                x1, y1 = pts[(k + 1) % n][:2]
                what = f"segment {k} of {n}{' closed' if e.closed else ''}"
                if b == 0:
                    out.append(Piece(props, sw, ew, line=((x0, y0), (x1, y1)), what=what))
                    continue
                c, sa, ea, r = bulge_to_arc((x0, y0), (x1, y1), b)
                if b > 0:  # counter-clockwise from the start vertex
                    out.append(Piece(props, sw, ew, arc=(c.x, c.y, r, sa, (ea - sa) % (2 * math.pi)), what=what))
                else:  # clockwise: the same arc seen from its end vertex
                    out.append(Piece(props, ew, sw, arc=(c.x, c.y, r, sa, (ea - sa) % (2 * math.pi)), what=what))
        else:
            others.append(kind)
    return out, others


def uncovered(src, dst):
    missing = []
    for p in src:
        for t in SAMPLES:
            s = p.at(t)
            if not any(q.props == p.props and q.covers(s, p.width(t)) for q in dst):
                missing.append(f"{p} at {t}")
                break
    return missing


def drawn_twice(ps):
    twice = []
    for i, p in enumerate(ps):
        for t in (0.23, 0.5, 0.77):
            s, s2 = p.at(t), p.at(t + 0.05)
            if any(j != i and q.props == p.props and q.covers(s, p.width(t)) and q.covers(s2, p.width(t + 0.05))
                   for j, q in enumerate(ps)):
                twice.append(repr(p))
                break
    return twice


@pytest.fixture
def overkill_picture(kxcad_path, tmp_path):
    def run(make, *answers):
        src, out = tmp_path / "in.dxf", tmp_path / "out.dxf"
        make(str(src))
        argv = [str(kxcad_path), "--settings", str(tmp_path / "settings"), str(src), "-c", "-OVERKILL",
                "-c", "ALL", "-c", ""]
        for a in answers + ("",):
            argv += ["-c", a]
        argv += ["-o", str(out)]
        r = subprocess.run(argv, input="", capture_output=True, text=True, timeout=60)
        assert r.returncode == 0, r.stdout + r.stderr
        before, others_before = pieces(ezdxf.readfile(str(src)).modelspace())
        after, others_after = pieces(ezdxf.readfile(str(out)).modelspace())
        return r, before, after, others_before, others_after
    return run


CASES = [
    ("two arcs closing a circle", overkill_drawings.two_arcs_closing_a_circle, ()),
    ("ring of two half circles with a short arc", overkill_drawings.ring_of_two_half_circles_with_a_short_arc, ()),
    ("ring polyline", overkill_drawings.ring_polyline, ()),
    ("ring polyline at tolerance 0.0001", overkill_drawings.ring_polyline, ("tOlerance", "0.0001")),
    ("tapered arrow", overkill_drawings.tapered_arrow, ()),
    ("donut", overkill_drawings.donut, ()),
    ("ring with an arc over its joint", overkill_drawings.ring_with_an_arc_over_its_joint, ()),
    ("rectangle with an extra vertex and a line over its bottom",
     overkill_drawings.rectangle_with_extra_vertex_and_line_over_bottom, ()),
    ("lines at 45 degrees", overkill_drawings.lines_at_45_degrees, ()),
    ("red true colour beside plain", overkill_drawings.red_true_colour_beside_plain, ()),
    ("red true colour beside plain, combining off", overkill_drawings.red_true_colour_beside_plain,
     ("parTial", "No", "Endtoend", "No")),
    ("chain and long line, partial overlaps off", overkill_drawings.chain_and_long_line, ("parTial", "No")),
]


@pytest.mark.parametrize("name,make,answers", CASES, ids=[c[0] for c in CASES])
def test_overkill_keeps_the_picture(overkill_picture, name, make, answers):
    r, before, after, others_before, others_after = overkill_picture(make, *answers)
    assert uncovered(before, after) == [], "lost"
    assert uncovered(after, before) == [], "added"
    assert [p for p in after if p.length() <= 1e-9] == [], "no length"
    if "parTial" not in answers:
        assert drawn_twice(after) == []
    assert sorted(others_after) == sorted(others_before), "the texts differ in colour: both stay"


def test_expected_shapes_of_the_mended_cases(overkill_picture):
    r, before, after, *_ = overkill_picture(overkill_drawings.two_arcs_closing_a_circle)
    assert [p.what for p in after] == ["circle"]
    r, before, after, *_ = overkill_picture(overkill_drawings.tapered_arrow)
    assert len(after) == 2, "the head stays a segment of its own"
    r, before, after, *_ = overkill_picture(overkill_drawings.donut)
    assert [p.what for p in after] == ["segment 0 of 2 closed", "segment 1 of 2 closed"]
    r, before, after, *_ = overkill_picture(overkill_drawings.chain_and_long_line, "parTial", "No")
    assert [p.what for p in after].count("line") == 1, "no exact duplicate, and the line on the segment goes"
    assert "Overlapping objects or segments combined" in r.stdout


def test_infinite_angles_end(kxcad_path, tmp_path):
    """Angles are normalized in one step, not by a loop that subtracts turns from infinity."""
    src, out = tmp_path / "in.dxf", tmp_path / "out.dxf"
    overkill_drawings.infinite_angles(str(src))
    r = subprocess.run([str(kxcad_path), "--settings", str(tmp_path / "s"), str(src), "-c", "-OVERKILL", "-c", "ALL",
                        "-c", "", "-c", "", "-o", str(out)], input="", capture_output=True, text=True, timeout=60)
    assert r.returncode == 0, r.stdout + r.stderr
    msp = ezdxf.readfile(str(out)).modelspace()
    assert len(msp.query("POINT")) == 1 and len(msp.query("MTEXT")) == 1, "identical, they are duplicates"
