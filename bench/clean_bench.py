#!/usr/bin/python3
"""Batch cleaning benchmark: N small drawings cleaned by `kxcad clean` with --jobs 1, 2, 4 and 8.

    bench/clean_bench.py [--drawings N] [--bin-dir DIR] [--jobs 1,2,4,8]

Each drawing is a copy of one made by ezdxf (layers and blocks to purge, a nested chain, duplicate
and overlapping lines, 200 further lines); prints files per second for each job count and the
speed-up against one job. DIR is the build's bin folder (default build/bin or $KXCAD_BIN_DIR)."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e", "fixtures"))
import clean_drawings  # noqa: E402
import ezdxf  # noqa: E402


def make(folder, count):
    first = os.path.join(folder, "plan-0000.dxf")
    clean_drawings.good(first)
    doc = ezdxf.readfile(first)
    msp = doc.modelspace()
    for i in range(200):
        msp.add_line((i, 10), (i + 0.5, 11), dxfattribs={"layer": "Walls"})
    doc.saveas(first)
    for i in range(1, count):
        shutil.copyfile(first, os.path.join(folder, "plan-%04d.dxf" % i))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--drawings", type=int, default=1000)
    ap.add_argument("--bin-dir", default=os.environ.get("KXCAD_BIN_DIR", "build/bin"))
    ap.add_argument("--jobs", default="1,2,4,8")
    args = ap.parse_args()
    kxcad = os.path.join(args.bin_dir, "kxcad")
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in")
        os.mkdir(src)
        make(src, args.drawings)
        size = os.path.getsize(os.path.join(src, "plan-0000.dxf"))
        print("%d drawings of %d bytes, %d cores" % (args.drawings, size, os.cpu_count()))
        base = None
        for jobs in [int(j) for j in args.jobs.split(",")]:
            out = os.path.join(tmp, "out-%d" % jobs)
            t = time.perf_counter()
            r = subprocess.run([kxcad, "clean", src, "--out", out, "--jobs", str(jobs)], capture_output=True, text=True)
            seconds = time.perf_counter() - t
            if r.returncode != 0:
                sys.exit("kxcad clean failed: " + r.stderr)
            rate = args.drawings / seconds
            base = base or rate
            print("--jobs %-2d %7.2f s  %7.1f files/s  x%.2f" % (jobs, seconds, rate, rate / base))
            shutil.rmtree(out)


if __name__ == "__main__":
    main()
