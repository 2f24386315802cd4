"""The settings store shared by many kxcad processes: they run at once on one settings folder, and
afterwards the stored options are exactly those that were set."""
import json
import os
import select
import subprocess
import time

import ezdxf
import pytest

RUNS = 48


def _overkill(*options):
    """-OVERKILL on everything, then the option answers, then Enter to run it."""
    lines = ["-OVERKILL", "ALL", ""] + list(options) + [""]
    return [arg for line in lines for arg in ("-c", line)]


@pytest.fixture
def drawing(tmp_path):
    doc = ezdxf.new("R2018")
    msp = doc.modelspace()
    for _ in range(2):
        msp.add_line((0, 0), (10, 0))
    path = tmp_path / "in.dxf"
    doc.saveas(path)
    return path


def _run_at_once(kxcad_path, drawing, settings, argvs):
    procs = [subprocess.Popen([str(kxcad_path), "--settings", str(settings), str(drawing)] + a,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True) for a in argvs]
    errors = [p.communicate(timeout=600)[1] for p in procs]
    assert [p.returncode for p in procs] == [0] * len(procs), errors
    assert not any(e.strip() for e in errors), errors


def _overkill_options(settings):
    return json.loads((settings / "settings.json").read_text())["profiles"]["Default"]["Dialogs"]["Overkill"]


def test_parallel_runs_that_set_nothing_store_the_defaults(kxcad_path, drawing, tmp_path):
    alone = tmp_path / "alone"
    _run_at_once(kxcad_path, drawing, alone, [_overkill()])
    shared = tmp_path / "shared"
    _run_at_once(kxcad_path, drawing, shared, [_overkill()] * RUNS)
    assert _overkill_options(shared) == _overkill_options(alone)


def test_parallel_runs_keep_every_option_that_was_set(kxcad_path, drawing, tmp_path):
    settings = tmp_path / "shared"
    # One run sets Ignore=Color; then half of many runs at once turn partial overlaps off and the
    # others change nothing (they write back what they read when they end).
    _run_at_once(kxcad_path, drawing, settings, [_overkill("_Ignore", "_Color")])
    expected = dict(_overkill_options(settings), CombinePartialOverlaps=0)
    runs = [_overkill("_parTial", "_No") if i % 2 else _overkill() for i in range(RUNS)]
    _run_at_once(kxcad_path, drawing, settings, runs)
    assert _overkill_options(settings) == expected
    assert expected["Ignore"] == 1 and expected["IgnorePolylineWidths"] == 0 and expected["MaintainPolylines"] == 0
    assert sorted(p.name for p in settings.iterdir()) == ["settings.json", "settings.json.lock"]


def test_a_first_run_that_sets_nothing_keeps_what_a_parallel_first_run_set(kxcad_path, drawing, tmp_path):
    # The first run reads the (missing) options when the module loads, before its first command (HELP,
    # whose answer it prints before it waits on the pipe again); the second sets Ignore=Color and ends;
    # the first ends after it, storing the defaults it was handed.
    settings = tmp_path / "fresh"
    first = subprocess.Popen([str(kxcad_path), "--settings", str(settings), str(drawing)], stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    first.stdin.write(b"HELP\n")
    first.stdin.flush()
    deadline, seen = time.monotonic() + 60, b""
    while b"Aliases:" not in seen:
        ready, _, _ = select.select([first.stdout], [], [], max(0.0, deadline - time.monotonic()))
        if not ready:
            first.kill()
            pytest.fail("no answer to HELP within a minute: %r" % seen)
        chunk = os.read(first.stdout.fileno(), 4096)
        assert chunk, "the first run ended before it answered"
        seen += chunk
    _run_at_once(kxcad_path, drawing, settings, [_overkill("_Ignore", "_Color")])
    _, errors = first.communicate(b"-OVERKILL\nALL\n\n\nQUIT\n", timeout=120)
    assert first.returncode == 0, errors
    options = _overkill_options(settings)
    assert options["Ignore"] == 1, options
    assert set(options) == {"Tolerance", "Ignore", "OptimizePolylines", "IgnorePolylineWidths", "MaintainPolylines",
                            "CombinePartialOverlaps", "CombineEndToEnd", "MaintainAssociativities"}


def test_a_purge_setting_that_cannot_be_stored_is_said_and_the_command_goes_on(kxcad_path, tmp_path):
    doc = ezdxf.new("R2018")
    doc.layers.add("UNUSED")
    path = tmp_path / "in.dxf"
    doc.saveas(path)
    not_a_folder = tmp_path / "plain-file"
    not_a_folder.write_text("x")
    out = tmp_path / "out.dxf"
    r = subprocess.run([str(kxcad_path), "--settings", str(not_a_folder), str(path),
                        "-c", "-PURGE", "-c", "_Settings", "-c", "_Nested", "-c", "_Yes",
                        "-c", "_LAyers", "-c", "", "-c", "_No", "-o", str(out)],
                       capture_output=True, text=True, timeout=120)
    assert r.returncode == 0, r.stderr
    assert "NestedPurge was not stored" in r.stderr
    assert 'Purging layer "UNUSED"' in r.stdout
    assert "UNUSED" not in ezdxf.readfile(out).layers
    assert not_a_folder.read_text() == "x"
