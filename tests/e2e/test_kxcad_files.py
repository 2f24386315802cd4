"""kxcad opening and saving drawings."""
import ezdxf
import pytest

from kxcad_support import run_kxcad


@pytest.fixture
def settings(tmp_path):
    return tmp_path / "settings"


@pytest.fixture
def drawing(tmp_path):
    doc = ezdxf.new("R2018")
    doc.layers.add("WALLS")
    doc.modelspace().add_line((0, 0), (10, 5), dxfattribs={"layer": "WALLS"})
    path = tmp_path / "in.dxf"
    doc.saveas(path)
    return path


def test_opens_and_saves_with_output_option(settings, drawing, tmp_path):
    out = tmp_path / "out.dxf"
    r = run_kxcad(drawing, "-c", "GETVAR", "-c", "PURGEXREF", "-o", out, settings=settings)
    assert r.returncode == 0, r.stderr
    doc = ezdxf.readfile(out)
    assert "WALLS" in doc.layers
    lines = list(doc.modelspace().query("LINE"))
    assert len(lines) == 1 and lines[0].dxf.layer == "WALLS"


def test_new_drawing_is_saved_too(settings, tmp_path):
    out = tmp_path / "new.dxf"
    r = run_kxcad("-o", out, "-c", "QUIT", settings=settings)
    assert r.returncode == 0, r.stderr
    assert "0" in ezdxf.readfile(out).layers


def test_saveas_command_writes_the_named_file(settings, drawing, tmp_path):
    out = tmp_path / "copy.dxf"
    r = run_kxcad(drawing, "-c", "SAVEAS", "-c", str(out), "-c", "QSAVE", settings=settings)
    assert r.returncode == 0, r.stderr
    assert "WALLS" in ezdxf.readfile(out).layers


def test_broken_drawing_is_status_1_and_nothing_is_written(settings, tmp_path):
    bad = tmp_path / "bad.dxf"
    bad.write_text("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnot-a-number\n", encoding="ascii")
    out = tmp_path / "out.dxf"
    r = run_kxcad(bad, "-o", out, "-c", "QUIT", settings=settings)
    assert r.returncode == 1
    assert r.stderr.strip()
    assert not out.exists()


def test_output_is_not_written_when_the_input_did_not_run_to_its_end(settings, drawing, tmp_path):
    out = tmp_path / "out.dxf"
    r = run_kxcad(drawing, "-c", "NOSUCHCOMMAND", "-o", out, settings=settings)
    assert r.returncode == 3
    assert not out.exists()


def test_unwritable_output_is_status_1(settings, drawing, tmp_path):
    r = run_kxcad(drawing, "-c", "QUIT", "-o", tmp_path / "no" / "dir" / "out.dxf", settings=settings)
    assert r.returncode == 1
    assert r.stderr.strip()


def test_usage_log_holds_the_purge_records(settings, drawing, tmp_path):
    import json
    doc = ezdxf.readfile(drawing)
    doc.layers.add("UNUSED")
    doc.saveas(drawing)
    log = tmp_path / "usage.jsonl"
    r = run_kxcad(drawing, "--usage-log", log, "-c", "-PURGE", "-c", "_LAyers", "-c", "", "-c", "_No",
                  settings=settings)
    assert r.returncode == 0, r.stderr
    records = [json.loads(line) for line in log.read_text(encoding="utf-8").splitlines()]
    assert any(rec["type"] == "usage" and rec["waypoint"] == "WPurgeObjectCount" for rec in records)
    activity = [rec for rec in records if rec["type"] == "activity"]
    assert len(activity) == 1
    assert activity[0]["counts"]["APurgeLayersCount"] == 1
    assert activity[0]["counts"]["Total"] == 1
