"""The drawable entities the host has classes for (and those it keeps as tags) go through kxcad in
every DXF version ezdxf writes and come back as they were; identical copies of them are found by
-OVERKILL and different ones stay."""
import math

import ezdxf
import pytest

import dxf_compare

VERSIONS = ["R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"]


def _quads(msp):
    msp.add_solid([(0, 0), (4, 0), (0, 3), (4, 3)], dxfattribs={"color": 1})
    msp.add_solid([(0, 0), (2, 0), (1, 2)], dxfattribs={"thickness": 1.5})
    # Corners in the object coordinates of a tilted normal.
    msp.add_solid([(1, 1, 2), (3, 1, 2), (1, 4, 2)], dxfattribs={"extrusion": (0, 1, 1)})
    msp.add_trace([(10, 0), (14, 0), (10, 1), (14, 1)])
    msp.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 1), (0, 1, 0)], dxfattribs={"invisible": 5})
    msp.add_3dface([(5, 5, 5), (6, 5, 5), (6, 6, 5)])
    msp.add_shape("ARROW", (20, 20), 2.5, dxfattribs={"rotation": 30, "xscale": 0.8, "oblique": 10})


def _curves(msp):
    msp.add_ellipse((1, 2, 0), (3, 0, 0), 0.5)
    msp.add_ellipse((10, 0, 0), (0, 4, 0), 0.25, 0.5, 4.0)
    msp.add_ellipse((0, 0, 5), (2, 0, 0), 0.5, 1, 2, dxfattribs={"extrusion": (0, 0, -1)})
    msp.add_spline([(0, 0), (1, 2), (3, 1), (5, 3)])
    fit = msp.add_spline([(0, 0, 0), (2, 2, 1), (4, 0, 2)])
    fit.dxf.start_tangent = (1, 0, 0)
    fit.dxf.end_tangent = (0, 1, 0)
    msp.add_open_spline([(0, 0, 0), (1, 2, 0), (3, 1, 0), (5, 3, 0)], degree=3)
    msp.add_rational_spline([(0, 0, 0), (1, 2, 0), (3, 1, 0), (5, 3, 0)], [1, 2, 2, 1])
    closed = msp.add_spline([(0, 0), (4, 0), (4, 4), (0, 4)])
    closed.closed = True
    closed.dxf.knot_tolerance = 1e-8
    msp.add_xline((1, 1), (1, 0))
    msp.add_xline((1, 1, 1), (0, 0, 2))
    msp.add_ray((1, 1), (0, 1))
    msp.add_helix(radius=2, pitch=1, turns=3)


def _annotations(doc, msp):
    msp.add_leader([(0, 0), (2, 2), (4, 2)])
    msp.add_leader([(10, 0), (12, 3), (15, 3), (16, 5)],
                   dxfattribs={"has_arrowhead": 0, "path_type": 1, "has_hookline": 0, "block_color": 3})
    text = msp.add_mtext("note", dxfattribs={"insert": (4, 2)})
    ann = msp.add_leader([(20, 0), (22, 2)])
    ann.dxf.annotation_handle = text.dxf.handle
    ann.dxf.annotation_type = 0
    ann.dxf.horizontal_direction = (0, 1, 0)
    msp.new_entity("TOLERANCE", {"insert": (1, 1), "content": "{\\Fgdt;j}%%v0.1", "dimstyle": "Standard"})
    msp.new_entity("TOLERANCE", {"insert": (5, 1), "content": "{\\Fgdt;p}0.2", "x_axis_vector": (0, 1, 0)})


def _dimension_kinds(doc, msp):
    """Dimensions of their own DXF types, each with its picture block and its style."""
    doc.dimstyles.new("ARCSTYLE")
    msp.add_arc_dim_3p(base=(0, 8), center=(0, 0), p1=(5, 0), p2=(0, 5), dimstyle="ARCSTYLE").render()
    doc.dimstyles.new("BIGRADIUS")
    picture = doc.blocks.new_anonymous_block("D")
    picture.add_line((0, 0), (30, 40))
    msp.new_entity("LARGE_RADIAL_DIMENSION", {"geometry": picture.name, "dimstyle": "BIGRADIUS",
                                               "defpoint": (0, 0), "chord_point": (30, 40), "jog_point": (20, 30),
                                               "text_midpoint": (25, 35)})
    return {"ARC_DIMENSION": "ARCSTYLE", "LARGE_RADIAL_DIMENSION": "BIGRADIUS"}


def _mlines(doc, msp):
    msp.add_mline([(0, 0), (5, 0), (5, 5)])
    closed = msp.add_mline([(10, 0), (15, 0), (15, 5), (10, 5)], close=True,
                           dxfattribs={"scale_factor": 2, "justification": 1})
    assert closed.is_closed
    style = doc.mline_styles.new("TRIPLE")
    style.elements.append(0.5, 1)
    style.elements.append(0.0, 2)
    style.elements.append(-0.5, 3)
    msp.add_mline([(0, 20), (8, 24)], dxfattribs={"style_name": "TRIPLE"})


def _hatches(doc, msp):
    solid = msp.add_hatch(color=2)
    solid.paths.add_polyline_path([(0, 0, 0.5), (10, 0, 0), (10, 10, -0.3), (0, 10, 0)], is_closed=True)
    solid.set_seed_points([(5, 5), (1, 1)])
    # Associative: the boundary names its source object.
    outline = msp.add_lwpolyline([(100, 0), (105, 0), (105, 5)], close=True)
    assoc = msp.add_hatch(color=1)
    path = assoc.paths.add_polyline_path([(100, 0), (105, 0), (105, 5)], is_closed=True)
    assoc.associate(path, [outline])
    edges = msp.add_hatch(color=3)
    edges.set_pattern_fill("ANSI31", scale=0.5, angle=15)
    ep = edges.paths.add_edge_path()
    ep.add_line((20, 0), (25, 0))
    ep.add_arc((25, 2.5), 2.5, -90, 90)
    ep.add_line((25, 5), (20, 5))
    ep.add_ellipse((20, 2.5), (0, 2.5), 0.4, 90, 270, ccw=True)
    cw = msp.add_hatch(color=4)
    ep = cw.paths.add_edge_path()
    ep.add_arc((40, 0), 3, 180, 0, ccw=False)
    ep.add_line((43, 0), (37, 0))
    spline = msp.add_hatch(color=5)
    ep = spline.paths.add_edge_path()
    ep.add_spline(control_points=[(50, 0), (55, 5), (60, 0), (55, -3)], knot_values=[0, 0, 0, 0, 1, 1, 1, 1],
                  degree=3, fit_points=[(50, 0), (60, 0)], start_tangent=(1, 1), end_tangent=(1, -1))
    ep.add_line((55, -3), (50, 0))
    holes = msp.add_hatch(color=6)
    holes.paths.add_polyline_path([(70, 0), (80, 0), (80, 10), (70, 10)], is_closed=True, flags=1)
    holes.paths.add_polyline_path([(72, 2), (74, 2), (74, 4)], is_closed=True, flags=16)
    if doc.dxfversion < "AC1018":
        return  # gradients came with R2004
    gradient = msp.add_hatch()
    gradient.set_gradient((255, 0, 0), (0, 0, 255), rotation=30)
    gradient.paths.add_polyline_path([(90, 0), (95, 0), (92, 4)], is_closed=True)


def _kept_as_tags(doc, msp):
    msp.add_wipeout([(0, 0), (2, 0), (2, 2)])
    image_def = doc.add_image_def("photo.png", size_in_pixel=(640, 480))
    msp.add_image(image_def, insert=(0, 0), size_in_units=(6.4, 4.8), rotation=10)
    mesh = msp.add_mesh()
    with mesh.edit_data() as data:
        data.vertices = [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)]
        data.faces = [(0, 1, 2, 3)]
    msp.add_3dsolid()
    msp.add_region()


def every_entity(version):
    doc = ezdxf.new(version, setup=True)
    msp = doc.modelspace()
    _quads(msp)
    if version != "R12":
        _curves(msp)
        _annotations(doc, msp)
        _dimension_kinds(doc, msp)
        _mlines(doc, msp)
        _hatches(doc, msp)
        _kept_as_tags(doc, msp)
    # The same in a block, which reaches the classes by another way of reading.
    block = doc.blocks.new("PARTS")
    _quads(block)
    if version != "R12":
        _curves(block)
    msp.add_blockref("PARTS", (100, 100))
    return doc


@pytest.mark.parametrize("version,fmt", [(v, "asc") for v in VERSIONS] + [("R2018", "bin")])
def test_every_entity_comes_back_as_it_was(version, fmt, kxcad, tmp_path):
    source = tmp_path / "source.dxf"
    every_entity(version).saveas(source, fmt=fmt)
    first = tmp_path / "first.dxf"
    r = kxcad(source, "-o", first)
    assert r.returncode == 0, r.stderr
    problems = dxf_compare.compare(str(source), str(first))
    assert not problems, "\n".join(problems[:20])
    second = tmp_path / "second.dxf"
    r = kxcad(first, "-o", second)
    assert r.returncode == 0, r.stderr
    assert second.read_bytes() == first.read_bytes(), "a second round trip changes the file"


def test_newer_entities_in_a_drawing_without_a_version_stay_readable(kxcad, tmp_path):
    """A header without $ACADVER reads as R12; the SPLINE and ELLIPSE of such a drawing (written by
    a newer program) must not come back in R12 form, without the subclass markers they need."""
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_spline([(0, 0), (1, 2), (3, 1), (5, 3)])
    msp.add_ellipse((1, 2), (3, 0, 0), 0.5)
    msp.add_line((0, 0), (4, 4))
    # As such drawings come: an empty header, then the entities.
    full = tmp_path / "full.dxf"
    doc.saveas(full)
    lines = full.read_text().split("\n")
    begin = lines.index("ENTITIES") - 3
    end = lines.index("ENDSEC", begin + 4) + 1
    source = tmp_path / "source.dxf"
    source.write_text("  0\nSECTION\n  2\nHEADER\n  0\nENDSEC\n" + "\n".join(lines[begin:end]) + "\n  0\nEOF\n")
    out = tmp_path / "out.dxf"
    r = kxcad(source, "-o", out)
    assert r.returncode == 0, r.stderr
    saved = ezdxf.readfile(out)
    assert sorted(e.dxftype() for e in saved.modelspace()) == ["ELLIPSE", "LINE", "SPLINE"]
    assert len(saved.modelspace().query("SPLINE")[0].fit_points) == 4


def test_unknown_groups_stay_in_their_place(kxcad, tmp_path):
    """Groups the class does not know are written back after the field they followed."""
    doc = ezdxf.new("R2018")
    msp = doc.modelspace()
    handle = msp.add_ellipse((0, 0), (2, 0, 0), 0.5).dxf.handle
    spline_handle = msp.add_spline([(0, 0), (1, 1), (2, 0)]).dxf.handle
    source = tmp_path / "source.dxf"
    doc.saveas(source)
    text = source.read_text()
    # An unknown group after the ratio of the ellipse, and one inside the spline's data.
    at = text.index("AcDbEllipse")
    ratio = text.index("\n 40\n", at)
    ratio_end = text.index("\n", ratio + 5)
    text = text[:ratio_end + 1] + "1071\n4242\n" + text[ratio_end + 1:]
    at = text.index("AcDbSpline")
    text = text[:at] + text[at:].replace("\n 74\n", "\n1070\n17\n 74\n", 1)
    source.write_text(text)
    out = tmp_path / "out.dxf"
    r = kxcad(source, "-o", out)
    assert r.returncode == 0, r.stderr
    saved = out.read_text()
    ellipse = saved[saved.index("AcDbEllipse"):]
    assert ellipse.index("1071\n4242") < ellipse.index("\n 41\n"), "the group stays after the ratio"
    spline = saved[saved.index("AcDbSpline"):]
    assert spline.index("1070\n17") < spline.index("\n 74\n")
    assert dxf_compare.compare(str(source), str(out)) == []
    assert ezdxf.readfile(out).entitydb[handle].dxf.ratio == 0.5
    assert len(ezdxf.readfile(out).entitydb[spline_handle].fit_points) == 3


def test_purge_keeps_the_block_and_style_of_every_dimension_kind(kxcad, tmp_path):
    doc = ezdxf.new("R2018", setup=True)
    styles = _dimension_kinds(doc, doc.modelspace())
    source = tmp_path / "dims.dxf"
    doc.saveas(source)
    out = tmp_path / "out.dxf"
    r = kxcad(source, "-c", "-PURGE", "-c", "_All", "-c", "*", "-c", "_No", "-o", out)
    assert r.returncode == 0, r.stdout + r.stderr
    saved = ezdxf.readfile(out)
    for dim in saved.modelspace():
        assert dim.dxf.geometry in saved.blocks, dim.dxftype()
        assert dim.dxf.dimstyle == styles[dim.dxftype()] and dim.dxf.dimstyle in saved.dimstyles, dim.dxftype()
    assert sorted(e.dxftype() for e in saved.modelspace()) == sorted(styles)


# ---- overkill finds identical copies ----

def _pairs(msp):
    """Each entity twice, and a near twin that differs in one thing that shows."""
    def twice(add):
        add()
        add()

    twice(lambda: msp.add_ellipse((0, 0), (3, 0, 0), 0.5, 0, math.pi))
    msp.add_ellipse((0, 0), (3, 0, 0), 0.5, 0, math.pi / 2)
    twice(lambda: msp.add_open_spline([(0, 10), (2, 12), (4, 10), (6, 12)]))
    msp.add_open_spline([(0, 10), (2, 12), (4, 11), (6, 12)])
    twice(lambda: msp.add_solid([(10, 0), (14, 0), (10, 3), (14, 3)]))
    msp.add_solid([(10, 0), (14, 0), (10, 3), (14, 4)])
    twice(lambda: msp.add_trace([(20, 0), (24, 0), (20, 1), (24, 1)]))
    twice(lambda: msp.add_3dface([(30, 0, 0), (31, 0, 0), (31, 1, 1), (30, 1, 0)]))
    msp.add_3dface([(30, 0, 0), (31, 0, 0), (31, 1, 1), (30, 1, 0)], dxfattribs={"invisible": 1})
    twice(lambda: msp.add_xline((40, 0), (1, 1)))
    msp.add_xline((40, 0), (1, 2))
    twice(lambda: msp.add_ray((50, 0), (0, 1)))
    twice(lambda: msp.add_mline([(60, 0), (65, 0), (65, 5)]))
    msp.add_mline([(60, 0), (65, 0), (65, 6)])

    def hatch(angle):
        h = msp.add_hatch(color=3)
        h.set_pattern_fill("ANSI31", scale=1, angle=angle)
        ep = h.paths.add_edge_path()
        ep.add_line((70, 0), (75, 0))
        ep.add_arc((75, 2.5), 2.5, -90, 90)
        ep.add_line((75, 5), (70, 5))
        ep.add_line((70, 5), (70, 0))
    twice(lambda: hatch(0))
    # The same outline with a bulge inward instead of the arc: same box, another shape.
    other = msp.add_hatch(color=3)
    other.set_pattern_fill("ANSI31", scale=1, angle=0)
    other.paths.add_polyline_path([(70, 0), (75, 0, 1), (75, 5), (70, 5), (72.5, 2.5), (77.5, 2.5)],
                                  is_closed=True)
    twice(lambda: msp.add_shape("BOX", (80, 0), 2))
    twice(lambda: msp.new_entity("TOLERANCE", {"insert": (90, 0), "content": "{\\Fgdt;j}%%v0.1"}))
    msp.new_entity("TOLERANCE", {"insert": (90, 0), "content": "{\\Fgdt;j}%%v0.2"})
    twice(lambda: msp.add_leader([(100, 0), (102, 2), (104, 2)]))
    twice(lambda: msp.add_helix(radius=2, pitch=1, turns=3))
    msp.add_helix(radius=2, pitch=1.5, turns=2)


EXPECTED_AFTER_OVERKILL = {
    "ELLIPSE": 2, "SPLINE": 2, "SOLID": 2, "TRACE": 1, "3DFACE": 2, "XLINE": 2, "RAY": 1, "MLINE": 2,
    "HATCH": 2, "SHAPE": 1, "TOLERANCE": 2, "LEADER": 1, "HELIX": 2,
}


def test_overkill_removes_identical_copies_and_keeps_the_others(kxcad, tmp_path):
    doc = ezdxf.new("R2018", setup=True)
    _pairs(doc.modelspace())
    source = tmp_path / "pairs.dxf"
    doc.saveas(source)
    out = tmp_path / "out.dxf"
    r = kxcad(source, "-c", "-OVERKILL", "-c", "ALL", "-c", "", "-c", "", "-o", out)
    assert r.returncode == 0, r.stdout + r.stderr
    counts = {}
    for e in ezdxf.readfile(out).modelspace():
        counts[e.dxftype()] = counts.get(e.dxftype(), 0) + 1
    assert counts == EXPECTED_AFTER_OVERKILL
    # One copy of each kind was a duplicate.
    assert "Duplicate objects deleted: %d" % len(EXPECTED_AFTER_OVERKILL) in r.stdout, r.stdout


def test_a_reversed_ellipse_arc_construction_line_or_spline_is_a_duplicate(kxcad, tmp_path):
    doc = ezdxf.new("R2018")
    msp = doc.modelspace()
    msp.add_ellipse((0, 0), (3, 0, 0), 0.5, 0.5, 2.0)
    # The same arc with the normal turned over: start and end change places.
    msp.add_ellipse((0, 0), (3, 0, 0), 0.5, 2 * math.pi - 2.0, 2 * math.pi - 0.5, dxfattribs={"extrusion": (0, 0, -1)})
    msp.add_xline((10, 0), (1, 0))
    msp.add_xline((10, 0), (-1, 0))
    points = [(20, 0), (21, 2), (23, 1), (25, 3)]
    msp.add_open_spline(points)
    msp.add_open_spline(points[::-1])
    source = tmp_path / "reversed.dxf"
    doc.saveas(source)
    out = tmp_path / "out.dxf"
    r = kxcad(source, "-c", "-OVERKILL", "-c", "ALL", "-c", "", "-c", "", "-o", out)
    assert r.returncode == 0, r.stdout + r.stderr
    kinds = [e.dxftype() for e in ezdxf.readfile(out).modelspace()]
    assert sorted(kinds) == ["ELLIPSE", "SPLINE", "XLINE"], r.stdout
