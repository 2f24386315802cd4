"""Drawings as other programs write them: kxcad opens them with one warning per kind of repair,
AUDIT lists the repairs, and what was saved holds what ezdxf reads in the file. DWG files and
saving under another format's name are refused with one message."""
import io
import sys
from pathlib import Path

import ezdxf
import pytest

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "scripts" / "corpus"))
import drawing_content  # noqa: E402


def _groups(*pairs):
    return "".join("%3d\n%s\n" % (code, value) for code, value in pairs)


def _block(name):
    return _groups((0, "BLOCK"), (8, "0"), (2, name), (70, 0), (10, 0.0), (20, 0.0), (30, 0.0), (3, name),
                   (1, ""), (0, "ENDBLK"), (8, "0"))


# An R12 drawing as some R12 writers make it: the space blocks are named $MODEL_SPACE and $PAPER_SPACE.
SPACE_BLOCKS_R12 = (
    _groups((0, "SECTION"), (2, "HEADER"), (9, "$ACADVER"), (1, "AC1009"), (0, "ENDSEC"),
            (0, "SECTION"), (2, "BLOCKS"))
    + _block("$MODEL_SPACE") + _block("$PAPER_SPACE")
    + _groups((0, "ENDSEC"), (0, "SECTION"), (2, "ENTITIES"),
              (0, "LINE"), (8, "WALLS"), (10, 0.0), (20, 0.0), (11, 5.0), (21, 5.0),
              (0, "LINE"), (8, "WALLS"), (10, 0.0), (20, 0.0), (11, 5.0), (21, 5.0),
              (0, "CIRCLE"), (8, "WALLS"), (10, 1.0), (20, 1.0), (40, 2.0),
              (0, "ENDSEC"), (0, "EOF")))


# Drawings in forms other programs write: saved, they read in ezdxf as the originals do.
def _section(name, *records):
    return _groups((0, "SECTION"), (2, name)) + "".join(records) + _groups((0, "ENDSEC"))


def _block2000(name, record, begin):
    return _groups((0, "BLOCK"), (5, begin), (330, record), (100, "AcDbEntity"), (8, "0"), (100, "AcDbBlockBegin"),
                   (2, name), (70, 0), (10, 0.0), (20, 0.0), (30, 0.0), (3, name), (1, ""),
                   (0, "ENDBLK"), (5, begin + "E"), (330, record), (100, "AcDbEntity"), (8, "0"),
                   (100, "AcDbBlockEnd"))


def _block_record(handle, name):
    return _groups((0, "BLOCK_RECORD"), (5, handle), (330, "9"), (100, "AcDbSymbolTableRecord"),
                   (100, "AcDbBlockTableRecord"), (2, name))


def _dxfjs_block_record(handle, name):
    # dxfjs writes a block record with the subclass marker of an application record, each flag twice.
    return _groups((0, "BLOCK_RECORD"), (5, handle), (330, "9"), (100, "AcDbSymbolTableRecord"),
                   (100, "AcDbRegAppTableRecord"), (2, name), (70, 0), (70, 0), (280, 1), (280, 0))


def _r2000(entities, blocks=(), record=_block_record):
    """An R2000 drawing: model space (record 14) holds `entities`; `blocks` are (name, groups) pairs."""
    names = [("*MODEL_SPACE", ""), ("*PAPER_SPACE", "")] + list(blocks)
    handles = ["%X" % (0x14 + k) for k in range(len(names))]
    return (_groups((0, "SECTION"), (2, "HEADER"), (9, "$ACADVER"), (1, "AC1015"), (9, "$HANDSEED"), (5, "100"),
                    (0, "ENDSEC"))
            + _section("TABLES", _groups((0, "TABLE"), (2, "BLOCK_RECORD"), (5, "9"), (330, "0"),
                                         (100, "AcDbSymbolTable"), (70, len(names))),
                       *(record(h, n) for h, (n, _) in zip(handles, names)), _groups((0, "ENDTAB")))
            + _section("BLOCKS", *(_block2000(n, h, "%X" % (0x30 + 2 * k)) + body
                                   for k, (h, (n, body)) in enumerate(zip(handles, names))))
            + _section("ENTITIES", entities) + _groups((0, "EOF")))


_LINE = _groups((0, "LINE"), (5, "50"), (330, "14"), (100, "AcDbEntity"), (8, "0"), (100, "AcDbLine"),
                (10, 0.0), (20, 0.0), (30, 0.0), (11, 1.0), (21, 1.0), (31, 0.0))
AS_WRITTEN = {
    "INSERT closed by a SEQEND without attributes": _r2000(_groups(
        (0, "INSERT"), (5, "60"), (330, "14"), (100, "AcDbEntity"), (8, "0"), (100, "AcDbBlockReference"), (66, 1),
        (2, "B"), (10, 1.0), (20, 2.0), (30, 0.0), (0, "SEQEND"), (5, "61"), (330, "60"), (100, "AcDbEntity"),
        (8, "0")), blocks=[("B", "")]),
    "LEADER vertices without z": _r2000(_groups(
        (0, "LEADER"), (5, "60"), (330, "14"), (100, "AcDbEntity"), (8, "0"), (100, "AcDbLeader"), (3, "Standard"),
        (71, 1), (72, 0), (73, 3), (76, 2), (10, 0.0), (20, 0.0), (10, 5.0), (20, 5.0))),
    "block records with another table's subclass marker": _r2000(_LINE, record=_dxfjs_block_record),
    # Paper space's BLOCK names no record as its owner, its ENDBLK the model space's record.
    "BLOCK and ENDBLK with the wrong owner": _r2000(_LINE).replace("  5\n32\n330\n15\n", "  5\n32\n330\n1B\n")
    .replace("  5\n32E\n330\n15\n", "  5\n32E\n330\n14\n"),
    # The block records are made while reading and saved: the owners written point to them (the line's
    # names a record the file lacks).
    "R2000 drawing without tables": _section("HEADER", _groups((9, "$ACADVER"), (1, "AC1015")))
    + _section("BLOCKS", _block2000("B", "0", "20").replace("330\n0\n", ""))
    + _section("ENTITIES", _LINE.replace("330\n14\n", "330\n1F\n")) + _groups((0, "EOF")),
}

@pytest.mark.parametrize("case", list(AS_WRITTEN))
def test_drawing_saved_reads_in_ezdxf_as_the_original(case, kxcad, tmp_path):
    source = tmp_path / "in.dxf"
    source.write_text(AS_WRITTEN[case])
    out = tmp_path / "out.dxf"
    r = kxcad(source, "-o", out)
    assert r.returncode == 0, r.stdout + r.stderr
    before, after = ezdxf.readfile(str(source)), ezdxf.readfile(str(out))
    assert drawing_content.compare(drawing_content.snapshot(before, source), drawing_content.snapshot(after, out)) == []
    assert len(after.block_records) == len(before.block_records)
    again = tmp_path / "again.dxf"
    assert kxcad(out, "-o", again).returncode == 0
    assert again.read_bytes() == out.read_bytes()


def _model_space(path):
    doc = ezdxf.readfile(str(path))
    return sorted((e.dxftype(), e.dxf.layer) for e in doc.modelspace())


def test_r12_dollar_space_blocks_are_the_drawing(kxcad, tmp_path):
    source = tmp_path / "r12.dxf"
    source.write_text(SPACE_BLOCKS_R12)
    out = tmp_path / "out.dxf"
    r = kxcad(source, "-c", "-PURGE", "-c", "_All", "-c", "", "-c", "_No", "-o", out)
    assert r.returncode == 0, r.stdout + r.stderr
    # (the folder of the saved file, which kxcad names, is named after this test)
    assert "SPACE" not in r.stdout.replace(str(tmp_path), "").upper(), r.stdout
    assert _model_space(out) == [("CIRCLE", "WALLS"), ("LINE", "WALLS"), ("LINE", "WALLS")]
    assert out.read_text().count("$MODEL_SPACE") == 2, "the BLOCK keeps the file's name"

    # The duplicate line is found in model space.
    out = tmp_path / "clean.dxf"
    r = kxcad(source, "-c", "-OVERKILL", "-c", "ALL", "-c", "", "-c", "", "-o", out)
    assert r.returncode == 0, r.stdout + r.stderr
    assert _model_space(out) == [("CIRCLE", "WALLS"), ("LINE", "WALLS")]


def _ezdxf_text():
    doc = ezdxf.new("R2000")
    doc.modelspace().add_line((0, 0), (3, 4), dxfattribs={"layer": "WALLS"})
    stream = io.StringIO()
    doc.write(stream)
    return stream.getvalue()


def _repair_cases():
    good = _ezdxf_text()
    entities_end = good.index("ENDSEC", good.index("ENTITIES"))
    closed_by_eof = good[:entities_end].rsplit("\n", 2)[0] + "\n  0\nEOF\n"
    at = good.index("  0\nSECTION\n  2\nENTITIES")
    end = good.index("  0\nENDSEC\n", at) + len("  0\nENDSEC\n")
    twice = good[:end] + good[at:end] + good[end:]
    no_header_start = good[good.index("  9\n$ACADVER"):]
    return {
        "section closed by EOF": (closed_by_eof, "no ENDSEC"),
        "entities section twice": (twice, "comes twice"),
        "header without its SECTION": (no_header_start, "header variables outside a section"),
        "comment in the header": (good.replace("  9\n$ACADVER", "999\nwritten by hand\n  9\n$ACADVER", 1), None),
    }


@pytest.mark.parametrize("case", list(_repair_cases()))
def test_repaired_drawing_opens_with_one_warning_and_keeps_its_entities(case, kxcad, tmp_path):
    text, warning = _repair_cases()[case]
    source = tmp_path / "repair.dxf"
    source.write_text(text)
    out = tmp_path / "out.dxf"
    r = kxcad(source, "-c", "AUDIT", "-o", out)
    assert r.returncode == 0, r.stdout + r.stderr
    warnings = [line for line in r.stderr.splitlines() if line.startswith("warning:")]
    if warning is None:
        assert not warnings, r.stderr
        assert "no errors found" in r.stdout, r.stdout
    else:
        assert len(warnings) == 1 and warning in warnings[0], r.stderr
        assert "errors found" in r.stdout and warning in r.stdout, r.stdout
    assert _model_space(out) == [("LINE", "WALLS")]
    assert not ezdxf.readfile(str(out)).audit().errors
    again = tmp_path / "again.dxf"
    r = kxcad(out, "-o", again)
    assert r.returncode == 0 and not r.stderr, r.stderr
    assert again.read_bytes() == out.read_bytes()


def test_dwg_is_refused_as_dwg(kxcad, tmp_path):
    source = tmp_path / "plan.dwg"
    source.write_bytes(b"AC1032\x00\x00\x00\x00\x00\x05" + bytes(200))
    r = kxcad(source, "-o", tmp_path / "out.dxf")
    assert r.returncode == 1
    assert "DWG" in r.stderr and r.stderr.count("\n") == 1, r.stderr
    assert not (tmp_path / "out.dxf").exists()


@pytest.mark.parametrize("name,saved", [("copy.dwg", False), ("copy", False), ("copy.DXF", True),
                                        ("copy.dxf", True)])
def test_saveas_writes_only_dxf_names(name, saved, kxcad, tmp_path):
    source = tmp_path / "in.dxf"
    source.write_text(_ezdxf_text())
    r = kxcad(source, "-c", "SAVEAS", "-c", tmp_path / name)
    assert (tmp_path / name).exists() == saved
    if saved:
        assert r.returncode == 0, r.stderr
    else:
        assert r.returncode == 1 and ".dxf" in r.stderr, r.stderr
