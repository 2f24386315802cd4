"""kxcad's command-line interface: options, input, host commands and exit statuses."""
import json
import os
import re
import subprocess

import pytest


@pytest.fixture
def run_kxcad(kxcad_path):
    """Runs kxcad; `settings` names the user settings folder, `env` adds environment variables."""
    def run(*args, settings=None, stdin_text="", env=None):
        argv = [str(kxcad_path)] + (["--settings", str(settings)] if settings else []) + [str(a) for a in args]
        full_env = dict(os.environ)
        full_env.pop("KXCAD_LANG", None)
        full_env.update(env or {})
        return subprocess.run(argv, input=stdin_text, capture_output=True, text=True, timeout=120, env=full_env)
    return run


@pytest.fixture
def settings(tmp_path):
    return tmp_path / "settings"


def test_getvar_prints_the_value(run_kxcad, settings):
    r = run_kxcad("-c", "GETVAR", "-c", "PURGEXREF", settings=settings)
    assert r.returncode == 0, r.stderr
    assert "PURGEXREF = 0" in r.stdout
    assert r.stderr == ""


def test_setvar_then_getvar(run_kxcad, settings):
    r = run_kxcad("-c", "SETVAR", "-c", "purgexref", "-c", "1", "-c", "_GETVAR", "-c", "PURGEXREF",
                  settings=settings)
    assert r.returncode == 0, r.stderr
    assert "PURGEXREF = 1" in r.stdout


def test_out_of_range_value_is_asked_again(run_kxcad, settings):
    r = run_kxcad("-c", "SETVAR", "-c", "PURGEXREF", "-c", "7", "-c", "1", "-c", "GETVAR", "-c", "PURGEXREF",
                  settings=settings)
    assert r.returncode == 0, r.stderr
    assert "between 0 and 1" in r.stdout
    assert "PURGEXREF = 1" in r.stdout


def test_unknown_command_is_one_error_and_status_3(run_kxcad, settings):
    r = run_kxcad("-c", "NOSUCHCOMMAND", "-c", "GETVAR", "-c", "PURGEXREF", settings=settings)
    assert r.returncode == 3
    assert r.stderr.strip().count("\n") == 0
    assert "NOSUCHCOMMAND" in r.stderr
    assert "PURGEXREF =" not in r.stdout  # nothing after it runs


def test_input_ending_while_a_command_waits_is_status_3(run_kxcad, settings):
    r = run_kxcad("-c", "GETVAR", settings=settings)
    assert r.returncode == 3
    assert "*Cancel*" in r.stdout
    assert "waited" in r.stderr


@pytest.mark.parametrize("args", [["--bogus"], ["-c"], ["-s"], ["a.dxf", "b.dxf"], ["-o", ""],
                                  ["-s", "/no/such/script.txt"], ["--lang", "zz"]])
def test_bad_usage_is_status_2(run_kxcad, settings, args):
    r = run_kxcad(*args, settings=settings)
    assert r.returncode == 2, (args, r.stdout, r.stderr)
    assert r.stderr.startswith("kxcad: ")
    assert r.stdout == ""


def test_help_and_version(run_kxcad):
    r = run_kxcad("--help")
    assert r.returncode == 0
    assert "Usage: kxcad" in r.stdout and "--usage-log" in r.stdout
    r = run_kxcad("--version")
    assert r.returncode == 0
    assert r.stdout.startswith("kxcad ")


def test_help_names_the_commands_of_a_script_and_the_subcommands(run_kxcad):
    out = run_kxcad("--help").stdout
    for command in ("SAVEAS", "QSAVE", "QUIT", "SETVAR", "GETVAR", "HELP", "-PURGE", "PURGE", "-OVERKILL"):
        assert command in out, command
    for sub in ("clean", "serve"):
        assert "\n  %s " % sub in out
        r = run_kxcad(sub, "--help")
        assert r.returncode == 0 and r.stdout.startswith("Usage: kxcad %s " % sub), r.stdout


@pytest.mark.parametrize("sub", ["clean", "serve"])
def test_a_subcommand_comes_first_and_a_drawing_of_its_name_opens_as_a_path(run_kxcad, tmp_path, sub):
    r = run_kxcad(sub, tmp_path / "missing.dxf")  # the subcommand takes the rest of the line
    assert r.returncode != 0 and "more than one drawing" not in r.stderr, r.stderr
    drawing = tmp_path / sub
    drawing.write_text("  0\nEOF\n")
    r = run_kxcad(drawing, "-c", "QUIT")  # a path, not the subcommand
    assert r.returncode == 0, r.stderr


@pytest.mark.parametrize("typed, runs", [("PU", "Enter type of unused objects"),
                                         ("-PU", "Enter type of unused objects"),
                                         ("OVERKILL", "Select objects"), ("?", "Aliases:"),
                                         ("HELP", "Aliases:")])
def test_aliases_and_help_in_a_script(run_kxcad, settings, typed, runs):
    r = run_kxcad("-c", typed, "-c", "^C", settings=settings)
    assert r.returncode == 0, r.stderr
    assert runs in r.stdout


def test_output_option_says_where_it_saved(run_kxcad, settings, tmp_path):
    out = tmp_path / "saved.dxf"
    r = run_kxcad("-c", "GETVAR", "-c", "CMDDIA", "-o", out, settings=settings)
    assert r.returncode == 0, r.stderr
    assert r.stdout.rstrip().endswith("Saved %s." % out)


def test_input_value_is_taken_as_it_stands(run_kxcad, settings):
    # "-PURGE" after -c is input, not an option; the module's command ends at once on Enter.
    r = run_kxcad("-c", "-PURGE", "-c", "", settings=settings)
    assert r.returncode == 0, r.stderr
    assert "Command: -PURGE" in r.stdout


def test_script_lines_follow_the_c_lines(run_kxcad, settings, tmp_path):
    script = tmp_path / "in.scr"
    script.write_text("PURGEXREF\nGETVAR\nORDALISSUPPORT\n", encoding="utf-8")
    r = run_kxcad("-c", "GETVAR", "-s", script, settings=settings)
    assert r.returncode == 0, r.stderr
    assert "PURGEXREF = 0" in r.stdout and "ORDALISSUPPORT = 1" in r.stdout
    assert r.stdout.index("PURGEXREF = 0") < r.stdout.index("ORDALISSUPPORT = 1")


def test_standard_input_is_read_without_a_terminal(run_kxcad, settings):
    r = run_kxcad(settings=settings, stdin_text="GETVAR\nCMDDIA\nQUIT\nGETVAR\n")
    assert r.returncode == 0, r.stderr
    assert "CMDDIA = 0" in r.stdout  # no terminal: no dialogs


def test_cancel_line_cancels_the_prompt(run_kxcad, settings):
    r = run_kxcad("-c", "GETVAR", "-c", "^C", "-c", "GETVAR", "-c", "INSNAME", settings=settings)
    assert r.returncode == 0, r.stderr
    assert 'INSNAME = ""' in r.stdout


def test_missing_drawing_is_status_1(run_kxcad, settings, tmp_path):
    r = run_kxcad(tmp_path / "absent.dxf", "-c", "GETVAR", "-c", "PURGEXREF", settings=settings)
    assert r.returncode == 1
    assert "absent.dxf" in r.stderr


def test_module_commands_are_loaded(run_kxcad, settings):
    # PURGE without its dialog module falls back to the command line; the empty answer ends it.
    r = run_kxcad("-c", "PURGE", "-c", "", "-c", "_-OVERKILL", settings=settings)
    assert r.returncode in (0, 3), r.stderr
    assert "Unknown command" not in r.stderr


def test_usage_log_file_is_created(run_kxcad, settings, tmp_path):
    log = tmp_path / "usage.jsonl"
    r = run_kxcad("-c", "GETVAR", "-c", "PURGEXREF", "--usage-log", log, settings=settings)
    assert r.returncode == 0, r.stderr
    assert log.exists()
    for line in log.read_text(encoding="utf-8").splitlines():
        json.loads(line)


def test_unusable_usage_log_is_bad_usage(run_kxcad, settings, tmp_path):
    r = run_kxcad("--usage-log", tmp_path / "no" / "dir" / "usage.jsonl", "-c", "QUIT", settings=settings)
    assert r.returncode == 2


def test_a_variable_name_at_the_command_prompt_sets_it(run_kxcad, settings):
    r = run_kxcad("-c", "purgexref", "-c", "1", "-c", "GETVAR", "-c", "PURGEXREF", settings=settings)
    assert r.returncode == 0, r.stderr
    assert "Enter new value for PURGEXREF <0>: 1" in r.stdout
    assert "PURGEXREF = 1" in r.stdout


def test_german_texts(run_kxcad, settings):
    r = run_kxcad("--lang", "de", "-c", "GETVAR", "-c", "NOSUCHVAR", settings=settings)
    assert r.returncode == 0, r.stderr
    assert "Befehl: GETVAR" in r.stdout
    r = run_kxcad("-c", "GETVAR", settings=settings, env={"KXCAD_LANG": "de"})
    assert r.returncode == 3
    assert "*Abbruch*" in r.stdout


@pytest.mark.parametrize("args, env, german", [
    (["--lang", "de", "--bogus"], {}, "kxcad: unbekannte Option --bogus\nMehr Informationen mit 'kxcad --help'.\n"),
    (["--bogus"], {"KXCAD_LANG": "de"}, "unbekannte Option --bogus"),
    (["--lang", "de", "--picture", "plan.bmp"], {}, "das Bild plan.bmp muss auf .png, .svg oder .pdf enden"),
    (["--lang", "de", "-s", "/no/such/script.txt"], {}, "Skript nicht lesbar"),
    (["serve", "--lang", "de", "--port", "0", "plan.dxf"], {}, "--port nimmt eine Zahl von 1 bis 65535"),
    (["serve", "--lang", "de", "--port"], {}, "Mehr Informationen mit 'kxcad serve --help'."),
    (["clean", "--jobs", "0", "plan.dxf"], {"KXCAD_LANG": "de"}, "--jobs nimmt eine ganze Zahl von 1 bis 1024"),
])
def test_usage_errors_speak_the_language_asked_for(run_kxcad, args, env, german):
    r = run_kxcad(*args, env=env)
    assert r.returncode == 2, (r.stdout, r.stderr)
    assert german in r.stderr


@pytest.mark.parametrize("args", [["--help"], ["serve", "--help"], ["clean", "--help"]])
def test_help_in_german_names_the_same_options(run_kxcad, args):
    english, german = run_kxcad(*args), run_kxcad(*args, env={"KXCAD_LANG": "de"})
    assert english.returncode == german.returncode == 0
    assert german.stdout.startswith("Aufruf: kxcad")
    option = r"--[a-z-]+"
    assert set(re.findall(option, german.stdout)) == set(re.findall(option, english.stdout))


@pytest.mark.parametrize("args, shown", [
    (["--picture", "100%n%s%ls.bmp"], "the picture 100%n%s%ls.bmp must end in"),
    (["-c", "LINE", "-o", "%n%ls%d.dxf"], "the drawing was not saved to %n%ls%d.dxf because"),
    (["--lang", "de", "-c", "LINE", "-o", "%n%ls.dxf"], "die Zeichnung wurde nicht in %n%ls.dxf gespeichert"),
    (["clean", "%n%ls%s", "--dry-run"], "%n%ls%s"),
])
def test_file_names_are_shown_as_they_stand(run_kxcad, tmp_path, args, shown):
    r = run_kxcad(*args)
    assert r.returncode in (1, 2, 3), (r.stdout, r.stderr)
    assert shown in r.stderr


def test_script_with_byte_order_mark_and_crlf(run_kxcad, settings, tmp_path):
    script = tmp_path / "in.scr"
    script.write_bytes(b"\xef\xbb\xbfGETVAR\r\nPURGEXREF\r\n")
    r = run_kxcad("-s", script, settings=settings)
    assert r.returncode == 0, r.stderr
    assert "PURGEXREF = 0" in r.stdout
