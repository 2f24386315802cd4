"""The purge dialog's list reads right for one item as for several, in every language."""
from pathlib import Path

import pytest

SAMPLE = Path(__file__).resolve().parents[2] / "samples" / "sample.dxf"


@pytest.mark.parametrize("lang, one, several", [
    ("en", "1 multiline style, not purgeable:", "2 groups, 1 of them purgeable:"),
    ("de", "1 Multilinienstil, nicht bereinigbar:", "2 Gruppen, davon 1 bereinigbar:"),
])
def test_a_list_of_one_item_names_it_in_the_singular(kxcad, lang, one, several):
    r = kxcad(SAMPLE, "--lang", lang, "-c", "SETVAR", "-c", "CMDDIA", "-c", "1", "-c", "PURGE",
              "-c", "_List", "-c", "_MLinestyles", "-c", "_List", "-c", "_Groups", "-c", "_Close")
    assert r.returncode == 0, r.stderr
    assert one in r.stdout
    assert several in r.stdout
