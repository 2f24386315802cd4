"""The cleaning pipeline through kxcad on a drawing of every DXF version (the fuzzers' seeds) and on
the fuzzers' open findings: -PURGE everything nested, -OVERKILL everything, save; the saved drawing
reads back, and reading and saving it again changes nothing.

Open findings (fuzz/open/) are faults in other parts, kept until they are fixed; then they move to
fuzz/regressions/ and this test holds them to it."""
import subprocess
import sys
from pathlib import Path

import pytest

FUZZ_DIR = Path(__file__).resolve().parents[2] / "fuzz"
sys.path.insert(0, str(FUZZ_DIR))
import make_seeds  # noqa: E402

PIPELINE = ["-PURGE", "_Settings", "_Nested", "_Yes", "_All", "*", "_No", "-OVERKILL", "ALL", "", ""]


@pytest.fixture(scope="module")
def seeds(tmp_path_factory):
    folder = tmp_path_factory.mktemp("seeds")
    make_seeds.main(str(folder))
    return folder


def _clean_and_round_trip(kxcad_path, source, tmp_path):
    def run(*args):
        argv = [str(kxcad_path), "--settings", str(tmp_path / "settings")] + [str(a) for a in args]
        return subprocess.run(argv, capture_output=True, timeout=300)

    saved, again = tmp_path / "saved.dxf", tmp_path / "again.dxf"
    lines = [arg for line in PIPELINE for arg in ("-c", line)]
    r = run(source, *lines, "-o", saved)
    assert r.returncode >= 0, "kxcad died of signal %d" % -r.returncode
    if r.returncode == 1 and not saved.exists():  # not a drawing: one message says why
        assert r.stderr.strip()
        return
    assert r.returncode == 0, r.stderr.decode(errors="replace")
    r = run(saved, "-o", again)
    assert r.returncode == 0, r.stderr.decode(errors="replace")
    assert saved.read_bytes() == again.read_bytes(), "a second round trip changed the saved drawing"


@pytest.mark.parametrize("name", ["seed_%s%s.dxf" % (v.lower(), fmt) for v in make_seeds.VERSIONS
                                  for fmt in ("", "_binary")])
def test_every_version_is_cleaned_and_round_trips_unchanged(kxcad_path, seeds, tmp_path, name):
    _clean_and_round_trip(kxcad_path, seeds / name, tmp_path)


@pytest.mark.parametrize("path", sorted((FUZZ_DIR / "open").glob("*.dxf")), ids=lambda p: p.name)
@pytest.mark.xfail(reason="an open fuzzer finding in another part (see fuzz/open/README.md)", strict=False)
def test_open_findings(kxcad_path, tmp_path, path):
    _clean_and_round_trip(kxcad_path, path, tmp_path)
