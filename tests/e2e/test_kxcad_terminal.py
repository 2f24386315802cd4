"""kxcad on a terminal: prompts are shown and answers are not echoed twice; a person can make mistakes,
edit lines, cancel, repeat and recall commands, and is asked before changes are lost."""
import os
import pty
import re
import select
import subprocess
import time

import ezdxf
import pytest

pexpect = pytest.importorskip("pexpect")

ESC, CTRL_C, CTRL_D, UP, LEFT = "\x1b", "\x03", "\x04", "\x1b[A", "\x1b[D"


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


def render(raw):
    """The lines a terminal shows for `raw`: carriage return, erase to the line's end, line feed."""
    lines, line, col = [], [], 0
    for token in re.findall(r"\x1b\[[0-9;]*[A-Za-z]|\r|\n|[^\r\n\x1b]", raw):
        if token == "\r":
            col = 0
        elif token == "\n":
            lines.append("".join(line))
            line, col = [], 0
        elif token == "\x1b[K":
            del line[col:]
        elif token.startswith("\x1b"):
            continue  # cursor placing of the line editor: the text it writes is what counts
        else:
            line[col:col + 1] = [token]
            col += 1
    lines.append("".join(line))
    return lines


def small_drawing(path):
    doc = ezdxf.new("R2010")
    doc.layers.add("KEEP")
    doc.layers.add("UNUSED1")
    doc.layers.add("UNUSED2")
    doc.modelspace().add_line((0, 0), (10, 0), dxfattribs={"layer": "KEEP"})
    doc.saveas(path)
    return path


class Session:
    """kxcad at a pseudo-terminal, answered key by key."""

    def __init__(self, kxcad_path, tmp_path, drawing, *args):
        env = dict(os.environ)
        env.pop("KXCAD_LANG", None)
        self.child = pexpect.spawn(str(kxcad_path), [str(drawing), "--settings", str(tmp_path / "settings")]
                                   + list(args), encoding="utf-8", timeout=20, env=env,
                                   dimensions=(50, 200))
        self.expect("Command: ")

    def expect(self, pattern):
        self.child.expect(pattern)
        return self.child.before

    def keys(self, text, then):
        self.child.send(text)
        return self.expect(then)

    def finish(self):
        self.child.expect(pexpect.EOF)
        self.child.close()
        return self.child.exitstatus


def layer_names(path):
    return {layer.dxf.name for layer in ezdxf.readfile(path).layers}


def test_a_session_goes_on_through_mistakes_and_saves_when_asked(kxcad_path, tmp_path):
    drawing = small_drawing(tmp_path / "plan.dxf")
    s = Session(kxcad_path, tmp_path, drawing)
    # A typo is said and the session goes on.
    out = s.keys("LINE\r", "Command: ")
    assert 'Unknown command "LINE".' in out
    # Arrow keys edit the line: "GTVAR", back four, insert the missing E.
    s.keys("GTVAR" + LEFT * 4 + "E\r", "Enter variable name: ")
    # Ctrl-C inside a prompt cancels the command, not the program.
    out = s.keys(CTRL_C, "Command: ")
    assert "*Cancel*" in out
    # So does a lone Escape; after it, a command typed later runs.
    s.keys("GETVAR\r", "Enter variable name: ")
    out = s.keys(ESC, "Command: ")
    assert "*Cancel*" in out
    time.sleep(0.2)
    out = s.keys("HELP\r", "Command: ")
    for command in ("-PURGE", "PURGE", "-OVERKILL", "SAVEAS", "QSAVE", "QUIT", "SETVAR", "GETVAR", "HELP"):
        assert re.search(r"^  %s +\S" % re.escape(command), out, re.M), out
    assert "PU = PURGE" in out and "-PU = -PURGE" in out
    # The up arrow recalls earlier lines: HELP, then GETVAR.
    out = s.keys(UP + UP + "\r", "Enter variable name: ")
    s.keys("PURGEXREF\r", "Command: ")
    # Enter repeats the last command.
    s.keys("\r", "Enter variable name: ")
    out = s.keys("CMDDIA\r", "Command: ")
    assert "CMDDIA = 1" in out
    # The alias runs the command-line purge of the unused layers.
    s.keys("-PU\r", r"\]: ")
    s.keys("_LAyers\r", r"<\*>: ")
    s.keys("UNUSED1\r", r"<Yes>: ")
    out = s.keys("_No\r", "Command: ")
    assert "UNUSED1" in out
    # QUIT asks; Escape goes back to the session, Yes saves and ends it.
    s.keys("QUIT\r", r"Save changes to .*plan\.dxf\? \[Yes/No\] <Yes>: ")
    s.keys(ESC, "Command: ")
    s.keys("QUIT\r", "Save changes to ")
    s.child.send("Y\r")
    assert s.finish() == 0
    names = layer_names(drawing)
    assert "UNUSED1" not in names
    assert {"KEEP", "UNUSED2"} <= names
    assert len(ezdxf.readfile(drawing).modelspace()) == 1


def purge_unused_layers(s):
    s.keys("-PURGE\r", r"\]: ")
    s.keys("_LAyers\r", r"<\*>: ")
    s.keys("\r", r"<Yes>: ")
    s.keys("_No\r", "Command: ")


def test_no_at_the_save_question_leaves_the_drawing_as_it_was(kxcad_path, tmp_path):
    drawing = small_drawing(tmp_path / "plan.dxf")
    before = drawing.read_bytes()
    s = Session(kxcad_path, tmp_path, drawing)
    purge_unused_layers(s)
    # The end of the input (Ctrl-D) asks as QUIT does.
    s.keys(CTRL_D, "Save changes to ")
    s.child.send("N\r")
    assert s.finish() == 0
    assert drawing.read_bytes() == before


def test_an_unchanged_drawing_ends_without_a_question(kxcad_path, tmp_path):
    drawing = small_drawing(tmp_path / "plan.dxf")
    s = Session(kxcad_path, tmp_path, drawing)
    s.keys("GETVAR\r", "name: ")
    s.keys("CMDDIA\r", "Command: ")
    s.child.send("EXIT\r")
    out = s.child.read()
    assert "Save changes" not in out
    assert s.finish() == 0


def test_progress_bars_have_their_own_line_and_are_gone_when_done(kxcad_path, tmp_path):
    drawing = small_drawing(tmp_path / "plan.dxf")
    s = Session(kxcad_path, tmp_path, drawing)
    s.keys("HARDPURGE\r", ": ")
    raw = s.keys("LAYER UNUSED*\r", "Command: ")
    assert "%" in raw, "the hard purge draws its listing meter"
    shown = render(raw)
    listed = [line for line in shown if "UNUSED" in line and ":" in line]
    assert len(listed) >= 2, shown
    for line in shown:
        assert "%" not in line, "a bar is left on the screen or glued to a name: %r" % line
    s.child.send(CTRL_D)
    s.expect("Save changes")
    s.child.send("N\r")
    assert s.finish() == 0


def test_when_nobody_can_answer_the_save_question_kxcad_ends_and_says_what_was_not_saved(kxcad_path,
                                                                                         tmp_path):
    drawing = small_drawing(tmp_path / "plan.dxf")
    before = drawing.read_bytes()
    s = Session(kxcad_path, tmp_path, drawing)
    purge_unused_layers(s)
    s.keys(CTRL_D, "Save changes to ")
    s.child.send(CTRL_D)
    s.expect("the changes to .*plan.dxf were not saved")
    assert s.finish() == 0
    assert drawing.read_bytes() == before
