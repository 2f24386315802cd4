"""Shared helpers of the end-to-end tests: where kxcad is, running it, and the DXF test drawings.

KXCAD_BIN_DIR names the folder with kxcad (default: build/bin of the source tree)."""
import os
import subprocess
import sys
from pathlib import Path

import pytest

E2E_DIR = Path(__file__).resolve().parent
FIXTURES_DIR = E2E_DIR / "fixtures"
BIN_DIR = Path(os.environ.get("KXCAD_BIN_DIR", E2E_DIR.parents[1] / "build" / "bin"))

for folder in (E2E_DIR, FIXTURES_DIR):
    if str(folder) not in sys.path:
        sys.path.insert(0, str(folder))


@pytest.fixture(scope="session")
def kxcad_path():
    """The kxcad program; the test is skipped when it was not built."""
    path = BIN_DIR / "kxcad"
    if not os.access(path, os.X_OK):
        pytest.skip("kxcad is not built in %s" % BIN_DIR)
    return path


@pytest.fixture
def kxcad(kxcad_path, tmp_path):
    """Runs kxcad with the given arguments and a private settings folder; returns the CompletedProcess."""
    def run(*args, stdin_text="", timeout=300):
        argv = [str(kxcad_path), "--settings", str(tmp_path / "settings")] + [str(a) for a in args]
        env = dict(os.environ)
        env.pop("KXCAD_LANG", None)
        return subprocess.run(argv, input=stdin_text, capture_output=True, text=True, timeout=timeout, env=env)
    return run


@pytest.fixture(scope="session")
def dxf_fixtures(tmp_path_factory):
    """The round-trip drawings, made once per test session: name -> path."""
    import make_dxf_fixtures
    folder = tmp_path_factory.mktemp("dxf_fixtures")
    return {name: Path(make_dxf_fixtures.make(name, str(folder))) for name in make_dxf_fixtures.ALL}


@pytest.fixture
def drawing(tmp_path):
    """A small drawing: one line and one unused layer. Test files that need another drawing define a
    fixture of this name of their own."""
    import ezdxf
    doc = ezdxf.new("R2018")
    doc.layers.add("UNUSED")
    doc.modelspace().add_line((0, 0), (1, 0))
    path = tmp_path / "in.dxf"
    doc.saveas(path)
    return path
