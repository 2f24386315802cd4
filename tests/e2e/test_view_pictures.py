"""Pictures end to end: kxcad draws ezdxf-made drawings of each entity kind, the sample drawing before
and after the README's cleaning job, and a paper-space layout; bad picture requests fail cleanly."""
import re
from pathlib import Path

import ezdxf
import pytest

import png_pixels

README_JOB = ["-c", "-PURGE", "-c", "_Settings", "-c", "_Nested", "-c", "_Yes", "-c", "_All", "-c", "",
              "-c", "_No", "-c", "-OVERKILL", "-c", "ALL", "-c", "", "-c", ""]
SAMPLE = Path(__file__).resolve().parents[2] / "samples" / "sample.dxf"
RED = {"color": 1}


def reddish(p):
    """Red, also where a thin line covers only part of a pixel."""
    r, g, b = p
    return r > 180 and r - max(g, b) > 60 and abs(g - b) < 40


def snapshot(kxcad, drawing, picture, *before, size="160 120"):
    """Opens `drawing`, runs `before`, takes a SNAPSHOT; returns kxcad's output."""
    args = [drawing] + list(before) + ["-c", "SNAPSHOT", "-c", "%s %s" % (picture, size)]
    r = kxcad(*args)
    assert r.returncode == 0, r.stdout + r.stderr
    return r.stdout


def block_with_attribute(doc, msp):
    # The circle is ByBlock: it takes the reference's red.
    block = doc.blocks.new("TAG")
    block.add_circle((0, 0), 3, dxfattribs={"color": 0})
    block.add_attdef("NAME", (0, -5), dxfattribs={"height": 2})
    ref = msp.add_blockref("TAG", (0, 0), dxfattribs=RED)
    ref.add_auto_attribs({"NAME": "A1"})


def hatch(msp, pattern):
    h = msp.add_hatch(color=1)
    if pattern:
        h.set_pattern_fill("ANSI31", scale=0.5, color=1)
    h.paths.add_polyline_path([(0, 0), (10, 0), (10, 10), (0, 10)])
    h.paths.add_edge_path().add_arc((20, 5), 5, 0, 360)


KINDS = {
    "line": lambda doc, msp: msp.add_line((0, 0), (10, 5), dxfattribs=RED),
    "circle": lambda doc, msp: msp.add_circle((0, 0), 5, dxfattribs=RED),
    "arc": lambda doc, msp: msp.add_arc((0, 0), 5, 30, 250, dxfattribs=RED),
    "ellipse": lambda doc, msp: msp.add_ellipse((0, 0), (8, 2), 0.4, dxfattribs=RED),
    "spline_fit": lambda doc, msp: msp.add_spline([(0, 0), (3, 4), (6, 0), (9, 4)], dxfattribs=RED),
    "spline_control": lambda doc, msp: msp.add_open_spline([(0, 0), (3, 6), (6, -6), (9, 0)], dxfattribs=RED),
    "lwpolyline": lambda doc, msp: msp.add_lwpolyline([(0, 0, 0, 0, 0.5), (10, 0, 1, 1, 0), (10, 8, 0, 0, 0)],
                                                      format="xyseb", dxfattribs=RED),
    "polyline2d": lambda doc, msp: msp.add_polyline2d([(0, 0), (5, 5), (10, 0)], dxfattribs=RED),
    "polyline3d": lambda doc, msp: msp.add_polyline3d([(0, 0, 0), (5, 5, 2), (10, 0, 4)], dxfattribs=RED),
    "solid": lambda doc, msp: msp.add_solid([(0, 0), (8, 0), (0, 6), (8, 6)], dxfattribs=RED),
    "trace": lambda doc, msp: msp.add_trace([(0, 0), (8, 0), (0, 2), (8, 2)], dxfattribs=RED),
    "3dface": lambda doc, msp: msp.add_3dface([(0, 0, 0), (8, 0, 0), (8, 6, 1), (0, 6, 1)], dxfattribs=RED),
    "hatch_solid": lambda doc, msp: hatch(msp, False),
    "hatch_pattern": lambda doc, msp: hatch(msp, True),
    "point": lambda doc, msp: (msp.add_point((0, 0), dxfattribs=RED), msp.add_point((10, 10), dxfattribs=RED)),
    "text": lambda doc, msp: msp.add_text("Room 12", dxfattribs={"height": 3, "color": 1, "rotation": 30}),
    "mtext": lambda doc, msp: msp.add_mtext("First\\PSecond line", dxfattribs={"char_height": 2, "color": 1,
                                                                                "attachment_point": 5}),
    "insert_with_attribute": block_with_attribute,
    "dimension": lambda doc, msp: msp.add_linear_dim(base=(0, 5), p1=(0, 0), p2=(30, 0),
                                                     dxfattribs=RED).render(),
    "leader": lambda doc, msp: msp.add_leader([(0, 0), (5, 5), (10, 5)], dxfattribs=RED),
    "xline": lambda doc, msp: (msp.add_xline((0, 0), (1, 1), dxfattribs=RED), msp.add_point((10, 10))),
    "ray": lambda doc, msp: (msp.add_ray((0, 0), (1, 0.5), dxfattribs=RED), msp.add_point((10, 10))),
}


@pytest.mark.parametrize("kind", sorted(KINDS))
def test_each_entity_kind_is_drawn_in_its_colour(kxcad, tmp_path, kind):
    """Model space's extents as SVG: every kind is drawn, in the red it was given (directly, or
    through a block reference's ByBlock colour)."""
    doc = ezdxf.new("R2018", setup=True)
    KINDS[kind](doc, doc.modelspace())
    src = tmp_path / "kind.dxf"
    doc.saveas(src)
    r = kxcad(src, "--picture", tmp_path / "kind.svg")
    assert r.returncode == 0, r.stdout + r.stderr
    assert re.search(r"Picture .*kind.svg: \d+ entit(y|ies) drawn\n", r.stdout), r.stdout
    svg = (tmp_path / "kind.svg").read_text()
    assert re.search(r"(fill|stroke)[=:]\"?rgb\(100%, ?0%, ?0%\)", svg), "nothing red in the picture of " + kind


def test_an_unknown_kind_is_counted_and_named(kxcad, tmp_path):
    doc = ezdxf.new("R2018")
    msp = doc.modelspace()
    msp.add_line((0, 0), (10, 10))
    msp.add_mline([(0, 0), (10, 0)])  # kept; drawn through its vertices
    doc.saveas(tmp_path / "in.dxf")
    # An entity kind no reader knows, kept whole as tags.
    text = (tmp_path / "in.dxf").read_text()
    marker = "  0\nENDSEC\n  0\nSECTION\n  2\nOBJECTS"
    assert marker in text
    text = text.replace(marker, "  0\nWIDGET\n  5\nFFF0\n330\n1F\n100\nAcDbEntity\n  8\n0\n" + marker, 1)
    (tmp_path / "in.dxf").write_text(text)
    r = kxcad(tmp_path / "in.dxf", "--picture", tmp_path / "out.svg")
    assert r.returncode == 0, r.stdout + r.stderr
    assert "2 entities drawn; not drawn: 1 WIDGET" in r.stdout, r.stdout


def test_the_sample_before_and_after_cleaning(kxcad, tmp_path):
    """The README's main job, pictured: before, after, and what changed. The pictures are kept in
    the test's folder for a look (pytest --basetemp)."""
    before = kxcad(SAMPLE, "--picture", tmp_path / "before.png")
    assert before.returncode == 0, before.stdout + before.stderr
    after = kxcad(SAMPLE, *README_JOB, "-c", "DIFFPICTURE", "-c", "%s 400 300" % (tmp_path / "diff.png"),
                  "--picture", tmp_path / "after.png", "-o", tmp_path / "clean.dxf")
    assert after.returncode == 0, after.stdout + after.stderr
    def drawn(out, name):
        return int(re.search(re.escape(name) + r": (\d+) entities drawn", out).group(1))

    n_before = drawn(before.stdout, "before.png")
    n_after = drawn(after.stdout, "after.png")
    removed = len(ezdxf.readfile(SAMPLE).modelspace()) - len(ezdxf.readfile(tmp_path / "clean.dxf").modelspace())
    assert removed > 0 and n_before - n_after == removed
    _, _, rows = png_pixels.read(tmp_path / "diff.png")
    red = png_pixels.count(rows, lambda p: png_pixels.near(p, (220, 20, 20), 40))
    assert red > 200, "the removed walls show in red"
    # Unchanged geometry is dimmed: hardly anything is drawn in full black outside the legend.
    legend_top = min(y for y, row in enumerate(rows) if any(png_pixels.near(p, (13, 89, 242), 30) for p in row[:40]))
    black = sum(1 for row in rows[:legend_top - 10] for p in row if max(p) < 60)
    assert black < 50, black


def test_a_paper_layout_shows_model_space_through_its_viewport(kxcad, tmp_path):
    doc = ezdxf.new("R2018")
    doc.layers.add("HIDDEN_HERE")
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (20, 0), (20, 20), (0, 20)], close=True, dxfattribs={"color": 5})
    msp.add_line((0, 0), (20, 20), dxfattribs={"layer": "HIDDEN_HERE", "color": 1})
    layout = doc.layouts.get("Layout1")
    vp = layout.add_viewport(center=(100, 100), size=(80, 80), view_center_point=(10, 10), view_height=40)
    vp.frozen_layers = ["HIDDEN_HERE"]
    layout.add_line((40, 40), (160, 40), dxfattribs={"color": 3})
    doc.header["$TILEMODE"] = 0
    doc.saveas(tmp_path / "paper.dxf")
    out = snapshot(kxcad, tmp_path / "paper.dxf", tmp_path / "paper.png", size="200 150")
    assert "not drawn" not in out, out
    _, _, rows = png_pixels.read(tmp_path / "paper.png")
    blue = png_pixels.box(rows, lambda p: png_pixels.near(p, (0, 0, 255), 80))
    green = png_pixels.box(rows, lambda p: png_pixels.near(p, (0, 255, 0), 80))
    assert blue and green
    # The square (20 model units seen through a 40-unit view 80 units high) is half the viewport.
    assert blue[2] < green[2] and blue[0] > green[0]
    assert png_pixels.count(rows, reddish) == 0, "the layer frozen in the viewport is not drawn"


@pytest.mark.parametrize("name, status, says", [
    ("plan.jpg", 2, "must end in .png, .svg or .pdf"),
    ("no-such-folder/plan.png", 1, "cannot write the picture"),
])
def test_a_picture_that_cannot_be_made_says_why(kxcad, tmp_path, name, status, says):
    src = tmp_path / "in.dxf"
    doc = ezdxf.new("R2018")
    doc.modelspace().add_line((0, 0), (1, 1))
    doc.saveas(src)
    r = kxcad(src, "--picture", tmp_path / name)
    assert r.returncode == status, r.stdout + r.stderr
    assert says in r.stderr
    assert sorted(p.name for p in tmp_path.iterdir() if p.is_file()) == ["in.dxf"]


def test_no_picture_when_the_input_did_not_run_to_its_end(kxcad, tmp_path):
    src = tmp_path / "in.dxf"
    ezdxf.new("R2018").saveas(src)
    r = kxcad(src, "-c", "NOSUCHCOMMAND", "--picture", tmp_path / "out.png")
    assert r.returncode == 3
    assert not (tmp_path / "out.png").exists()


@pytest.mark.parametrize("answer, says", [
    ("plan.gif", "must end in .png, .svg or .pdf"),
    ("plan.png 0 10", "at least 1 pixel"),
    ("plan.png 20000 100", "1 to 16384 pixels"),
])
def test_snapshot_refuses_bad_answers(kxcad, tmp_path, answer, says):
    src = tmp_path / "in.dxf"
    ezdxf.new("R2018").saveas(src)
    r = kxcad(src, "-c", "SNAPSHOT", "-c", str(tmp_path / answer))
    assert r.returncode == 0, r.stdout + r.stderr
    assert says in r.stderr, r.stderr
    assert not list(tmp_path.glob("plan*"))


def test_a_snapshot_file_name_may_hold_spaces_before_its_size(kxcad, tmp_path):
    src = tmp_path / "in.dxf"
    doc = ezdxf.new("R2018")
    doc.modelspace().add_line((0, 0), (10, 10))
    doc.saveas(src)
    r = kxcad(src, "-c", "SNAPSHOT", "-c", "%s 48 36" % (tmp_path / "my plan.svg"))
    assert r.returncode == 0, r.stdout + r.stderr
    svg = (tmp_path / "my plan.svg").read_text()
    assert re.search(r'width="48(pt)?" height="36(pt)?"', svg), svg[:300]


@pytest.mark.parametrize("mark, removed_shown", [(False, True), (True, False)])
def test_diffpicture_shows_what_changed_since_the_drawing_was_opened_or_marked(kxcad, tmp_path, mark,
                                                                               removed_shown):
    src = tmp_path / "in.dxf"
    doc = ezdxf.new("R2018")
    msp = doc.modelspace()
    msp.add_line((0, 0), (10, 0))
    msp.add_line((0, 0), (10, 0))  # a duplicate for -OVERKILL to remove
    msp.add_line((0, 5), (10, 5))
    doc.saveas(src)
    args = [src, "-c", "-OVERKILL", "-c", "ALL", "-c", "", "-c", ""]
    if mark:
        args += ["-c", "DIFFPICTURE", "-c", "_Mark"]
    args += ["-c", "DIFFPICTURE", "-c", "%s 120 90" % (tmp_path / "diff.png")]
    r = kxcad(*args)
    assert r.returncode == 0, r.stdout + r.stderr
    assert ("Changes are recorded from now on." in r.stdout) == mark
    _, _, rows = png_pixels.read(tmp_path / "diff.png")
    # Red outside the legend's swatches at the left.
    red = sum(1 for row in rows for p in row[30:] if png_pixels.near(p, (220, 20, 20), 40))
    assert (red > 20) == removed_shown, red
