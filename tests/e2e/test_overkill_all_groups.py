"""Overkill's duplicate pass compares every group that changes what is drawn, not a fixed few: two
hatches over one boundary at other pattern angles, two texts at other alignments, two leaders with and
without an arrowhead are not duplicates; true twins still are."""
import ezdxf
import pytest

SQUARE = [(0, 0), (10, 0), (10, 10), (0, 10)]


def hatch(msp, angle=0.0, pattern="ANSI31"):
    h = msp.add_hatch(color=1)
    h.set_pattern_fill(pattern, angle=angle, scale=1.0)
    h.paths.add_polyline_path(SQUARE, is_closed=True)


def text(msp, halign=0):
    t = msp.add_text("ROOM", dxfattribs={"height": 2.5, "halign": halign})
    t.dxf.insert = (1, 1)
    t.dxf.align_point = (1, 1)


def leader(msp, arrow=1):
    ldr = msp.add_leader([(0, 0), (5, 5), (8, 5)])
    ldr.dxf.has_arrowhead = arrow


CASES = [
    ("hatches at 0 and 90 degrees", lambda m: (hatch(m, 0), hatch(m, 90)), "HATCH", 2),
    ("two identical hatches", lambda m: (hatch(m, 45), hatch(m, 45)), "HATCH", 1),
    ("hatches of other patterns", lambda m: (hatch(m, 0, "ANSI31"), hatch(m, 0, "ANSI37")), "HATCH", 2),
    ("texts aligned left and centred", lambda m: (text(m, 0), text(m, 1)), "TEXT", 2),
    ("two identical texts", lambda m: (text(m, 1), text(m, 1)), "TEXT", 1),
    ("leaders with and without an arrowhead", lambda m: (leader(m, 1), leader(m, 0)), "LEADER", 2),
]


@pytest.mark.parametrize("name, make, kind, left", CASES, ids=[c[0] for c in CASES])
def test_duplicates_differ_in_any_drawn_group(kxcad, tmp_path, name, make, kind, left):
    src, out = tmp_path / "in.dxf", tmp_path / "out.dxf"
    doc = ezdxf.new("R2018")
    make(doc.modelspace())
    doc.saveas(src)
    r = kxcad(src, "-c", "-OVERKILL", "-c", "ALL", "-c", "", "-c", "", "-o", out)
    assert r.returncode == 0, r.stdout + r.stderr
    assert len(ezdxf.readfile(str(out)).modelspace().query(kind)) == left, r.stdout
