#!/usr/bin/python3
"""Opens and saves every DXF drawing under the given folders with two kxcad builds and compares
the results byte for byte: a change to the codec, or to a command, that only ought to make it
faster or smaller must write exactly what the build before it wrote.

    bench/dxf_same_output.py --before OLD/kxcad --after NEW/kxcad FOLDER_OR_FILE... [--jobs N]
                             [--input LINE]...

With --input, each run types those command lines before saving (as kxcad's -c), with a settings
folder of its own, so that no run sees the settings another one changed.

A drawing counts as identical when both builds end with the same exit status, print the same
messages and, when they saved, wrote the same bytes. Prints each drawing that differs, then the
count of identical ones; exit status 1 when any differs."""
import argparse
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path


def drawings(paths):
    for p in map(Path, paths):
        if p.is_dir():
            yield from sorted(q for q in p.rglob("*") if q.is_file() and q.suffix.lower() == ".dxf")
        else:
            yield p


def open_save(kxcad, drawing, out, timeout, lines):
    argv = [kxcad, str(drawing), "-o", out]
    settings = None
    if lines:
        settings = tempfile.mkdtemp(prefix="kxsettings", dir=os.path.dirname(out))
        argv += ["--settings", settings]
        for line in lines:
            argv += ["-c", line]
    try:
        p = subprocess.run(argv, capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return ("timeout", b"", None)
    finally:
        if settings:
            shutil.rmtree(settings, ignore_errors=True)
    # The output file's name differs between the two runs: messages are compared without it.
    messages = (p.stdout + p.stderr).replace(out.encode(), b"OUT")
    data = Path(out).read_bytes() if os.path.exists(out) else None
    return (p.returncode, messages, data)


def compare(args, drawing, work):
    name = str(abs(hash(str(drawing))))
    before = open_save(args.before, drawing, os.path.join(work, name + ".before.dxf"), args.timeout, args.input)
    after = open_save(args.after, drawing, os.path.join(work, name + ".after.dxf"), args.timeout, args.input)
    for f in (name + ".before.dxf", name + ".after.dxf"):
        if os.path.exists(os.path.join(work, f)):
            os.unlink(os.path.join(work, f))
    if before[0] != after[0]:
        return "exit status %s, was %s" % (after[0], before[0])
    if before[1] != after[1]:
        return "messages differ"
    if before[2] != after[2]:
        return "saved bytes differ"
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--before", required=True, help="the kxcad of the reference build")
    ap.add_argument("--after", required=True, help="the kxcad under test")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--timeout", type=float, default=120)
    ap.add_argument("--input", action="append", default=[], help="a command line to run before saving")
    ap.add_argument("paths", nargs="+")
    args = ap.parse_args()
    files = list(drawings(args.paths))
    with tempfile.TemporaryDirectory(prefix="kxsame") as work:
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            results = list(pool.map(lambda d: (d, compare(args, d, work)), files))
    differing = [(d, why) for d, why in results if why]
    for d, why in differing:
        print("DIFFERS %s: %s" % (d, why))
    print("%d of %d drawings identical" % (len(files) - len(differing), len(files)))
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
