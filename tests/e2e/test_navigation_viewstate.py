"""VIEWSTATE end to end: kxcad opens a drawing made by ezdxf and prints its layout, view and layers."""
import re

import ezdxf


def make_drawing(path, paper_current=False):
    doc = ezdxf.new("R2018")
    doc.layers.add("HIDDEN").off()
    doc.layers.add("COLD").freeze()
    msp = doc.modelspace()
    msp.add_line((0, 0), (32, 10), dxfattribs={"layer": "HIDDEN"})
    msp.add_line((0, 10), (32, 0), dxfattribs={"layer": "COLD"})
    if paper_current:
        doc.header["$TILEMODE"] = 0
    doc.saveas(path)


def view_state(kxcad, tmp_path, **kwargs):
    src = tmp_path / "in.dxf"
    make_drawing(str(src), **kwargs)
    r = kxcad(src, "-c", "VIEWSTATE")
    assert r.returncode == 0, r.stdout + r.stderr
    return r.stdout


def test_viewstate_shows_the_model_view_and_the_layer_states(kxcad, tmp_path):
    out = view_state(kxcad, tmp_path)
    assert "Layout: Model" in out
    view = re.search(r"View: center ([-\d.e]+),([-\d.e]+) size ([-\d.e]+) x ([-\d.e]+)", out)
    assert view, out
    cx, cy, w, h = map(float, view.groups())
    # The first view shows the whole drawing: 32 x 10 at the screen's 1.6 : 1.
    assert (cx, cy, w, h) == (16.0, 5.0, 32.0, 20.0)
    assert "Highlighted: 0" in out
    assert re.search(r"^\s+HIDDEN: off, thawed$", out, re.M), out
    assert re.search(r"^\s+COLD: on, frozen$", out, re.M), out
    assert re.search(r"^\s+0: on, thawed$", out, re.M), out


def test_viewstate_knows_a_paper_layout_saved_current(kxcad, tmp_path):
    assert "Layout: Layout1" in view_state(kxcad, tmp_path, paper_current=True)
