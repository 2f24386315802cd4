"""The purge dialog's Preview, Purge and Hardpurge actions, run through kxcad on drawings made by
ezdxf; the saved drawings are read back with ezdxf."""
import ezdxf
import pytest

import dialog_session

HARD_ON = ["--debug-commands", "-c", "enableDeepPurge", "-c", "1"]
NESTED = ["Block : Unused", "Layer : Hidden", "Linetype : Dots"]


def make_drawing(path):
    """Block "Unused" is the only user of layer "Hidden" and linetype "Dots"; "Door" and "Walls"
    are in use."""
    doc = ezdxf.new("R2018")
    doc.linetypes.add("Dots", pattern=[0.2, 0.0, -0.2], description="dots")
    doc.layers.add("Hidden")
    doc.layers.add("Walls")
    unused = doc.blocks.new("Unused")
    unused.add_line((0, 0), (1, 0), dxfattribs={"layer": "Hidden", "linetype": "Dots"})
    unused.add_circle((0, 0), 1, dxfattribs={"layer": "Hidden"})
    door = doc.blocks.new("Door")
    door.add_line((0, 0), (0, 2))
    msp = doc.modelspace()
    msp.add_line((0, 0), (10, 0), dxfattribs={"layer": "Walls"})
    msp.add_circle((5, 5), 2, dxfattribs={"layer": "Walls"})
    msp.add_blockref("Door", (3, 0))
    doc.saveas(path)


@pytest.fixture
def drawing(tmp_path):
    path = tmp_path / "in.dxf"
    make_drawing(path)
    return path


@pytest.fixture
def untouched(kxcad, drawing, tmp_path):
    """The drawing as kxcad saves it when the dialog only opens and closes."""
    out = tmp_path / "untouched.dxf"
    dialog_session.run_dialog(kxcad, drawing, output=out, close="Close")
    return out.read_bytes()


def run_dialog(kxcad, drawing, out, answers, before=()):
    return dialog_session.run_dialog(kxcad, drawing, *answers, before=before, output=out, close="Close")


def assert_clean(doc):
    auditor = doc.audit()
    assert not auditor.has_errors and not auditor.fixes, [str(e.message) for e in auditor.errors + auditor.fixes]


def test_preview_lists_the_nested_purge_and_changes_nothing(kxcad, drawing, tmp_path, untouched):
    out = tmp_path / "out.dxf"
    text = run_dialog(kxcad, drawing, out, ["PReview", "Blocks", "Unused"])
    for line in NESTED:
        assert line in text
    assert "3 object(s) would be erased; the drawing is unchanged." in text
    assert out.read_bytes() == untouched
    doc = ezdxf.readfile(out)
    assert "Unused" in doc.blocks and "Hidden" in doc.layers and "Dots" in doc.linetypes


@pytest.mark.parametrize("answer", ["", "Yes", "y"])
def test_purge_erases_the_block_and_what_only_it_used(kxcad, drawing, tmp_path, answer):
    out = tmp_path / "out.dxf"
    text = run_dialog(kxcad, drawing, out, ["PUrge", "Blocks", "Unused", answer])
    assert "Purge 1 item(s) and what they alone use? [Yes/No] <Yes>:" in text
    for line in NESTED:
        assert line in text
    assert "\n0 item(s) can still be purged." in text
    doc = ezdxf.readfile(out)
    assert_clean(doc)
    assert "Unused" not in doc.blocks and "Hidden" not in doc.layers and "Dots" not in doc.linetypes
    assert "Door" in doc.blocks and "Walls" in doc.layers


@pytest.mark.parametrize("action", ["PReview", "PUrge"])
def test_items_in_use_are_left_out_with_a_message(kxcad, drawing, tmp_path, action):
    out = tmp_path / "out.dxf"
    answers = [action, "Blocks", "*"] + (["Y"] if action == "PUrge" else [])
    answers += [action, "LAyers", "Walls"]
    text = run_dialog(kxcad, drawing, out, answers)
    assert '"Door" cannot be purged and is left out (blocks).' in text
    assert '"Unused" cannot be purged' not in text and "Block : Unused" in text
    assert "Block : Door" not in text
    # Nothing purgeable left: no question, no purge.
    assert '"Walls" cannot be purged and is left out (layers).' in text
    assert "None of the chosen items can be purged." in text
    assert text.count("Purge 1 item(s)") == (1 if action == "PUrge" else 0)
    doc = ezdxf.readfile(out)
    assert "Door" in doc.blocks and "Walls" in doc.layers
    assert ("Unused" in doc.blocks) == (action == "PReview")


@pytest.mark.parametrize("before, hard_answers", [
    ((), ["PUrge", "Blocks", "Unused", "No"]),
    (HARD_ON, ["Hardpurge", "LAyers", "Walls", ""]),
])
def test_declining_changes_nothing(kxcad, drawing, tmp_path, untouched, before, hard_answers):
    out = tmp_path / "out.dxf"
    text = run_dialog(kxcad, drawing, out, hard_answers, before)
    assert "Nothing was purged." in text
    assert "Objects purged" not in text
    assert out.read_bytes() == untouched


def test_hard_purge_moves_the_layers_entities_to_layer_0(kxcad, drawing, tmp_path):
    out = tmp_path / "out.dxf"
    text = run_dialog(kxcad, drawing, out, ["Hardpurge", "LAyers", "Walls", "Yes"], HARD_ON)
    assert "Hard purge 1 item(s)?" in text and "[Yes/No] <No>:" in text
    assert "Layer : Walls" in text and "Line: Layer: Walls replaced by 0" in text
    doc = ezdxf.readfile(out)
    assert_clean(doc)
    assert "Walls" not in doc.layers
    assert sorted(e.dxf.layer for e in doc.modelspace()) == ["0", "0", "0"]


@pytest.mark.parametrize("before", [(), ("--debug-commands", "-c", "enableDeepPurge", "-c", "0")])
def test_hardpurge_is_not_offered_while_switched_off(kxcad, drawing, tmp_path, untouched, before):
    out = tmp_path / "out.dxf"
    text = run_dialog(kxcad, drawing, out, ["Hardpurge"], before)
    prompts = [line.split("<Close>:")[0] for line in text.splitlines() if line.startswith("Purge [")]
    assert len(prompts) == 2 and all("Hardpurge" not in line for line in prompts)
    assert "Invalid option keyword." in text and "Hard purge" not in text
    assert out.read_bytes() == untouched
