"""kxcad on real drawings written by other programs (tests/corpus, sources in its SOURCES.md).

Each drawing goes through the corpus checker's checks: kxcad opens and saves it unchanged, purges
everything (nested) without removing what is in use, runs overkill, and never crashes; ezdxf is the
judge. Drawings that show a fault not fixed yet are expected failures with the fault named; they
turn into passes when the fix lands."""
import sys
from pathlib import Path

import ezdxf
import pytest

REPO = Path(__file__).resolve().parents[2]
CORPUS = REPO / "tests" / "corpus"
sys.path.insert(0, str(REPO / "scripts" / "corpus"))

import check_corpus  # noqa: E402
import drawing_content  # noqa: E402
import drawing_usage  # noqa: E402

# drawing -> the fault it shows today (None: it must pass)
DRAWINGS = {
    "ezdxf-small_r13.dxf": None,
    "ezdxf-small_r14.dxf": None,
    "ezdxf-bin_dxf_r14.dxf": None,
    "ezdxf-Leica_Disto_S910.dxf": None,
    "ezdxf-BlockClipped.dxf": None,
    "ixmilia-diamond-bin.dxf": None,
    "dxfparser-splines.dxf": None,
    "skymakerolof-dxf-threeDFaces.dxf": None,
    "skymakerolof-dxf-openscad_export.dxf": None,
    "skymakerolof-dxf-lines.dxf": None,
    "ezdxf-empty_handles.dxf": None,
    "ezdxf-Minimal_DXF_AC1006.dxf": None,
    "ixmilia-i.r10.dxf": None,
    "dxfparser-header.dxf": None,
    "ezdxf-bin_dxf_r12.dxf": None,
    "ezdxf-ASCII_R12.dxf": None,
    "skymakerolof-dxf-issue42.dxf": None,
    "skymakerolof-dxf-closedlwpolylinebug.dxf": None,
    "ezdxf-mtext_columns_R2018.dxf": None,
    "ezdxf-text_alignments.dxf": None,
    "atles-cut_test2.dxf": None,
    "atles-cut_test.dxf": None,
}


def _cases():
    for name, fault in DRAWINGS.items():
        marks = [pytest.mark.xfail(reason=fault, strict=False)] if fault else []
        yield pytest.param(name, marks=marks, id=name)


def test_every_corpus_drawing_is_listed():
    on_disk = {p.name for p in CORPUS.glob("*.dxf")}
    assert on_disk == set(DRAWINGS)


@pytest.mark.parametrize("name", list(_cases()))
def test_real_drawing_survives_open_save_purge_and_overkill(kxcad_path, name):
    result = check_corpus.check_file(CORPUS / name, kxcad_path, timeout=120)
    assert result["read"] != "unreadable", "ezdxf cannot read the test drawing"
    problems = ["%s %s: %s" % (f["check"], f["cause"], f["detail"]) for f in result["failures"]]
    assert not problems, "\n".join(problems[:20])


# The checker's own judgement, on drawings made here: a checker that passes everything guards nothing.

def _drawing():
    doc = ezdxf.new("R2000")
    doc.layers.add("WALLS")
    doc.layers.add("SPARE")
    doc.styles.add("NOTES", font="arial.ttf")
    block = doc.blocks.new("DOOR")
    block.add_line((0, 0), (1, 0), dxfattribs={"layer": "WALLS"})
    doc.blocks.new("UNUSED").add_circle((0, 0), 1, dxfattribs={"layer": "SPARE"})
    msp = doc.modelspace()
    msp.add_blockref("DOOR", (5, 5))
    msp.add_text("door", dxfattribs={"style": "NOTES"})
    msp.add_line((0, 0), (0, 0))  # zero-length: a purge may take it
    return doc


def _saved(doc, path):
    doc.saveas(path)
    return ezdxf.readfile(path), path


def test_checker_finds_what_a_save_changed(tmp_path):
    original, a = _saved(_drawing(), tmp_path / "a.dxf")
    changed = _drawing()
    changed.header["$LTSCALE"] = 2.0
    changed.modelspace().query("TEXT").first.dxf.text = "window"
    changed.layers.get("SPARE").color = 3
    changed.blocks.delete_block("UNUSED", safe=False)
    after, b = _saved(changed, tmp_path / "b.dxf")
    causes = {c for c, _ in drawing_content.compare(drawing_content.snapshot(original, a), drawing_content.snapshot(after, b))}
    assert {"header $LTSCALE", "changed TEXT text", "layers entry changed LAYER color", "block lost"} <= causes


def test_checker_sees_no_change_in_an_equal_drawing_with_other_case_and_omitted_defaults(tmp_path):
    original, a = _saved(_drawing(), tmp_path / "a.dxf")
    same = _drawing()
    same.header["$FINGERPRINTGUID"] = original.header["$FINGERPRINTGUID"]
    text = same.modelspace().query("TEXT").first
    text.dxf.rotation = 0.0  # written out at its default, as some writers do
    text.dxf.style = "notes"
    after, b = _saved(same, tmp_path / "b.dxf")
    assert "\n 50\n0.0\n" in b.read_text()
    assert drawing_content.compare(drawing_content.snapshot(original, a), drawing_content.snapshot(after, b)) == []


@pytest.mark.parametrize("purge, cause", [
    (lambda d: d.layers.remove("WALLS"), "used layers purged"),          # used by a line in an inserted block
    (lambda d: d.styles.remove("NOTES"), "used styles purged"),          # used by a text
    (lambda d: d.blocks.delete_block("DOOR", safe=False), "used blocks purged"),
])
def test_checker_finds_purged_items_in_use(tmp_path, purge, cause):
    original, _ = _saved(_drawing(), tmp_path / "a.dxf")
    purged = _drawing()
    purged.blocks.delete_block("UNUSED", safe=False)
    purged.layers.remove("SPARE")
    purge(purged)
    after, _ = _saved(purged, tmp_path / "b.dxf")
    causes = [c for c, _ in drawing_usage.purge_violations(original, original, after)]
    assert cause in causes


def test_checker_accepts_a_purge_of_unused_items_and_zero_length_geometry(tmp_path):
    original, _ = _saved(_drawing(), tmp_path / "a.dxf")
    purged = _drawing()
    purged.blocks.delete_block("UNUSED", safe=False)
    purged.layers.remove("SPARE")  # its only user was the unused block: free after a nested purge
    msp = purged.modelspace()
    msp.delete_entity([e for e in msp.query("LINE")][0])
    after, _ = _saved(purged, tmp_path / "b.dxf")
    assert drawing_usage.purge_violations(original, original, after) == []
    assert drawing_usage.lost_entities(original, after, drawing_content.signature) == []


def test_checker_finds_a_purge_that_took_real_geometry(tmp_path):
    original, _ = _saved(_drawing(), tmp_path / "a.dxf")
    purged = _drawing()
    msp = purged.modelspace()
    msp.delete_entity(msp.query("TEXT").first)
    after, _ = _saved(purged, tmp_path / "b.dxf")
    assert [c for c, _ in drawing_usage.lost_entities(original, after, drawing_content.signature)] == ["entity lost by purge"]


def _groups(*pairs):
    return "".join("%3d\n%s\n" % (code, value) for code, value in pairs)


_R12 = _groups((0, "SECTION"), (2, "HEADER"), (9, "$ACADVER"), (1, "AC1009"), (0, "ENDSEC"))
_POLYLINE = ((0, "POLYLINE"), (66, 1), (10, 0.0), (20, 0.0), (30, 0.0), (70, 1),
             (0, "VERTEX"), (10, 0.0), (20, 0.0), (30, 0.0), (0, "VERTEX"), (10, 4.0), (20, 3.0), (30, 0.0),
             (0, "SEQEND"))


def _on_layer(records, layer):
    return [p for r in records for p in ([r, (8, layer)] if r[0] == 0 else [r])]


def _comma_line(end_x):
    return _R12 + _groups((0, "SECTION"), (2, "ENTITIES"), (0, "LINE"), (8, "0"), (10, "0,5"), (20, "0,5"), (30, 0),
                          (11, end_x), (21, "0,5"), (31, 0), (0, "ENDSEC"), (0, "EOF"))


# Drawings ezdxf misreads: its recover cuts decimal commas off ("2,5" -> 2.0), reads entities outside any
# section as no drawing, and audits what it recovers (an undefined text style goes). The checker judges
# a save by what the file holds; a layer name only recover reads may stay so.
MISREAD = {
    "decimal commas": (_comma_line("2,5"), "mended"),
    "entities outside any section": (_groups(*_on_layer(_POLYLINE, "0")), "mended"),
    "a text style the file lacks, in a drawing only recover reads": (
        _R12 + _groups((0, "SECTION"), (2, "ENTITIES"), (0, "TEXT"), (8, "0"), (10, 1.0), (20, 1.0), (30, 0.0),
                       (40, 2.5), (1, "note"), (7, "ROMANS"), (0, "ENDSEC"), (0, "ENDSEC"), (0, "EOF")),
        "recovered"),
    "a layer name only recover reads": (
        _R12 + _groups((0, "SECTION"), (2, "TABLES"), (0, "TABLE"), (2, "LAYER"), (70, 1), (0, "LAYER"),
                       (2, "\\U+039BAYER"), (70, 0), (62, 7), (6, "CONTINUOUS"), (0, "ENDTAB"), (0, "ENDSEC"),
                       (0, "SECTION"), (2, "ENTITIES"), *_on_layer(_POLYLINE, "\\U+039BAYER"), (0, "ENDSEC"),
                       (0, "EOF")),
        "recovered"),
}


@pytest.mark.parametrize("case", list(MISREAD))
def test_checker_judges_a_drawing_ezdxf_misreads_by_what_it_holds(kxcad_path, tmp_path, case):
    text, how = MISREAD[case]
    path = tmp_path / "in.dxf"
    path.write_text(text)
    result = check_corpus.check_file(path, kxcad_path, timeout=60)
    assert result["read"] == how
    assert result["failures"] == []


def test_checker_still_sees_a_change_in_a_drawing_it_mends(tmp_path):
    a, b = tmp_path / "a.dxf", tmp_path / "b.dxf"
    a.write_text(_comma_line("2,5"))
    b.write_text(_comma_line("3,5"))
    (da, how), (db, _) = drawing_content.read(a), drawing_content.read(b)
    assert how == "mended"
    causes = [c for c, _ in drawing_content.compare(drawing_content.snapshot(da, a), drawing_content.snapshot(db, b))]
    assert causes == ["changed LINE end"]


@pytest.mark.parametrize("script, outcome, detail", [
    ("exit 1", "refused", "exit status 1"),
    ("echo 'kxcad: in.dxf: line 3: bad' >&2; exit 1", "refused", "line 3: bad"),
    ("kill -ABRT $$", "crashed", "signal 6"),
    ("echo 'fatal error at x:1: eNullObjectId'; kill -ABRT $$", "crashed", "eNullObjectId"),
    ("echo '==1==ERROR: AddressSanitizer: heap-use-after-free' >&2; exit 1", "crashed", "heap-use-after-free"),
    ("exit 3", "aborted", "input ended"),
    ("exit 0", "aborted", "no file saved"),
    ("sleep 30", "timeout", "no result after 1 s"),
])
def test_checker_tells_refusals_crashes_and_hangs_apart(tmp_path, script, outcome, detail):
    fake = tmp_path / "kxcad"
    fake.write_text("#!/bin/sh\n%s\n" % script)
    fake.chmod(0o755)
    got, said = check_corpus.run_kxcad(fake, tmp_path / "in.dxf", [], tmp_path / "out.dxf", 1, tmp_path / "settings")
    assert (got, detail in said) == (outcome, True), said


@pytest.mark.parametrize("head, writer, version", [
    (b"999\ndxfrw 0.6.3\n  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1021\n", "libdxfrw", "R2007"),
    (b"999\ndxflib 2.0.4.8\n0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n", "dxflib", "R2000"),
    (b"  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1032\n  9\n$LASTSAVEDBY\n  1\nezdxf\n", "ezdxf", "R2018"),
    (b"  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1024\n  9\n$ACADMAINTVER\n 70\n 6\n", "DWG-based CAD (unattributed)", "R2010"),
    (b"  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1014\n  9\n$HANDSEED\n  5\nFFFF\n  9\n$MEASUREMENT\n 70\n     1\n  0\nENDSEC\n",
     "Inkscape", "R14"),
    (b"  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n", "unattributed (no header)", "R12 or older (no $ACADVER)"),
    (b"AutoCAD Binary DXF\r\n\x1a\x00\x00\x00SECTION\x00\x02HEADER\x00\x09$ACADVER\x00\x01AC1009\x00", "unattributed (header)", "R12"),
])
def test_checker_names_the_writer_and_version(head, writer, version):
    import drawing_writer
    assert (drawing_writer.writer_of(head), drawing_writer.version_of(head)) == (writer, version)
