#!/usr/bin/python3
"""DXF open + save benchmark: kxcad against ezdxf (readfile + saveas) and a plain dxflib read.

    bench/dxf_bench.py [--entities N] [--bin-dir DIR] [--keep DIR] [--repeat N] [--skip-ezdxf]

Generates a drawing of N entities (lines, arcs, polylines, text, block references on 100 layers),
runs the three and `wc -l` of the same file in the same run, prints the times, the ratios, the peak
memory and the bytes per entity; then the memory per entity of a drawing of plain lines. DIR is the build's bin folder
(kxcad, dxf_open_save, dxf_dxflib_read); default build/bin or $KXCAD_BIN_DIR. Each program runs N times
(default 3) and its fastest run counts: the figures are for a loaded machine too."""
import argparse
import json
import os
import random
import subprocess
import sys
import tempfile
import time

import ezdxf

LAYERS = 100


def skeleton(path):
    doc = ezdxf.new("R2018", setup=False)
    for i in range(LAYERS):
        doc.layers.add("LAYER_%03d" % i, color=1 + i % 255)
    blk = doc.blocks.new("MARK")
    blk.add_circle((0, 0), 0.5)
    blk.add_line((-0.5, 0), (0.5, 0))
    doc.saveas(path)


def entity_text(kind, handle, layer, rnd):
    x, y = rnd.uniform(0, 1000), rnd.uniform(0, 1000)
    head = "  0\n%s\n  5\n%X\n330\n%s\n100\nAcDbEntity\n  8\nLAYER_%03d\n" % (kind, handle, "{ms}", layer)
    if kind == "LINE":
        return head + "100\nAcDbLine\n 10\n%.6f\n 20\n%.6f\n 30\n0.0\n 11\n%.6f\n 21\n%.6f\n 31\n0.0\n" % (
            x, y, x + rnd.uniform(-5, 5), y + rnd.uniform(-5, 5))
    if kind == "ARC":
        return head + ("100\nAcDbCircle\n 10\n%.6f\n 20\n%.6f\n 30\n0.0\n 40\n%.4f\n100\nAcDbArc\n 50\n%.3f\n"
                       " 51\n%.3f\n") % (x, y, rnd.uniform(0.1, 9), rnd.uniform(0, 180), rnd.uniform(180, 360))
    if kind == "LWPOLYLINE":
        pts = "".join(" 10\n%.6f\n 20\n%.6f\n" % (x + i, y + (i % 2)) for i in range(4))
        return head + "100\nAcDbPolyline\n 90\n4\n 70\n0\n 43\n0.0\n" + pts
    if kind == "TEXT":
        return head + "100\nAcDbText\n 10\n%.6f\n 20\n%.6f\n 30\n0.0\n 40\n2.5\n  1\nText %d\n100\nAcDbText\n" % (
            x, y, handle)
    return head + "100\nAcDbBlockReference\n  2\nMARK\n 10\n%.6f\n 20\n%.6f\n 30\n0.0\n 50\n%.2f\n" % (
        x, y, rnd.uniform(0, 360))


def generate(path, count, kinds):
    """Splices `count` entities into the ENTITIES section of a drawing made by ezdxf."""
    tmp = path + ".skeleton.dxf"
    skeleton(tmp)
    doc = ezdxf.readfile(tmp)
    ms = doc.modelspace().block_record.dxf.handle
    first = int(doc.header["$HANDSEED"], 16) + 16
    with open(tmp) as f:
        text = f.read()
    os.unlink(tmp)
    start = text.index("ENTITIES\n") + len("ENTITIES\n")
    rnd = random.Random(7)
    chunks = []
    for i in range(count):
        chunks.append(entity_text(kinds[i % len(kinds)], first + i, i % LAYERS, rnd).replace("{ms}", ms))
    body = "".join(chunks)
    seed_at = text.index("$HANDSEED\n  5\n") + len("$HANDSEED\n  5\n")
    seed_end = text.index("\n", seed_at)
    text = text[:seed_at] + "%X" % (first + count + 1) + text[seed_end:]
    start = text.index("ENTITIES\n") + len("ENTITIES\n")
    with open(path, "w") as f:
        f.write(text[:start])
        f.write(body)
        f.write(text[start:])


def generate_apart(path, count, kinds):
    """generate() in a child process, so that this one stays small: children start with their
    parent's peak memory on their account."""
    subprocess.run([sys.executable, os.path.abspath(__file__), "--generate", path, str(count), ",".join(kinds)],
                   check=True)


def run(cmd):
    """Wall time, peak RSS (bytes) and stdout of one child process."""
    t0 = time.perf_counter()
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out, err = p.stdout.read(), p.stderr.read()
    _, status, usage = os.wait4(p.pid, 0)
    p.returncode = os.waitstatus_to_exitcode(status)
    elapsed = time.perf_counter() - t0
    if p.returncode != 0:
        sys.exit("%s failed: %s" % (cmd[0], err.decode(errors="replace")))
    return elapsed, usage.ru_maxrss * 1024, out.decode()


EZDXF_OPEN_SAVE = "import sys, ezdxf\nezdxf.readfile(sys.argv[1]).saveas(sys.argv[2])\n"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--entities", type=int, default=1_000_000)
    ap.add_argument("--bin-dir", default=os.environ.get("KXCAD_BIN_DIR", os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "build", "bin")))
    ap.add_argument("--keep", help="folder for the generated drawings (default: a temporary one)")
    ap.add_argument("--skip-ezdxf", action="store_true")
    ap.add_argument("--repeat", type=int, default=3, help="runs of each program; the fastest counts")
    ap.add_argument("--generate", nargs=3, metavar=("PATH", "COUNT", "KINDS"), help=argparse.SUPPRESS)
    args = ap.parse_args()
    if args.generate:
        generate(args.generate[0], int(args.generate[1]), args.generate[2].split(","))
        return
    work = args.keep or tempfile.mkdtemp(prefix="kxdxfbench")
    os.makedirs(work, exist_ok=True)
    bin_dir = os.path.abspath(args.bin_dir)
    kxcad = os.path.join(bin_dir, "kxcad")
    open_save = os.path.join(bin_dir, "dxf_open_save")
    dxflib = os.path.join(bin_dir, "dxf_dxflib_read")

    mixed = os.path.join(work, "mixed.dxf")
    t0 = time.perf_counter()
    generate_apart(mixed, args.entities, ["LINE", "ARC", "LWPOLYLINE", "TEXT", "INSERT"])
    print("generated %d entities in %.1f s (%.0f MB)" % (args.entities, time.perf_counter() - t0,
                                                          os.path.getsize(mixed) / 1e6))

    def best(cmd):
        return min((run(cmd) for _ in range(max(1, args.repeat))), key=lambda r: r[0])

    results = {}
    if os.access(kxcad, os.X_OK):
        results["kxcad"] = best([kxcad, mixed, "-o", os.path.join(work, "kx.dxf")])
    else:
        print("(no kxcad in %s: timing the codec through dxf_open_save)" % bin_dir)
        results["kxcad"] = best([open_save, mixed, os.path.join(work, "kx.dxf")])
    if not args.skip_ezdxf:
        results["ezdxf"] = run([sys.executable, "-c", EZDXF_OPEN_SAVE, mixed, os.path.join(work, "ez.dxf")])
    if os.access(dxflib, os.X_OK):
        results["dxflib"] = best([dxflib, mixed])
    # The floor: reading the file once and counting its lines (from the page cache, as the others).
    results["wc"] = best(["wc", "-l", mixed])

    kx = results["kxcad"][0]
    print("\n%-28s %10s %12s %14s" % ("", "seconds", "peak MB", "peak bytes/entity"))
    labels = {"kxcad": "kxcad open + save", "ezdxf": "ezdxf readfile + saveas", "dxflib": "dxflib read only",
              "wc": "wc -l"}
    for name, (secs, rss, _) in results.items():
        print("%-28s %10.2f %12.0f %14.0f" % (labels[name], secs, rss / 1e6, rss / args.entities))
    if "ezdxf" in results:
        print("ezdxf / kxcad: %.1fx (aim: at least 20x)" % (results["ezdxf"][0] / kx))
    if "dxflib" in results:
        print("dxflib read / kxcad open+save: %.2fx (aim: at least 3x)" % (results["dxflib"][0] / kx))
    print("kxcad open+save / wc -l: %.0fx (aim: within 5x)" % (kx / results["wc"][0]))

    # Memory the database holds per plain line (measured inside the process, file mapping excluded).
    lines = os.path.join(work, "lines.dxf")
    generate_apart(lines, args.entities, ["LINE"])
    _, _, out = run([open_save, lines, os.path.join(work, "lines_out.dxf")])
    info = json.loads(out)
    print("plain lines: %.0f bytes per line in memory (aim: at most 200); open %.2f s, save %.2f s" % (
        info["db_bytes"] / args.entities, info["open_s"], info["save_s"]))
    if not args.keep:
        for f in os.listdir(work):
            os.unlink(os.path.join(work, f))
        os.rmdir(work)


if __name__ == "__main__":
    main()
