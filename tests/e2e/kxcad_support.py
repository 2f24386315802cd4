"""Running kxcad from the end-to-end tests."""
import os
import subprocess
from pathlib import Path

BIN_DIR = Path(os.environ.get("KXCAD_BIN_DIR", Path(__file__).resolve().parents[2] / "build" / "bin"))
KXCAD = BIN_DIR / "kxcad"


def run_kxcad(*args, settings=None, stdin_text=None, env=None, timeout=120):
    """Runs kxcad with a private settings folder; returns the CompletedProcess (text mode)."""
    argv = [str(KXCAD)]
    if settings is not None:
        argv += ["--settings", str(settings)]
    argv += [str(a) for a in args]
    full_env = dict(os.environ)
    full_env.pop("KXCAD_LANG", None)
    if env:
        full_env.update(env)
    return subprocess.run(argv, input=stdin_text if stdin_text is not None else "", capture_output=True,
                          text=True, timeout=timeout, env=full_env)
