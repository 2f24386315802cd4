"""kxcad on a terminal: prompts are shown and answers are not echoed twice."""
import os
import pty
import select
import subprocess
import time



def run_on_terminal(kxcad_path, lines, settings, timeout=30):
    master, slave = pty.openpty()
    proc = subprocess.Popen([str(kxcad_path), "--settings", str(settings)], stdin=slave, stdout=slave,
                            stderr=subprocess.PIPE, close_fds=True)
    os.close(slave)
    output = b""
    deadline = time.time() + timeout
    pending = list(lines)

    def read_some(wait):
        nonlocal output
        ready, _, _ = select.select([master], [], [], wait)
        if not ready:
            return False
        try:
            chunk = os.read(master, 4096)
        except OSError:
            return None
        if not chunk:
            return None
        output += chunk
        return True

    while time.time() < deadline:
        got = read_some(0.2)
        if got is None:
            break
        if not got and pending:
            os.write(master, (pending.pop(0) + "\n").encode())
        if not pending and proc.poll() is not None:
            while read_some(0.1):
                pass
            break
    proc.wait(timeout=10)
    os.close(master)
    return proc.returncode, output.decode("utf-8", "replace").replace("\r", "")


def test_prompts_are_shown_on_a_terminal(kxcad_path, tmp_path):
    rc, out = run_on_terminal(kxcad_path, ["GETVAR", "CMDDIA", "QUIT"], tmp_path / "settings")
    assert rc == 0, out
    assert "Command: " in out
    assert "Enter variable name: " in out
    assert "CMDDIA = 1" in out  # a person at a terminal gets dialogs
    assert out.count("CMDDIA") == 2  # typed once (shown by the terminal), printed once
