"""The purge dialog's Navigate and sElect actions end to end: kxcad steps through the objects that
use a layer and selects them, and VIEWSTATE shows where the view went."""
import re

import ezdxf
import pytest

import dialog_session

# Three short lines on WALLS far apart in model space, in the order the navigator sorts them
# (by X); one more line on WALLS only inside a block definition; NESTED is used only inside the
# block, EMPTY by nothing.
LINES = [((0, 0), (2, 0)), ((50, 30), (52, 30)), ((100, -20), (102, -20))]
CENTERS = [((a[0] + b[0]) / 2, (a[1] + b[1]) / 2) for a, b in LINES]


def make_drawing(path, walls_off=False):
    doc = ezdxf.new("R2018")
    walls = doc.layers.add("WALLS")
    if walls_off:
        walls.off()
    doc.layers.add("NESTED")
    doc.layers.add("EMPTY")
    msp = doc.modelspace()
    handles = [msp.add_line(a, b, dxfattribs={"layer": "WALLS"}).dxf.handle for a, b in LINES]
    block = doc.blocks.new("DOOR")
    block.add_line((0, 0), (1, 1), dxfattribs={"layer": "WALLS"})
    block.add_line((0, 1), (1, 0), dxfattribs={"layer": "NESTED"})
    msp.add_blockref("DOOR", (150, 0))
    doc.saveas(path)
    return handles


@pytest.fixture
def drawing(tmp_path):
    path = tmp_path / "walls.dxf"
    return path, make_drawing(str(path))


def run_dialog(kxcad, path, answers, lang=None):
    """Opens the dialog, gives it the answers, closes it and prints the view state before and after."""
    return dialog_session.run_dialog(kxcad, path, *answers, lang=lang, before=["-c", "VIEWSTATE"],
                                     after=["-c", "VIEWSTATE"], close=None)


def views(out):
    """Center and size of each VIEWSTATE view, in order."""
    found = re.findall(r"View: center ([-\d.e]+),([-\d.e]+) size ([-\d.e]+) x ([-\d.e]+)", out)
    return [tuple(map(float, v)) for v in found]


def shown(out):
    """(position, count, handle) of every object the navigator reported."""
    return [(int(p), int(n), h) for p, n, h in re.findall(r"Shown (\d+) of (\d+): \S+ \[([0-9A-Fa-f]+)\]", out)]


NAVIGATE = ["N", "LA", "WALLS"]


@pytest.mark.parametrize("steps, indexes, message", [
    (["F"], [0], None),
    (["F", "N"], [0, 1], None),
    (["N"], [0], None),                   # Next with nothing shown yet starts at the first
    (["L"], [2], None),
    (["L", "P"], [2, 1], None),
    (["P"], [2], None),                   # Previous with nothing shown yet starts at the last
    (["L", "N"], [2, 0], "End of the list: back to the first object."),
    (["F", "P"], [0, 2], "Start of the list: on to the last object."),
    (["A", "N"], [0], "All 3 objects are shown."),
    (["A", "P"], [2], "All 3 objects are shown."),
    (["F", ""], [0, 1], None),            # Enter steps on
])
def test_navigate_moves_the_view_to_each_object(kxcad, drawing, steps, indexes, message):
    path, handles = drawing
    out = run_dialog(kxcad, path, NAVIGATE + steps + ["K", "Close"])
    assert 'Objects that use "WALLS": 4; can be shown: 3' in out, out
    assert shown(out) == [(i + 1, 3, handles[i]) for i in indexes], out
    if message:
        assert message in out
    assert "the view stays as it is" in out
    before, after = views(out)
    cx, cy = CENTERS[indexes[-1]]
    assert after[0] == pytest.approx(cx, abs=1e-6) and after[1] == pytest.approx(cy, abs=1e-6), out
    assert after[2] < before[2] / 5, "the view should close in on the object"
    assert "Highlighted: 0" in out.split("Navigation ended")[1]


def test_navigate_all_shows_every_object(kxcad, drawing):
    path, _ = drawing
    out = run_dialog(kxcad, path, NAVIGATE + ["F", "A", "K", "Close"])
    assert "All 3 objects are shown." in out
    cx, cy, w, h = views(out)[1]
    # The window holds the three lines and is centred on their extents.
    assert (cx, cy) == pytest.approx((51.0, 5.0), abs=1e-6), out
    assert w >= 102 - 1e-6 and h >= 50 - 1e-6, out


def test_exit_restores_the_view_and_the_highlighting(kxcad, drawing):
    path, _ = drawing
    out = run_dialog(kxcad, path, NAVIGATE + ["F", "N", "L", "X", "Close"])
    assert len(shown(out)) == 3
    assert "Navigation ended; the view is restored." in out
    before, after = views(out)
    assert after == pytest.approx(before), out
    assert out.count("Highlighted: 0") == 2


def test_a_hidden_layer_is_shown_while_navigating_and_hidden_again(kxcad, tmp_path):
    path = tmp_path / "off.dxf"
    make_drawing(str(path), walls_off=True)
    out = run_dialog(kxcad, path, NAVIGATE + ["F", "X", "Close"])
    assert 'Layer "WALLS" was turned on.' in out
    assert re.search(r"^\s+WALLS: off, thawed$", out.split("Navigation ended")[1], re.M), out


@pytest.mark.parametrize("layer, message", [
    ("EMPTY", 'Nothing refers to "EMPTY": there is no object to show.'),
    ("NESTED", 'Objects that use "NESTED": 1, all inside block definitions; none can be shown.'),
])
def test_navigate_with_nothing_to_show(kxcad, drawing, layer, message):
    path, _ = drawing
    out = run_dialog(kxcad, path, ["N", "LA", layer, "Close"])
    assert message in out, out
    assert "Shown" not in out
    before, after = views(out)
    assert after == before


def test_navigate_options_change_the_zoom_method(kxcad, drawing):
    path, handles = drawing
    out = run_dialog(kxcad, path, NAVIGATE + ["O", "ZM", "N", "F", "K", "Close"])
    assert "Enter zoom method [Smart/Normal] <Smart>" in out, out
    assert shown(out) == [(1, 3, handles[0])]
    # The normal zoom fits the object itself, without the smart zoom's margin around it.
    cx, cy, w, _ = views(out)[1]
    assert (cx, cy) == pytest.approx(CENTERS[0], abs=1e-6)
    assert w == pytest.approx(2.0, abs=1e-6), out


def test_select_makes_the_users_the_pickfirst_selection(kxcad, drawing):
    path, handles = drawing
    out = run_dialog(kxcad, path, ["E", "LA", "WALLS", "Close"])
    assert 'Objects that use "WALLS": 4; in a layout and so selectable: 3.' in out, out
    assert "Objects selected: 3" in out
    selected = re.findall(r"^Selected: (\d+) ?(.*)$", out, re.M)
    assert selected[0] == ("0", "")
    assert selected[1][0] == "3" and sorted(selected[1][1].split(",")) == sorted(handles), out


def test_select_with_nothing_referring(kxcad, drawing):
    path, _ = drawing
    out = run_dialog(kxcad, path, ["E", "LA", "EMPTY", "Close"])
    assert 'Nothing refers to "EMPTY": there is nothing to select.' in out
    assert "Objects selected" not in out
    assert re.findall(r"^Selected: (\d+)", out, re.M) == ["0", "0"]


def test_navigate_in_german(kxcad, drawing):
    path, handles = drawing
    out = run_dialog(kxcad, path, ["N", "LA", "WALLS", "E", "N", "N", "N", "B", "S"], lang="de")
    assert 'Objekte, die "WALLS" verwenden: 4; anzeigbar: 3' in out, out
    assert [(p, h) for p, _, h in re.findall(r"Angezeigt (\d+) von (\d+): \S+ \[([0-9A-Fa-f]+)\]", out)] == [
        ("1", handles[0]), ("2", handles[1]), ("3", handles[2]), ("1", handles[0])]
    assert "Ende der Liste: zurück zum ersten Objekt." in out
    assert "die Ansicht bleibt, wie sie ist" in out
