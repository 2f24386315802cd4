"""kxcad saves like a careful editor: the saved drawing keeps the old file's mode and links, a new
one gets the umask's mode, any legal name works, and names from the drawing reach the terminal
escaped while the drawing keeps them."""
import os
import stat
import subprocess

import ezdxf
import pytest


def _purged(kxcad, path, out):
    r = kxcad(path, "-c", "-PURGE", "-c", "_LAyers", "-c", "", "-c", "_No", "-o", out)
    assert r.returncode == 0, r.stderr
    assert "UNUSED" not in ezdxf.readfile(out).layers
    return r


def test_saved_in_place_a_private_drawing_stays_private(kxcad, drawing):
    os.chmod(drawing, 0o600)
    _purged(kxcad, drawing, drawing)
    assert stat.S_IMODE(os.stat(drawing).st_mode) == 0o600


@pytest.mark.parametrize("umask,mode", [(0o022, 0o644), (0o077, 0o600)])
def test_a_new_drawing_gets_the_mode_of_the_umask(kxcad_path, drawing, tmp_path, umask, mode):
    out = tmp_path / "new.dxf"
    r = subprocess.run([str(kxcad_path), "--settings", str(tmp_path / "s"), str(drawing), "-c", "QUIT", "-o", str(out)],
                       capture_output=True, text=True, timeout=120, preexec_fn=lambda: os.umask(umask))
    assert r.returncode == 0, r.stderr
    assert stat.S_IMODE(os.stat(out).st_mode) == mode


def test_saving_through_a_symbolic_link_replaces_its_target(kxcad, drawing, tmp_path):
    (tmp_path / "real").mkdir()
    target = tmp_path / "real" / "drawing.dxf"
    os.replace(drawing, target)
    link = tmp_path / "link.dxf"
    link.symlink_to("real/drawing.dxf")
    _purged(kxcad, link, link)
    assert link.is_symlink()
    assert "UNUSED" not in ezdxf.readfile(target).layers


def test_a_hard_link_that_parts_is_said_and_the_other_name_keeps_the_old_drawing(kxcad, drawing, tmp_path):
    other = tmp_path / "other.dxf"
    os.link(drawing, other)
    r = _purged(kxcad, drawing, drawing)
    assert "hard link" in r.stderr and str(drawing) in r.stderr
    assert "UNUSED" in ezdxf.readfile(other).layers


def test_a_name_of_250_bytes_can_be_saved(kxcad, drawing, tmp_path):
    out = tmp_path / ("n" * 246 + ".dxf")
    _purged(kxcad, drawing, out)
    assert sorted(p.name for p in tmp_path.iterdir() if p.is_file()) == sorted(["in.dxf", out.name])


def test_control_characters_in_names_reach_the_terminal_escaped_and_stay_in_the_drawing(kxcad, tmp_path):
    doc = ezdxf.new("R2018")
    doc.layers.add("HOSTILE")
    path = tmp_path / "in.dxf"
    doc.saveas(path)
    evil = "\x1b[2J\x1b]0;title\x07"
    path.write_text(path.read_text(encoding="utf-8").replace("HOSTILE", evil), encoding="utf-8")
    out = tmp_path / "out.dxf"
    r = kxcad(path, "-c", "-PURGE", "-c", "_LAyers", "-c", "", "-c", "_Yes", "-c", "_No", "-c", "SAVEAS", "-c", out)
    assert r.returncode == 0, r.stderr
    assert "\x1b" not in r.stdout and "\x07" not in r.stdout
    assert 'layer "\\x1b[2J\\x1b]0;title\\x07"' in r.stdout
    assert evil in ezdxf.readfile(out).layers
