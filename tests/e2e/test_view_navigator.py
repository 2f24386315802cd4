"""Snapshots while the purge dialog's navigator steps through the objects that use a layer: each
picture shows the object it visits highlighted, in the middle of the view; after All every object is
highlighted; after the navigator ends nothing is."""
import re

import ezdxf

import dialog_session
import png_pixels

# Three short lines on WALLS far apart, in the order the navigator visits them, and a circle that is
# not on WALLS.
LINES = [((0, 0), (2, 0)), ((50, 30), (52, 30)), ((100, -20), (102, -20))]
SIZE = (160, 100)


def highlighted(p):
    """The navigator's highlight: an orange glow."""
    r, g, b = p
    return r > 230 and 150 < g < 215 and b < 150


def make_drawing(path):
    doc = ezdxf.new("R2018")
    doc.layers.add("WALLS")
    msp = doc.modelspace()
    for a, b in LINES:
        msp.add_line(a, b, dxfattribs={"layer": "WALLS"})
    msp.add_circle((50, 0), 20)
    doc.saveas(path)


def snap(name, tmp_path):
    return ["'SNAPSHOT", "%s %d %d" % (tmp_path / name, SIZE[0], SIZE[1])]


def test_a_snapshot_after_each_step_shows_the_visited_object_highlighted(kxcad, tmp_path):
    src = tmp_path / "walls.dxf"
    make_drawing(str(src))
    answers = ["N", "LA", "WALLS"]
    steps = ["F", "N", "N", "A"]
    for i, step in enumerate(steps):
        answers += [step] + snap("step%d.png" % i, tmp_path)
    answers += ["K", "Close"]
    out = dialog_session.run_dialog(kxcad, str(src), *answers, close=None,
                                    after=["-c", "SNAPSHOT", "-c", "%s %d %d" % (tmp_path / "after.png", *SIZE)])
    assert len(re.findall(r"^Picture .*: 4 entities drawn$", out, re.M)) == len(steps) + 1, out
    for i in range(3):
        _, _, rows = png_pixels.read(tmp_path / ("step%d.png" % i))
        box = png_pixels.box(rows, highlighted)
        assert box, "step %d shows no highlighted object" % i
        x0, y0, x1, y1 = box
        # Zoomed in on it: the object sits in the middle and takes a good part of the picture.
        assert abs((x0 + x1) / 2 - SIZE[0] / 2) < 6 and abs((y0 + y1) / 2 - SIZE[1] / 2) < 6, (i, box)
        assert x1 - x0 > SIZE[0] / 8, (i, box)
    # All: three highlighted objects, far apart.
    _, _, rows = png_pixels.read(tmp_path / "step3.png")
    columns = sorted({x for row in rows for x, p in enumerate(row) if highlighted(p)})
    groups = sum(1 for a, b in zip(columns, columns[1:]) if b - a > 5) + 1
    assert groups == 3, columns
    # Kept view, but the highlighting went with the navigator.
    _, _, rows = png_pixels.read(tmp_path / "after.png")
    assert png_pixels.count(rows, highlighted) == 0
