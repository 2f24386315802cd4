"""The page of `kxcad serve` in a real browser: serve_page.mjs drives Chromium through Playwright over
a server started here, and the drawing it saves is read back with ezdxf. Skipped when Node.js,
Chromium or the npm packages (npm ci in this folder) are missing, unless KXCAD_BROWSER_REQUIRED is
set, as CI does."""
import os
import shutil
import subprocess
import sys
from pathlib import Path

import ezdxf
import pytest

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "e2e"))
import serve_server  # noqa: E402

BIN_DIR = Path(os.environ.get("KXCAD_BIN_DIR", HERE.parents[1] / "build" / "bin"))
CHROMIUM = os.environ.get("KX_CHROMIUM", "/usr/bin/chromium")


def missing():
    if not os.access(BIN_DIR / "kxcad", os.X_OK):
        return "kxcad is not built in %s" % BIN_DIR
    if not shutil.which("node"):
        return "Node.js is not installed"
    if not os.access(CHROMIUM, os.X_OK):
        return "Chromium is not at %s (apt-get install chromium)" % CHROMIUM
    if not (HERE / "node_modules" / "playwright-core").is_dir():
        return "playwright-core is not installed (npm ci in %s)" % HERE
    return None


def test_the_page_purges_undoes_and_saves(tmp_path):
    reason = missing()
    if reason:
        if os.environ.get("KXCAD_BROWSER_REQUIRED"):
            pytest.fail(reason)
        pytest.skip(reason)
    drawing = tmp_path / "plan.dxf"
    serve_server.make_drawing(str(drawing))
    screenshot = Path(os.environ.get("KX_ARTIFACT_DIR", tmp_path)) / "serve-page.png"
    server = serve_server.ServeProcess(BIN_DIR / "kxcad", drawing.name, tmp_path / "settings", cwd=tmp_path)
    try:
        run = subprocess.run(["node", str(HERE / "serve_page.mjs"), server.url, "browser.dxf", str(screenshot)],
                             capture_output=True, text=True, timeout=240, env={**os.environ, "KX_CHROMIUM": CHROMIUM})
    finally:
        assert server.stop() == 0, server.stderr
    assert run.returncode == 0, run.stdout + run.stderr
    assert screenshot.stat().st_size > 0
    assert not (tmp_path.parent / "escape.dxf").exists()
    doc = ezdxf.readfile(str(tmp_path / "browser.dxf"))
    assert "SPARE" not in doc.layers and "OLD" not in doc.blocks
    assert "NOTES" not in doc.styles and "DASHY" not in doc.linetypes
    assert "WALLS" in doc.layers and len(doc.modelspace().query("LINE[layer=='WALLS']")) == 3
