"""-OVERKILL end to end: kxcad opens a drawing made by ezdxf, runs overkill, saves; ezdxf checks."""
import json
import os
import subprocess

import ezdxf
import pytest

import overkill_drawings


@pytest.fixture
def settings(tmp_path):
    return tmp_path / "settings"


@pytest.fixture
def overkill(kxcad_path, tmp_path):
    """Runs -OVERKILL on everything with the given answers at the main prompt (Enter when none),
    with the given settings folder; returns the run and the saved model space."""
    def run(make, settings, *answers, lang=None):
        src = tmp_path / "in.dxf"
        out = tmp_path / "out.dxf"
        make(str(src))
        argv = [str(kxcad_path), "--settings", str(settings), str(src), "-c", "-OVERKILL", "-c", "ALL", "-c", ""]
        for a in answers or ("",):
            argv += ["-c", a]
        argv += ["-o", str(out)]
        if lang:
            argv += ["--lang", lang]
        env = dict(os.environ)
        env.pop("KXCAD_LANG", None)
        r = subprocess.run(argv, input="", capture_output=True, text=True, timeout=300, env=env)
        assert r.returncode == 0, r.stdout + r.stderr
        return r, ezdxf.readfile(str(out)).modelspace()
    return run


def line_set(msp):
    out = set()
    for e in msp.query("LINE"):
        a = (round(e.dxf.start.x, 6), round(e.dxf.start.y, 6))
        b = (round(e.dxf.end.x, 6), round(e.dxf.end.y, 6))
        out.add((min(a, b), max(a, b), e.dxf.layer))
    return out


def test_lines_are_combined_with_the_initial_options(overkill, settings):
    r, msp = overkill(overkill_drawings.lines, settings)
    assert line_set(msp) == {
        ((0, 0), (15, 0), "0"),
        ((0, 5), (10, 5), "0"),
        ((0, 10), (20, 10), "0"),
        ((0, 15), (10, 15), "0"),
        ((0, 20), (10, 20), "0"),
        ((5, 20), (15, 20), "RED"),
        ((0, 25), (10, 25), "0"),
    }
    watched = [e for e in msp.query("LINE") if e.dxf.start.y == 25]
    assert len(watched) == 1 and watched[0].get_reactors(), "the line with the reactor survives"
    assert "Duplicate objects deleted: 2" in r.stdout
    assert "Overlapping objects or segments combined: 3" in r.stdout


def test_arcs_join_across_zero_and_close_into_a_circle(overkill, settings):
    r, msp = overkill(overkill_drawings.arcs, settings)
    arcs = sorted((round(e.dxf.center.x), round(e.dxf.start_angle) % 360, round(e.dxf.end_angle) % 360)
                  for e in msp.query("ARC"))
    circles = sorted(round(e.dxf.center.x) for e in msp.query("CIRCLE"))
    assert arcs == [(0, 350, 40), (60, 10, 50)]
    assert circles == [20, 40]


def lw_points(msp):
    return {tuple((round(x, 6), round(y, 6)) for x, y, *_ in e.get_points()): e for e in msp.query("LWPOLYLINE")}


def test_polylines_are_optimized_and_cut(overkill, settings):
    r, msp = overkill(overkill_drawings.polylines, settings)
    pls = lw_points(msp)
    assert ((0, 0), (2, 0)) in pls
    assert ((0, 5), (2, 5)) in pls
    assert ((0, 15), (1, 15), (1, 17)) in pls
    # The closed square lost its covered side: open, from after that side round to before it.
    square = [p for p in pls if (4, 24) in p]
    assert len(square) == 1 and not pls[square[0]].closed
    assert square[0] == ((4, 20), (4, 24), (0, 24), (0, 20))
    assert ((0, 30), (5, 30)) in pls
    tapered = [e for p, e in pls.items() if p[0] == (0, 40)]
    assert len(tapered) == 1 and tapered[0].get_points()[0][2:4] == (0, 2)
    lines = line_set(msp)
    assert ((-1, 20), (5, 20), "0") in lines
    assert not any(l[0][1] == 30 for l in lines), "the line within the polyline segment is erased"


def test_maintained_polylines_stay_whole(overkill, settings):
    r, msp = overkill(overkill_drawings.polylines, settings, "Plines", "Break", "No", "", "")
    square = [p for p in lw_points(msp) if (4, 24) in p]
    assert len(square) == 1 and len(square[0]) == 4
    assert not any(l[0][1] == 30 for l in line_set(msp)), "a line within a segment is erased all the same"


def test_options_are_saved_and_used_by_the_next_run(overkill, settings, tmp_path):
    r, msp = overkill(overkill_drawings.overlapping_pair, settings, "parTial", "No", "")
    assert len(line_set(msp)) == 2
    saved = json.loads((settings / "settings.json").read_text())
    assert "CombinePartialOverlaps" in json.dumps(saved)
    r, msp = overkill(overkill_drawings.overlapping_pair, settings)
    assert len(line_set(msp)) == 2, "the saved option stays in force"
    r, msp = overkill(overkill_drawings.overlapping_pair, tmp_path / "fresh")
    assert line_set(msp) == {((0, 0), (15, 0), "0")}, "a fresh settings folder uses the initial options"


def test_global_keywords_work_in_any_language(overkill, settings):
    r, msp = overkill(overkill_drawings.overlapping_pair, settings, "_parTial", "_No", "_Done", lang="de")
    assert len(line_set(msp)) == 2
