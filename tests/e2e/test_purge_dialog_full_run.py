"""One scripted session through every action of the purge dialog, then the saved drawing checked
with ezdxf: list, why, dependents, preview, purge, hard purge, navigate, select, dump, close, save."""
import ezdxf

from dialog_session import texts

DLG = texts("KxPurgeDlgRes")
PURGE = texts("KxPurgeRes")


def make_drawing(path):
    """Walls: three lines in model space. Door: inserted. Unused: a block nothing inserts, the only
    user of layer Hidden and linetype Dashed. Temp: a layer nothing uses."""
    doc = ezdxf.new("R2018")
    doc.layers.add("Walls")
    doc.layers.add("Temp")
    doc.layers.add("Hidden")
    doc.linetypes.add("Dashed", pattern=[0.5, 0.25, -0.25])
    unused = doc.blocks.new("Unused")
    unused.add_circle((0, 0), 1, dxfattribs={"layer": "Hidden", "linetype": "Dashed"})
    door = doc.blocks.new("Door")
    door.add_line((0, 0), (0, 2))
    msp = doc.modelspace()
    for x in (0, 100, 200):
        msp.add_line((x, 0), (x + 10, 0), dxfattribs={"layer": "Walls"})
    msp.add_blockref("Door", (50, 50))
    doc.saveas(path)


SCRIPT = """SETVAR
CMDDIA
1
enableDeepPurge
1
PURGE
_List
_Layers
_Why
_Layers
Walls
_Dependents
_Layers
Walls
_Preview
_Blocks
Unused
_Purge
_Blocks
Unused
_Yes
_Hardpurge
_Layers
Walls
_Yes
_Navigate
_Layers
0
_First
_Next
_Exit
_Select
_Blocks
Door
_Dump
_Layers
0
_Summary
_Close
"""


def test_a_whole_dialog_session_from_one_script(kxcad, tmp_path):
    drawing = tmp_path / "in.dxf"
    make_drawing(drawing)
    script = tmp_path / "session.scr"
    script.write_text(SCRIPT, encoding="utf-8")
    out = tmp_path / "out.dxf"
    r = kxcad("--debug-commands", drawing, "-s", script, "-o", out)
    assert r.returncode == 0, r.stdout + r.stderr
    log = r.stdout

    assert DLG[104].strip() in log                                       # the dialog opened
    assert "Temp" in log and DLG[152].strip() in log                    # list
    assert DLG[201].strip() % "Walls" in log                             # why
    assert PURGE[62527] in log
    assert (DLG[211].strip() % ("Walls", 3)) in log                      # dependents
    assert "3 object(s) would be erased" in log or DLG[305].strip() % 3 in log  # preview
    assert DLG[409].strip() in log                                       # navigate, then exit
    assert DLG[402].strip().split("%")[0] in log
    # The summary after all the changes: Temp is still purgeable, Unused, Hidden, Dashed are gone.
    doc = ezdxf.readfile(out)
    layers = {layer.dxf.name for layer in doc.layers}
    assert "Hidden" not in layers and "Walls" not in layers and "Temp" in layers
    assert "Dashed" not in {lt.dxf.name for lt in doc.linetypes}
    assert "Unused" not in doc.blocks and "Door" in doc.blocks
    assert [e.dxf.layer for e in doc.modelspace().query("LINE")] == ["0", "0", "0"]
    auditor = doc.audit()
    assert not auditor.has_errors, [str(e.message) for e in auditor.errors]
