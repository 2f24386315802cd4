"""kxcad on input that is no drawing, no script, no settings file or never ends: one clear message
each, no waiting, no crash, nothing written."""
import os
import subprocess

import ezdxf
import pytest


def _special(tmp_path, kind):
    path = tmp_path / ("special-" + kind)
    if kind == "fifo":
        os.mkfifo(path)  # nobody ever writes it
    elif kind == "folder":
        path.mkdir()
    elif kind == "device":
        path.symlink_to("/dev/zero")
    return path


@pytest.mark.parametrize("kind,says", [("fifo", "pipe"), ("folder", "folder"), ("device", "device")])
def test_a_drawing_that_is_no_regular_file_is_refused_at_once(kxcad, tmp_path, kind, says):
    out = tmp_path / "out.dxf"
    r = kxcad(_special(tmp_path, kind), "-c", "QUIT", "-o", out, timeout=60)
    assert r.returncode == 1
    assert says in r.stderr and "special-" + kind in r.stderr
    assert len(r.stderr.strip().splitlines()) == 1
    assert not out.exists()


@pytest.mark.parametrize("kind,says", [("fifo", "pipe"), ("folder", "is a folder"), ("device", "device")])
def test_a_script_that_is_no_regular_file_is_bad_usage(kxcad, drawing, tmp_path, kind, says):
    out = tmp_path / "out.dxf"
    r = kxcad(drawing, "-s", _special(tmp_path, kind), "-o", out, timeout=60)
    assert r.returncode == 2
    assert "cannot read script" in r.stderr and says in r.stderr
    assert not out.exists()


def test_standard_input_that_never_ends_a_line_is_bounded(kxcad_path, drawing, tmp_path):
    out = tmp_path / "out.dxf"
    with open("/dev/zero", "rb") as zero:
        r = subprocess.run([str(kxcad_path), "--settings", str(tmp_path / "s"), str(drawing), "-o", str(out)],
                           stdin=zero, capture_output=True, timeout=120)
    stderr = r.stderr.decode()
    assert "longer than 1 MB" in stderr
    assert r.returncode == 0  # the input ended with no command waiting: the drawing is saved as it was
    assert "UNUSED" in ezdxf.readfile(out).layers


def _nested(depth):
    return '{"profiles": ' + "[" * depth + "]" * depth + "}"


@pytest.mark.parametrize("kind", ["fifo", "device", "200000 deep", "5000 deep"])
def test_a_settings_file_that_cannot_be_used_is_said_and_left_alone(kxcad_path, drawing, tmp_path, kind):
    settings = tmp_path / "settings"
    settings.mkdir()
    file = settings / "settings.json"
    if kind == "fifo":
        os.mkfifo(file)
    elif kind == "device":
        file.symlink_to("/dev/zero")
    else:
        file.write_text(_nested(int(kind.split()[0])), encoding="ascii")
    before = None if kind in ("fifo", "device") else file.read_bytes()
    r = subprocess.run([str(kxcad_path), "--settings", str(settings), str(drawing),
                        "-c", "-OVERKILL", "-c", "ALL", "-c", "", "-c", ""],
                       capture_output=True, text=True, timeout=120)
    assert r.returncode == 0, r.stderr
    assert "settings.json" in r.stderr
    assert "Duplicate objects deleted" in r.stdout  # the command ran on the defaults
    if before is not None:
        assert file.read_bytes() == before
    assert sorted(p.name for p in settings.iterdir() if not p.name.endswith(".lock")) == ["settings.json"]
