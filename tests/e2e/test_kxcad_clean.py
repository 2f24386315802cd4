"""kxcad clean end to end: a folder of ezdxf drawings cleaned in parallel, every output read back
with ezdxf, and the report checked against what changed and against its JSON schema."""
import csv
import json
import os
import shutil
import subprocess
from pathlib import Path

import ezdxf
import jsonschema
import pytest

import clean_drawings

SCHEMA = json.loads((Path(__file__).resolve().parents[2] / "docs" / "clean-report.schema.json").read_text())


@pytest.fixture
def clean(kxcad_path, tmp_path):
    """Runs `kxcad clean` with HOME and the settings folder pointed into the test's folder."""
    def run(*args):
        env = dict(os.environ, HOME=str(tmp_path / "home"), XDG_CONFIG_HOME=str(tmp_path / "config"))
        env.pop("KXCAD_LANG", None)
        return subprocess.run([str(kxcad_path), "clean"] + [str(a) for a in args], capture_output=True,
                              text=True, timeout=600, env=env)
    return run


def names(table):
    return {e.dxf.name.lower() for e in table}


def user_blocks(doc):
    return {b.name for b in doc.blocks if not b.name.startswith("*")}


def check_cleaned(path):
    doc = ezdxf.readfile(str(path))
    auditor = doc.audit()
    assert not auditor.has_errors, [str(e) for e in auditor.errors]
    assert names(doc.layers) == {n.lower() for n in clean_drawings.KEPT_LAYERS} | {"defpoints"}
    assert user_blocks(doc) == clean_drawings.KEPT_BLOCKS
    lines = doc.modelspace().query("LINE")
    assert len(lines) == clean_drawings.LINES_AFTER
    assert {(round(l.dxf.start.x, 6), round(l.dxf.end.x, 6), l.dxf.start.y) for l in lines} == {
        (0, 10, 0), (0, 10, 3)}


def purged_by_kind(drawing):
    out = {}
    for p in drawing["purged"]:
        out.setdefault(p["kind"], set()).add(p["name"])
    return out


def test_a_folder_is_cleaned_in_parallel_and_the_report_says_what_changed(clean, tmp_path):
    src, out = tmp_path / "in", tmp_path / "out"
    kinds = clean_drawings.make_folder(str(src))
    before = {rel: (src / rel).read_bytes() for rel in kinds}
    reports = [tmp_path / "report.json", tmp_path / "report.csv", tmp_path / "report.html"]
    r = clean(src, "--out", out, "--jobs", 4, *sum([["--report", p] for p in reports], []))
    assert r.returncode == 1, r.stdout + r.stderr  # the broken drawings failed
    for rel, kind in kinds.items():
        assert (src / rel).read_bytes() == before[rel], "an input changed: " + rel
        if kind == "broken":
            assert not (out / rel).exists()
            assert str(src / rel) in r.stderr
        else:
            check_cleaned(out / rel)
    assert not (out / "notes.txt").exists()

    report = json.loads(reports[0].read_text())
    jsonschema.validate(report, SCHEMA)
    by_input = {os.path.relpath(d["input"], src): d for d in report["drawings"]}
    assert set(by_input) == set(kinds)
    good = [rel for rel, k in kinds.items() if k != "broken"]
    assert report["summary"] == {
        "files": len(kinds), "cleaned": len(good), "unchanged": 0, "failed": 3,
        "bytesBefore": sum(len(before[rel]) for rel in good),
        "bytesAfter": sum((out / rel).stat().st_size for rel in good)}
    for rel in good:
        d = by_input[rel]
        assert d["status"] == "cleaned" and d["output"] == str(out / rel)
        purged = purged_by_kind(d)
        assert purged["layer"] == clean_drawings.UNUSED_LAYERS
        assert purged["block"] == clean_drawings.UNUSED_BLOCKS
        assert "registered application" in purged  # ezdxf's own, unused
        ok = d["overkill"]
        assert (ok["deleted"], ok["combined"]) == (1, 1)
        assert [(e["type"], e["layer"]) for e in ok["removed"]] == [("LINE", "Walls")] * 2
        assert [(e["type"], e["layer"]) for e in ok["changed"]] == [("LINE", "Walls")]
        assert ok["byType"] == [{"type": "LINE", "layer": "Walls", "removed": 2, "changed": 1}]
        kept = {e.dxf.handle for e in ezdxf.readfile(str(out / rel)).modelspace().query("LINE")}
        assert {e["handle"] for e in ok["removed"]}.isdisjoint(kept)
        assert {e["handle"] for e in ok["changed"]} <= kept
    for rel, d in by_input.items():
        if kinds[rel] == "broken":
            assert d["status"] == "failed" and d["message"] and d["output"] is None

    rows = list(csv.DictReader(reports[1].open()))
    assert {os.path.relpath(row["input"], src) for row in rows} == set(kinds)
    purged_rows = [row for row in rows if row["action"] == "purged" and row["kind"] == "layer"]
    assert len(purged_rows) == len(good) * len(clean_drawings.UNUSED_LAYERS)
    page = reports[2].read_text()
    assert page.startswith("<!DOCTYPE html>") and all(str(src / rel) in page for rel in kinds)
    assert not (tmp_path / "home").exists() and not (tmp_path / "config").exists(), "settings were written"


def test_in_place_keeps_a_backup_and_leaves_what_needs_nothing_or_is_read_only(clean, tmp_path):
    clean_drawings.good(str(tmp_path / "dirty.dxf"))
    clean_drawings.clean(str(tmp_path / "tidy.dxf"))
    clean_drawings.good(str(tmp_path / "locked.dxf"))
    os.chmod(tmp_path / "locked.dxf", 0o444)
    originals = {n: (tmp_path / n).read_bytes() for n in ("dirty.dxf", "tidy.dxf", "locked.dxf")}
    r = clean(tmp_path / "dirty.dxf", tmp_path / "tidy.dxf", tmp_path / "locked.dxf", "--in-place",
              "--keep-regapps", "--report", tmp_path / "r.json")
    assert r.returncode == 1, r.stdout + r.stderr
    report = {Path(d["input"]).name: d for d in json.loads((tmp_path / "r.json").read_text())["drawings"]}
    assert report["dirty.dxf"]["status"] == "cleaned"
    assert (tmp_path / "dirty.dxf.bak").read_bytes() == originals["dirty.dxf"]
    check_cleaned(tmp_path / "dirty.dxf")
    assert report["tidy.dxf"]["status"] == "unchanged"
    assert report["locked.dxf"]["status"] == "failed" and "read-only" in report["locked.dxf"]["message"]
    for name in ("tidy.dxf", "locked.dxf"):
        assert (tmp_path / name).read_bytes() == originals[name]
        assert not (tmp_path / (name + ".bak")).exists()


def test_a_dry_run_writes_nothing_but_reports_what_would_go(clean, tmp_path):
    clean_drawings.good(str(tmp_path / "a.dxf"))
    original = (tmp_path / "a.dxf").read_bytes()
    r = clean(tmp_path / "a.dxf", "--dry-run", "--out", tmp_path / "out", "--report", tmp_path / "r.json")
    assert r.returncode == 0, r.stdout + r.stderr
    assert "nothing written" in r.stdout.lower()
    assert (tmp_path / "a.dxf").read_bytes() == original
    assert sorted(p.name for p in tmp_path.iterdir()) == ["a.dxf", "r.json"]
    d = json.loads((tmp_path / "r.json").read_text())["drawings"][0]
    assert d["status"] == "cleaned" and d["output"] is None and d["bytesAfter"] < d["bytesBefore"]
    assert purged_by_kind(d)["layer"] == clean_drawings.UNUSED_LAYERS


@pytest.mark.parametrize("args, check", [
    (["--no-overkill"], lambda doc, d: len(doc.modelspace().query("LINE")) == 4 and d["overkill"]["removed"] == []),
    (["--no-purge"], lambda doc, d: "old" in names(doc.layers) and d["purged"] == []),
    (["--purge", "layers"], lambda doc, d: set(purged_by_kind(d)) == {"layer"} and "ChainTop" in user_blocks(doc)),
    (["--no-nested"], lambda doc, d: purged_by_kind(d)["block"] == {"ChainTop"} and "ChainBottom" in user_blocks(doc)),
    (["--keep-regapps"], lambda doc, d: "registered application" not in purged_by_kind(d)),
    (["--names", "Ol*"], lambda doc, d: purged_by_kind(d).get("layer") == {"Old"}),
    (["--no-partial", "--no-endtoend"], lambda doc, d: len(doc.modelspace().query("LINE")) == 3),
])
def test_the_purge_and_overkill_choices(clean, tmp_path, args, check):
    clean_drawings.good(str(tmp_path / "a.dxf"))
    r = clean(tmp_path / "a.dxf", "--out", tmp_path / "out", "--report", tmp_path / "r.json", *args)
    assert r.returncode == 0, r.stdout + r.stderr
    d = json.loads((tmp_path / "r.json").read_text())["drawings"][0]
    assert check(ezdxf.readfile(str(tmp_path / "out" / "a.dxf")), d), d


@pytest.mark.parametrize("args, message", [
    (["IN"], "--out DIR or --in-place"),
    (["IN", "--out", "O", "--in-place"], "exclude each other"),
    (["IN", "--dry-run", "--jobs", "0"], "--jobs"),
    (["IN", "--dry-run", "--purge", "furniture"], "unknown kind"),
    (["IN", "--dry-run", "--ignore", "weather"], "unknown property"),
    (["IN", "--dry-run", "--tolerance", "-1"], "--tolerance"),
    (["IN", "--dry-run", "--report", "r.txt"], "FILE.json"),
    (["IN", "--dry-run", "--frobnicate"], "unknown option"),
    (["EMPTY", "--dry-run"], "no DXF drawing found"),
    ([], "no drawing or folder"),
])
def test_bad_usage_is_said_once_with_status_2(clean, tmp_path, args, message):
    (tmp_path / "in").mkdir()
    clean_drawings.good(str(tmp_path / "in" / "a.dxf"))
    (tmp_path / "empty").mkdir()
    subst = {"IN": tmp_path / "in", "EMPTY": tmp_path / "empty", "O": tmp_path / "o"}
    r = clean(*[subst.get(a, a) for a in args])
    assert r.returncode == 2, r.stdout + r.stderr
    assert message in r.stderr and r.stdout == ""
    assert not (tmp_path / "o").exists()


def test_clean_help_names_every_choice(clean):
    r = clean("--help")
    assert r.returncode == 0
    for flag in ("--out", "--in-place", "--dry-run", "--jobs", "--report", "--keep-regapps", "--tolerance",
                 "--ignore", "--no-nested"):
        assert flag in r.stdout
