"""PURGE hands over to the dialog module KxPurge.kxm when dialogs are on and the module is there,
and runs the command-line purge otherwise; the dialog's summary and list on an ezdxf drawing."""
import os
import re
import shutil
import subprocess

import ezdxf
import pytest

from conftest import BIN_DIR

from dialog_session import DIALOGS_OFF, DIALOGS_ON, texts

DLG = texts("KxPurgeDlgRes")
PURGE = texts("KxPurgeRes")


def first_line(text):
    return text.strip("\n").split("\n")[0]


@pytest.fixture
def drawing(tmp_path):
    """Layers: Used (a line on it), Spare and Old (unused); blocks: Door (inserted), Spare (not)."""
    doc = ezdxf.new("R2018")
    for name in ("Used", "Spare", "Old"):
        doc.layers.add(name)
    msp = doc.modelspace()
    msp.add_line((0, 0), (1, 0), dxfattribs={"layer": "Used"})
    door = doc.blocks.new("Door")
    door.add_line((0, 0), (0, 2))
    doc.blocks.new("Spare")
    msp.add_blockref("Door", (5, 5))
    path = tmp_path / "in.dxf"
    doc.saveas(path)
    return path


def run(kxcad, *args):
    r = kxcad(*args)
    assert r.returncode == 0, r.stdout + r.stderr
    return r.stdout


def test_dialogs_on_runs_the_dialog(kxcad, drawing):
    out = run(kxcad, drawing, *DIALOGS_ON, "-c", "PURGE", "-c", "_Close")
    assert first_line(DLG[104]) in out
    assert first_line(PURGE[2000]) not in out  # not the command-line purge


@pytest.mark.parametrize("setup", [DIALOGS_OFF, []], ids=["dialogs off", "script default"])
def test_dialogs_off_runs_the_command_line_purge(kxcad, drawing, setup):
    out = run(kxcad, drawing, *setup, "-c", "PURGE", "-c", "")
    assert first_line(PURGE[2000]).split("[")[0] in out
    assert first_line(DLG[104]) not in out


def test_typing_purge_after_the_dialog_loaded_still_reaches_the_purge_command(kxcad, drawing):
    # The dialog module registers its own PURGE; it is only reachable through the hand-over.
    out = run(kxcad, drawing, *DIALOGS_ON, "-c", "PURGE", "-c", "_Close", *DIALOGS_OFF, "-c", "PURGE", "-c", "")
    assert out.count(first_line(DLG[104])) == 1
    assert first_line(PURGE[2000]).split("[")[0] in out


def test_without_the_dialog_module_purge_runs_the_command_line_purge(kxcad_path, drawing, tmp_path):
    """A copy of the shell in a folder that has everything but KxPurge.kxm."""
    bare = tmp_path / "bare"
    bare.mkdir()
    shutil.copy2(kxcad_path, bare / "kxcad")
    for entry in os.listdir(BIN_DIR):
        if entry not in ("kxcad", "KxPurge.kxm") and not entry.endswith("_tests"):
            os.symlink((BIN_DIR / entry).resolve(), bare / entry)
    r = subprocess.run([str(bare / "kxcad"), "--settings", str(tmp_path / "s"), str(drawing), *DIALOGS_ON,
                        "-c", "PURGE", "-c", "_Layers", "-c", "*", "-c", "_No", "-o", str(tmp_path / "out.dxf")],
                       capture_output=True, text=True, timeout=300)
    assert r.returncode == 0, r.stdout + r.stderr
    assert first_line(DLG[104]) not in r.stdout
    assert {layer.dxf.name for layer in ezdxf.readfile(tmp_path / "out.dxf").layers} >= {"0", "Used"}
    assert "Spare" not in {layer.dxf.name for layer in ezdxf.readfile(tmp_path / "out.dxf").layers}


def summary_row(out, kind):
    for line in out.splitlines():
        if line.startswith(kind + " "):
            return [int(v) for v in line.split()[-2:]]
    raise AssertionError("no summary row for %s in\n%s" % (kind, out))


def test_summary_counts_items_and_purgeable_items(kxcad, drawing):
    out = run(kxcad, drawing, *DIALOGS_ON, "-c", "PURGE", "-c", "_Close")
    # Layers 0, Used, Spare, Old (ezdxf adds Defpoints only when dimensions need it).
    items, purgeable = summary_row(out, DLG[122])
    assert purgeable == 2 and items >= 4
    assert summary_row(out, DLG[120])[1] == 1  # Spare; Door is inserted


LIST_LINE = re.compile(r"^  ([* ])([x ]) (.+)$")


@pytest.mark.parametrize("lang,kind_answer", [("en", "LA"), ("de", "_Layers")])
def test_list_shows_the_layers_in_display_order_with_their_marks(kxcad, drawing, lang, kind_answer):
    out = run(kxcad, "--lang", lang, drawing, *DIALOGS_ON, "-c", "PURGE", "-c", "_List", "-c", kind_answer,
              "-c", "_Close")
    assert texts("KxPurgeDlgRes", lang)[152].strip() in out
    listed = [m.groups() for m in map(LIST_LINE.match, out.splitlines()) if m]
    names = [name for _, _, name in listed]
    assert names == sorted(names, key=lambda n: n.upper()) and {"0", "Used", "Spare", "Old"} <= set(names)
    purgeable = {name for mark, _, name in listed if mark == "*"}
    assert purgeable == {"Spare", "Old"}


def test_a_changed_drawing_is_listed_afresh(kxcad, drawing):
    """After the dialog closes, a purge changes the drawing; a new dialog lists what is left."""
    out = run(kxcad, drawing, *DIALOGS_ON, "-c", "PURGE", "-c", "_Close", *DIALOGS_OFF,
              "-c", "PURGE", "-c", "_Layers", "-c", "*", "-c", "_No", *DIALOGS_ON, "-c", "PURGE", "-c", "_Close")
    rows = [line for line in out.splitlines() if line.startswith(DLG[122] + " ")]
    assert len(rows) == 2
    assert int(rows[0].split()[-1]) == 2 and int(rows[1].split()[-1]) == 0
