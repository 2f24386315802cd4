"""kxcad opening and saving drawings."""
import json

import ezdxf
import pytest


@pytest.fixture
def drawing(tmp_path):
    doc = ezdxf.new("R2018")
    doc.layers.add("WALLS")
    doc.modelspace().add_line((0, 0), (10, 5), dxfattribs={"layer": "WALLS"})
    path = tmp_path / "in.dxf"
    doc.saveas(path)
    return path


def test_opens_and_saves_with_output_option(kxcad, drawing, tmp_path):
    out = tmp_path / "out.dxf"
    r = kxcad(drawing, "-c", "GETVAR", "-c", "PURGEXREF", "-o", out)
    assert r.returncode == 0, r.stderr
    doc = ezdxf.readfile(out)
    assert "WALLS" in doc.layers
    lines = list(doc.modelspace().query("LINE"))
    assert len(lines) == 1 and lines[0].dxf.layer == "WALLS"


def test_new_drawing_is_saved_too(kxcad, tmp_path):
    out = tmp_path / "new.dxf"
    r = kxcad("-o", out, "-c", "QUIT")
    assert r.returncode == 0, r.stderr
    assert "0" in ezdxf.readfile(out).layers


def test_saveas_command_writes_the_named_file(kxcad, drawing, tmp_path):
    out = tmp_path / "copy.dxf"
    r = kxcad(drawing, "-c", "SAVEAS", "-c", str(out), "-c", "QSAVE")
    assert r.returncode == 0, r.stderr
    assert "WALLS" in ezdxf.readfile(out).layers


def test_broken_drawing_is_status_1_and_nothing_is_written(kxcad, tmp_path):
    bad = tmp_path / "bad.dxf"
    bad.write_text("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnot-a-number\n", encoding="ascii")
    out = tmp_path / "out.dxf"
    r = kxcad(bad, "-o", out, "-c", "QUIT")
    assert r.returncode == 1
    assert r.stderr.strip()
    assert not out.exists()


def test_output_is_not_written_when_the_input_did_not_run_to_its_end(kxcad, drawing, tmp_path):
    out = tmp_path / "out.dxf"
    r = kxcad(drawing, "-c", "NOSUCHCOMMAND", "-o", out)
    assert r.returncode == 3
    assert not out.exists()


def test_unwritable_output_is_status_1(kxcad, drawing, tmp_path):
    r = kxcad(drawing, "-c", "QUIT", "-o", tmp_path / "no" / "dir" / "out.dxf")
    assert r.returncode == 1
    assert r.stderr.strip()


def test_usage_log_holds_the_purge_records(kxcad, drawing, tmp_path):
    doc = ezdxf.readfile(drawing)
    doc.layers.add("UNUSED")
    doc.saveas(drawing)
    log = tmp_path / "usage.jsonl"
    r = kxcad(drawing, "--usage-log", log, "-c", "-PURGE", "-c", "_LAyers", "-c", "", "-c", "_No")
    assert r.returncode == 0, r.stderr
    records = [json.loads(line) for line in log.read_text(encoding="utf-8").splitlines()]
    assert any(rec["type"] == "usage" and rec["waypoint"] == "WPurgeObjectCount" for rec in records)
    activity = [rec for rec in records if rec["type"] == "activity"]
    assert len(activity) == 1
    assert activity[0]["counts"]["APurgeLayersCount"] == 1
    assert activity[0]["counts"]["Total"] == 1
