"""The -OVERKILL status line shows every option that changes the result, also those that a
settings folder may hold from an earlier run (polyline widths, breaking, associativity)."""
import pytest

import overkill_drawings


@pytest.mark.parametrize("lang, before, after", [
    ("en", "Ignore polyline widths=No, Break polylines=Yes, Maintain associativity=Yes",
     "Ignore polyline widths=Yes, Break polylines=No, Maintain associativity=No"),
    ("de", "Polylinienbreiten ignorieren=Nein, Polylinien aufbrechen=Ja, Assoziativität beibehalten=Ja",
     "Polylinienbreiten ignorieren=Ja, Polylinien aufbrechen=Nein, Assoziativität beibehalten=Nein"),
])
def test_status_line_shows_widths_break_and_associativity(kxcad, tmp_path, lang, before, after):
    src = tmp_path / "in.dxf"
    overkill_drawings.lines(str(src))
    answers = ["-OVERKILL", "ALL", "", "_Plines", "_wiDth", "_Yes", "_Break", "_No", "_Yes",
               "_Associativity", "_No", "_Done"]
    r = kxcad(src, "--lang", lang, *sum([["-c", a] for a in answers], []))
    assert r.returncode == 0, r.stdout + r.stderr
    status = [line for line in r.stdout.splitlines() if "=" in line and ("Tolerance" in line or "Toleranz" in line)]
    assert len(status) == 3, r.stdout
    assert status[0].endswith(before) and status[-1].endswith(after), status
