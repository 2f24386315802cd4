"""Every prompt of every command, fed answers a person or a broken script may give: each is taken,
complained about and asked again, or the command is cancelled cleanly. No answer may end a command
with an internal message, a sanitizer report or a crash.

A command's prompts are reached by the answers in PATHS; a path that no longer reaches a prompt fails
the test, and so does a command of HELP's list that PATHS does not know."""
import re
import shutil
import subprocess
from pathlib import Path

import pytest

SAMPLE = Path(__file__).resolve().parents[2] / "samples" / "sample.dxf"

# Answers that lead to each prompt of a command, in global words; None: the command asks nothing.
PATHS = {
    "-PURGE": [[], ["_Layers"], ["_Blocks", "*"], ["_Blocks", "*", "_Yes"], ["_Settings"],
               ["_Settings", "_Nested"], ["_Settings", "_Orphaned"]],
    "PURGE": [[], ["_List"], ["_Why"], ["_Why", "_Layers"], ["_Dependents", "_Layers"],
              ["_PReview", "_Layers"], ["_PUrge", "_Layers"], ["_PUrge", "_Layers", "TEMP"],
              ["_Navigate", "_Layers"], ["_sElect", "_Layers"], ["_dUmp", "_Layers"], ["_Hardpurge"],
              ["_Hardpurge", "_Layers"], ["_Hardpurge", "_Layers", "TEMP"]],
    "-OVERKILL": [[], ["W"], ["W", "0,0"], ["C", "0,0"], ["ALL", ""], ["ALL", "", "_Ignore"],
                  ["ALL", "", "_tOlerance"], ["ALL", "", "_Plines"], ["ALL", "", "_parTial"],
                  ["ALL", "", "_Endtoend"], ["ALL", "", "_Associativity"]],
    "SETVAR": [[], ["CMDDIA"]],
    "GETVAR": [[]],
    "SAVEAS": [[]],
    "HARDPURGE": [[]],
    "DUMPPURGE": [[]],
    "enableDeepPurge": [[]],
    "SNAPSHOT": [[]],
    "DIFFPICTURE": [[]],
    "AUDIT": None, "QSAVE": None, "QUIT": None, "EXIT": None, "HELP": None, "VIEWSTATE": None,
    "testHardPurge": None, "testPurgeGraph": None, "testStopwatch": None,
}

HOSTILE = [
    "",
    "   ",
    "x" * 20000,
    "%s%n%x%ls%99999999d",
    "\x01\x02\x07\x08\x1b[A\x7f",
    "a\rb\tc",
    "\x00zero",
    "\xff\xfe not UTF-8",
    "99999999999999999999999",
    "-99999999999999999999999",
    "1e309",
    "-1e309",
    "nan",
    "inf",
    "32768",
    "-2147483649",
    "0x7fffffff",
    "-0",
    "_",
    "__",
    "_All", "_Yes", "_No", "_Close", "_Settings", "ALL", "W", "C", "#zz", "#10000000000000000",
    "W 1", "C 1,1", "?", "*", "[a-", "abc`", "~*", ",,,", "1,2,3,4,5",
]

# What no answer may bring: messages from inside, sanitizers, a wrong command taken for the answer.
INTERNAL = re.compile(r"error: command|failed:|fatal error|AddressSanitizer|LeakSanitizer|runtime error|"
                      r"terminate called|basic_string|Unknown command")


def run_script(kxcad_path, folder, lines):
    script = folder / "answers.txt"
    script.write_bytes(b"\n".join(line.encode("utf-8", "surrogateescape") for line in lines) + b"\n")
    drawing = folder / "drawing.dxf"
    shutil.copy(SAMPLE, drawing)
    argv = [str(kxcad_path), str(drawing), "--settings", str(folder / "settings"), "--debug-commands",
            "-s", str(script)]
    return subprocess.run(argv, capture_output=True, cwd=folder, timeout=300)


def command_lines(command, path, answer):
    # "^C" after the answer cancels whatever still waits, so the next case starts at "Command:".
    # The dialog, with its hard-purge menu on.
    preamble = ["enableDeepPurge", "1", "SETVAR", "CMDDIA", "1"] if command == "PURGE" else []
    return preamble + [command] + path + [answer, "^C"]


def test_every_command_of_help_has_its_prompts_listed(kxcad_path, tmp_path):
    r = run_script(kxcad_path, tmp_path, ["HELP"])
    listed = re.findall(r"^  (\S+)", r.stdout.decode(), re.M)
    assert listed, r.stdout
    assert sorted(set(listed) - set(PATHS)) == []


@pytest.mark.parametrize("command", sorted(c for c in PATHS if PATHS[c] is not None))
def test_no_answer_breaks_a_prompt(kxcad_path, tmp_path, command):
    for path in PATHS[command]:
        lines = []
        for answer in HOSTILE:
            lines += command_lines(command, path, answer)
        # Last, the path alone: the input ends at its prompt, which shows that the path reached one.
        lines += command_lines(command, path, "")[:-2]
        r = run_script(kxcad_path, tmp_path, lines)
        err = r.stderr.decode("utf-8", "replace")
        where = "%s after %r" % (command, path)
        assert not INTERNAL.search(err), where + "\n" + err[-3000:]
        assert r.returncode == 3, where + ": the path reaches no prompt\n" + err[-3000:]
        assert err.count("the input ended while a command still waited") == 1, where + "\n" + err[-3000:]
