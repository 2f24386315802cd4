#!/usr/bin/python3
"""Checks kxcad on a folder of real DXF drawings, with ezdxf as the independent reader.

For every drawing: open and save; -PURGE of everything with nested purge on; -OVERKILL of
everything. A file ezdxf reads (plainly or through its recover module) must open in kxcad; the
saved copy must hold the same entities, table entries, blocks, objects and header variables;
the purge must remove nothing still in use and no entity that is neither zero-length nor empty
text; overkill must leave every named item alone; ezdxf's auditor must find no more errors in any result than in the original; no run may
crash or outlast its timeout.

  check_corpus.py FOLDER [--kxcad PATH] [--jobs N] [--timeout S] [--json FILE] [--sources TSV]

Prints one line per file, then a table by writing program and version, and writes the failures
of every file with a short cause to the JSON file. Exit status 1 when any file failed."""
import argparse
import collections
import concurrent.futures
import json
import logging
import os
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
if str(HERE) not in sys.path:
    sys.path.insert(0, str(HERE))

import drawing_content  # noqa: E402
import drawing_usage  # noqa: E402
import drawing_writer  # noqa: E402

DEFAULT_KXCAD = HERE.parents[1] / "build" / "bin" / "kxcad"
# The README's main job: purge everything with nested purge on, then overkill everything.
PURGE_INPUT = ["-PURGE", "_Settings", "_Nested", "_Yes", "_All", "", "_No"]
OVERKILL_INPUT = ["-OVERKILL", "ALL", "", ""]
RUNS = (("save", []), ("purge", PURGE_INPUT), ("overkill", OVERKILL_INPUT))
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "terminate called",
                   "Segmentation fault", "Aborted")
COLUMNS = ("files", "refused", "changed-by-save", "used-purged", "entities-lost", "overkill-lost", "audit-worse",
           "aborted/crashed", "timeouts", "not-ezdxf", "checker-error")


def run_kxcad(kxcad, drawing, inputs, output, timeout, settings):
    """Runs kxcad once: (outcome, detail), outcome one of ok, refused, aborted, crashed, timeout."""
    argv = [str(kxcad), "--settings", str(settings), str(drawing)]
    for line in inputs:
        argv += ["-c", line]
    argv += ["-o", str(output)]
    env = dict(os.environ)
    env.pop("KXCAD_LANG", None)
    proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            env=env, start_new_session=True)
    try:
        out, err = proc.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.communicate()
        return "timeout", "no result after %d s" % timeout
    err_text = err.decode("utf-8", "replace")
    out_text = out.decode("utf-8", "replace")
    for mark in SANITIZER_MARKS:
        at = err_text.find(mark)
        if at >= 0:
            return "crashed", err_text[at:].splitlines()[0][:160]
    if proc.returncode < 0 or proc.returncode >= 128:
        signo = -proc.returncode if proc.returncode < 0 else proc.returncode - 128
        fatal = [l for l in (out_text + "\n" + err_text).splitlines() if "fatal error" in l]
        return "crashed", "killed by signal %d%s" % (signo, ": " + fatal[-1][fatal[-1].find("fatal error"):][:160] if fatal else "")
    if proc.returncode == 1:
        lines = [l for l in (err_text + out_text).splitlines() if l.strip()]
        return "refused", (lines[-1] if lines else "exit status 1")[:200]
    if proc.returncode == 3:
        lines = [l for l in out_text.splitlines() if l.strip()]
        return "aborted", "input ended while the command still waited: %s" % (lines[-1][:120] if lines else "")
    if proc.returncode != 0:
        return "crashed", "exit status %d" % proc.returncode
    if not Path(output).exists():
        return "aborted", "exit status 0 but no file saved"
    return "ok", ""


def check_file(path, kxcad, timeout):
    """All checks of one drawing: a dict with the file's failures, each with a cause and a detail."""
    result = {"file": str(path), "failures": [], "read": None}
    original, how = drawing_content.read(path)
    result["read"] = how
    fail = lambda check, cause, detail: result["failures"].append({"check": check, "cause": cause, "detail": detail})
    if original is None:
        # ezdxf cannot read it: kxcad may refuse it too, with a message, but must not crash or hang.
        with tempfile.TemporaryDirectory(prefix="kxcorpus-") as tmp:
            outcome, detail = run_kxcad(kxcad, path, [], Path(tmp) / "save.dxf", timeout, Path(tmp) / "settings")
        if outcome in ("crashed", "timeout"):
            fail("save", outcome, detail)
        return result
    try:
        original_snapshot = drawing_content.snapshot(original, path)
    except Exception as exc:
        fail("checker", "snapshot failed", repr(exc)[:200])
        return result
    audit_before = drawing_content.audit_errors(original)
    with tempfile.TemporaryDirectory(prefix="kxcorpus-") as tmp:
        docs = {}
        for name, inputs in RUNS:
            output = Path(tmp) / ("%s.dxf" % name)
            started = time.monotonic()
            outcome, detail = run_kxcad(kxcad, path, inputs, output, timeout, Path(tmp) / ("settings-" + name))
            result.setdefault("seconds", {})[name] = round(time.monotonic() - started, 2)
            if outcome != "ok":
                fail(name, outcome, detail)
                if outcome == "refused":
                    break  # the file does not open: the other runs would say the same
                continue
            doc, how_out = drawing_content.read(output)
            # A drawing only ezdxf's recover reads may come out so too (what it holds may allow no
            # other form); one ezdxf reads as it stands must stay so.
            if how_out != "read" and not (how == "recovered" and how_out == "recovered"):
                fail(name, "result unreadable", "ezdxf %s the saved file" % ("could not read" if doc is None else "had to recover"))
            if doc is None:
                continue
            docs[name] = doc
            # The auditor changes the document it runs on: it audits a reading of its own.
            after = drawing_content.audit_errors(drawing_content.read(output)[0])
            if after > audit_before:
                fail(name, "audit worse", "ezdxf's auditor: %d errors, %d before" % (after, audit_before))
        saved = docs.get("save")
        if saved is not None:
            compared = saved
            if how == "recovered":
                # ezdxf's recover audits what it reads (an undefined text style goes, say): the saved
                # drawing is compared after the same audit, in a reading of its own.
                compared = drawing_content.read(Path(tmp) / "save.dxf")[0]
                compared.audit()
            saved_snapshot = drawing_content.snapshot(compared, Path(tmp) / "save.dxf")
            for cause, detail in drawing_content.compare(original_snapshot, saved_snapshot):
                fail("save", "changed: " + cause, detail)
    if saved is not None and "purge" in docs:
        original_again, _ = drawing_content.read(path)
        for cause, detail in drawing_usage.purge_violations(original_again, saved, docs["purge"]):
            fail("purge", cause, detail)
        for cause, detail in drawing_usage.lost_entities(saved, docs["purge"], drawing_content.signature):
            fail("purge", cause, detail)
    if saved is not None and "overkill" in docs:
        for cause, detail in drawing_usage.lost_items(saved, docs["overkill"]):
            fail("overkill", cause, detail)
    return result


def categories(result):
    """The table columns this file's result counts in."""
    cols = set()
    if result["read"] == "unreadable":
        cols.add("not-ezdxf")
    for f in result["failures"]:
        c = f["cause"]
        if c == "refused":
            cols.add("refused")
        elif c in ("crashed", "aborted"):
            cols.add("aborted/crashed")
        elif c == "timeout":
            cols.add("timeouts")
        elif c == "audit worse":
            cols.add("audit-worse")
        elif f["check"] == "save" and c.startswith("changed"):
            cols.add("changed-by-save")
        elif c.startswith("used ") or c.startswith("dangling") or c == "appid purged":
            cols.add("used-purged")
        elif c == "entity lost by purge":
            cols.add("entities-lost")
        elif f["check"] == "overkill" and c.startswith("lost"):
            cols.add("overkill-lost")
        elif c == "result unreadable":
            cols.add("aborted/crashed")
        elif f["check"] == "checker":
            cols.add("checker-error")
    return cols


def load_sources(path):
    """file name relative to the corpus folder -> (writer, version), from a SOURCES.tsv."""
    out = {}
    if path and Path(path).exists():
        with open(path, encoding="utf-8") as f:
            header = f.readline().rstrip("\n").split("\t")
            for line in f:
                row = dict(zip(header, line.rstrip("\n").split("\t")))
                if "file" in row and "writer" in row:
                    out[row["file"]] = (row["writer"], row.get("version", "?"))
    return out


def one_line(result, folder):
    rel = os.path.relpath(result["file"], folder)
    if result["read"] == "unreadable" and not result["failures"]:
        return "SKIP  %s: ezdxf cannot read it either" % rel
    if not result["failures"]:
        return "ok    %s" % rel
    first = result["failures"][0]
    more = len(result["failures"]) - 1
    return "FAIL  %s: %s %s: %s%s" % (rel, first["check"], first["cause"], first["detail"],
                                      " (+%d more)" % more if more else "")


def table(rows):
    """The summary table: one row per (writer, version) and a total."""
    counts = collections.OrderedDict()
    for key, cols in sorted(rows, key=lambda r: r[0]):
        c = counts.setdefault(key, collections.Counter())
        c["files"] += 1
        for col in cols:
            c[col] += 1
    total = collections.Counter()
    for c in counts.values():
        total.update(c)
    head = ["writer", "version"] + list(COLUMNS)
    lines = [head] + [[w, v] + [str(c[col]) for col in COLUMNS] for (w, v), c in counts.items()]
    lines.append(["total", ""] + [str(total[col]) for col in COLUMNS])
    widths = [max(len(l[i]) for l in lines) for i in range(len(head))]
    fmt = lambda l: "| " + " | ".join(x.ljust(widths[i]) for i, x in enumerate(l)) + " |"
    sep = "|" + "|".join("-" * (w + 2) for w in widths) + "|"
    return "\n".join([fmt(lines[0]), sep] + [fmt(l) for l in lines[1:]])


def causes(results, folder, examples=3):
    """The failures grouped by check and cause, most files first: lines of a Markdown list."""
    groups = collections.defaultdict(list)
    for r in sorted(results, key=lambda r: r["file"]):
        seen = set()
        for f in r["failures"]:
            key = (f["check"], f["cause"])
            if key not in seen:
                seen.add(key)
                groups[key].append((os.path.relpath(r["file"], folder), f["detail"]))
    lines = []
    for (check, cause), hits in sorted(groups.items(), key=lambda kv: (-len(kv[1]), kv[0])):
        lines.append("- %s / %s: %d files" % (check, cause, len(hits)))
        for rel, detail in hits[:examples]:
            lines.append("  - `%s`: %s" % (rel, detail))
    return lines


def drawings(folder):
    return sorted(p for p in Path(folder).rglob("*") if p.is_file() and p.suffix.lower() == ".dxf")


def main(argv=None):
    logging.getLogger("ezdxf").setLevel(logging.ERROR)  # what ezdxf skips while reading is not news here
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("folder", help="folder of DXF drawings (searched recursively)")
    ap.add_argument("--kxcad", default=str(DEFAULT_KXCAD), help="the kxcad program (default: build/bin/kxcad)")
    ap.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 2), help="files checked at once")
    ap.add_argument("--timeout", type=float, default=120, help="seconds one kxcad run may take")
    ap.add_argument("--json", default="corpus-failures.json", help="where to write the failures (JSON)")
    ap.add_argument("--causes", action="store_true", help="also print the failures grouped by cause, with examples")
    ap.add_argument("--sources", default=None, help="a SOURCES.tsv naming the writer and version of each file "
                    "(default: SOURCES.tsv beside or in the folder, else guessed from each file)")
    args = ap.parse_args(argv)
    folder = Path(args.folder)
    if not folder.is_dir():
        print("check_corpus: %s is not a folder" % folder, file=sys.stderr)
        return 2
    if not os.access(args.kxcad, os.X_OK):
        print("check_corpus: kxcad not found at %s (build it, or name it with --kxcad)" % args.kxcad, file=sys.stderr)
        return 2
    files = drawings(folder)
    if not files:
        print("check_corpus: no .dxf files in %s" % folder, file=sys.stderr)
        return 2
    sources_path = args.sources or next((str(p) for p in (folder / "SOURCES.tsv", folder.parent / "SOURCES.tsv") if p.exists()), None)
    sources = load_sources(sources_path)
    results = []
    with concurrent.futures.ProcessPoolExecutor(max_workers=args.jobs) as pool:
        futures = {pool.submit(check_file, p, args.kxcad, args.timeout): p for p in files}
        for fut in concurrent.futures.as_completed(futures):
            p = futures[fut]
            try:
                r = fut.result()
            except Exception as exc:
                r = {"file": str(p), "read": "read", "failures": [{"check": "checker", "cause": "checker error", "detail": repr(exc)[:200]}]}
            results.append(r)
            print(one_line(r, folder), flush=True)
    rows = []
    for r in sorted(results, key=lambda r: r["file"]):
        rel = os.path.relpath(r["file"], folder)
        key = None
        for candidate in (rel, "%s/%s" % (folder.name, rel)):
            if candidate in sources:
                key = sources[candidate]
        if key is None:
            writer, version, _ = drawing_writer.describe(r["file"])
            key = (writer, version)
        r["writer"], r["version"] = key
        rows.append((key, categories(r)))
    print()
    print(table(rows))
    if args.causes:
        print()
        print("\n".join(causes(results, folder)))
    failed = [r for r in results if r["failures"]]
    with open(args.json, "w", encoding="utf-8") as f:
        json.dump({"folder": str(folder), "kxcad": str(args.kxcad), "files": len(results),
                   "failed": sorted(failed, key=lambda r: r["file"]),
                   "seconds": {os.path.relpath(r["file"], folder): r.get("seconds", {}) for r in sorted(results, key=lambda r: r["file"])}},
                  f, indent=1)
    print("\n%d of %d files failed; failures in %s" % (len(failed), len(results), args.json))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
