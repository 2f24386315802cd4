#!/usr/bin/python3
"""Scale benchmark: every purge-dialog action, -PURGE and -OVERKILL on drawings that grow by 10×,
with the growth factor per 10× and a flag on anything that grows faster than n log n allows.

    bench/scale_bench.py [--sizes 10000,100000,1000000] [--bin-dir DIR] [--timeout S] [--keep DIR]
                         [--kinds dims,...] [--runs 3] [--actions "why,nav all"]

The drawings are the shapes that large projects have and that once made actions quadratic:
  dims        a layer used by N dimensions, each with its own anonymous block
  anonblocks  a layer used inside N anonymous blocks, each inserted once
  lines       N lines on one layer in model space (navigate All highlights every one)
  collinear   N overlapping lines on one carrier (overkill's overlap merge)
Each action is timed inside its kxcad run, between two uses of the developer command
testStopwatch, so that neither starting the process nor opening and closing the drawing (whose
run-to-run spread on a shared machine is larger than most actions) enter its figure; "open" is the
whole run that only opens the drawing. Every figure is the best of --runs runs. A growth above 15×
per 10× (or a run past the timeout) is flagged with "!!"."""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

import ezdxf

LIMIT = 15.0
DIALOG = ["SETVAR", "CMDDIA", "1", "enableDeepPurge", "1", "PURGE"]

# action name -> (drawing kinds it runs on, the input lines after DIALOG or alone)
ACTIONS = {
    "list":         ("dims anonblocks lines", DIALOG + ["_List", "_Layers", "_Close"]),
    "why":          ("dims anonblocks lines", DIALOG + ["_Why", "_Layers", "L", "_Close"]),
    "dependents":   ("dims anonblocks lines", DIALOG + ["_Dependents", "_Layers", "L", "_Close"]),
    "preview":      ("dims anonblocks lines", DIALOG + ["_Preview", "_Layers", "Unused", "_Close"]),
    "purge":        ("dims anonblocks lines", DIALOG + ["_Purge", "_Layers", "Unused", "_Yes", "_Close"]),
    "hard purge":   ("dims anonblocks lines", DIALOG + ["_Hardpurge", "_Layers", "L", "_Yes", "_Close"]),
    "nav first+next": ("dims anonblocks lines",
                       DIALOG + ["_Navigate", "_Layers", "L", "_First", "_Next", "_Exit", "_Close"]),
    "nav all":      ("dims anonblocks lines", DIALOG + ["_Navigate", "_Layers", "L", "_All", "_Exit", "_Close"]),
    "select":       ("dims anonblocks lines", DIALOG + ["_Select", "_Layers", "L", "_Close"]),
    "dump":         ("dims anonblocks lines", DIALOG + ["_Dump", "_Layers", "L", "_Close"]),
    "-PURGE all":   ("dims anonblocks lines", ["-PURGE", "_SETtings", "_Nested", "_Yes", "_All", "", "_No"]),
    "-OVERKILL":    ("dims anonblocks lines collinear", ["-OVERKILL", "ALL", "", ""]),
}


def skeleton(path):
    doc = ezdxf.new("R2018", setup=False)
    doc.layers.add("L")
    doc.layers.add("Unused")
    doc.saveas(path)
    doc = ezdxf.readfile(path)
    return doc.modelspace().block_record.dxf.handle, doc.block_records.head.dxf.handle


class Handles:
    def __init__(self, first):
        self.next = first

    def __call__(self):
        self.next += 1
        return "%X" % self.next


def ent(kind, h, owner, layer, body):
    return "  0\n%s\n  5\n%s\n330\n%s\n100\nAcDbEntity\n  8\n%s\n%s" % (kind, h, owner, layer, body)


def line(x0, y0, x1, y1):
    return "100\nAcDbLine\n 10\n%g\n 20\n%g\n 30\n0\n 11\n%g\n 21\n%g\n 31\n0\n" % (x0, y0, x1, y1)


def anonymous_block(name, table, new, layer):
    rec = new()
    record = "  0\nBLOCK_RECORD\n  5\n%s\n330\n%s\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n  2\n%s\n" % (
        rec, table, name)
    block = (ent("BLOCK", new(), rec, "0", "100\nAcDbBlockBegin\n  2\n%s\n 70\n1\n 10\n0\n 20\n0\n 30\n0\n  3\n%s\n  1\n\n"
                 % (name, name)) +
             ent("LINE", new(), rec, layer, line(0, 0, 1, 0)) +
             ent("ENDBLK", new(), rec, "0", "100\nAcDbBlockEnd\n"))
    return record, block


def generate(path, kind, n):
    tmp = path + ".skeleton.dxf"
    ms, table = skeleton(tmp)
    with open(tmp) as f:
        text = f.read()
    os.unlink(tmp)
    seed_at = text.index("$HANDSEED\n  5\n") + len("$HANDSEED\n  5\n")
    new = Handles(int(text[seed_at:text.index("\n", seed_at)], 16) + 16)
    records, blocks, entities = [], [], []
    for i in range(n):
        if kind == "dims":
            name = "*D%d" % (i + 1)
            r, b = anonymous_block(name, table, new, "0")
            records.append(r)
            blocks.append(b)
            entities.append(ent("DIMENSION", new(), ms, "L",
                                "100\nAcDbDimension\n  2\n%s\n 10\n%d\n 20\n1\n 30\n0\n 11\n%d\n 21\n1\n 31\n0\n"
                                " 70\n33\n  3\nStandard\n100\nAcDbAlignedDimension\n 13\n%d\n 23\n0\n 33\n0\n"
                                " 14\n%d\n 24\n0\n 34\n0\n" % (name, 2 * i + 1, 2 * i, 2 * i, 2 * i + 1)))
        elif kind == "anonblocks":
            name = "*U%d" % (i + 1)
            r, b = anonymous_block(name, table, new, "L")
            records.append(r)
            blocks.append(b)
            entities.append(ent("INSERT", new(), ms, "0",
                                "100\nAcDbBlockReference\n  2\n%s\n 10\n%d\n 20\n0\n 30\n0\n" % (name, 2 * i)))
        elif kind == "lines":
            entities.append(ent("LINE", new(), ms, "L", line(2 * i, 0, 2 * i + 1, 0)))
        else:  # collinear: overlapping pieces of one long line
            entities.append(ent("LINE", new(), ms, "L", line(i, 0, i + 1.5, 0)))
    rec_at = text.index("  0\nENDTAB\n", text.index("BLOCK_RECORD\n"))
    text = text[:rec_at] + "".join(records) + text[rec_at:]
    blk_end = text.index("  0\nENDSEC\n", text.index("BLOCKS\n"))
    text = text[:blk_end] + "".join(blocks) + text[blk_end:]
    ent_at = text.index("ENTITIES\n") + len("ENTITIES\n")
    text = text[:ent_at] + "".join(entities) + text[ent_at:]
    seed_at = text.index("$HANDSEED\n  5\n") + len("$HANDSEED\n  5\n")
    text = text[:seed_at] + "%X" % (new.next + 1) + text[text.index("\n", seed_at):]
    with open(path, "w") as f:
        f.write(text)


STOPWATCH = re.compile(r"^Stopwatch: ([0-9.]+) s$", re.M)


def timed(kxcad, drawing, lines, settings, timeout, runs):
    """The best of `runs` runs: other work on the machine only ever adds time. With input lines,
    the time of those lines alone; without, the whole run (opening the drawing)."""
    best = None
    for _ in range(runs):
        t = timed_once(kxcad, drawing, lines, settings, timeout)
        if t is None:
            return None
        best = t if best is None else min(best, t)
    return best


def timed_once(kxcad, drawing, lines, settings, timeout):
    argv = [kxcad, "--settings", settings, "--debug-commands", drawing]
    if lines:
        lines = ["testStopwatch"] + lines + ["testStopwatch"]
    for a in lines:
        argv += ["-c", a]
    t = time.perf_counter()
    try:
        r = subprocess.run(argv, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None
    if r.returncode != 0:
        sys.exit("kxcad failed on %s %s: %s" % (drawing, lines[:8], r.stderr[-2000:]))
    if not lines:
        return time.perf_counter() - t
    readings = STOPWATCH.findall(r.stdout)
    if len(readings) != 2:
        sys.exit("no stopwatch readings from %s %s: %s" % (drawing, lines[:8], r.stdout[-2000:]))
    return float(readings[1])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sizes", default="10000,100000,1000000")
    ap.add_argument("--bin-dir", default=os.environ.get("KXCAD_BIN_DIR", "build-rel/bin"))
    ap.add_argument("--timeout", type=float, default=600)
    ap.add_argument("--keep")
    ap.add_argument("--kinds", default="dims,anonblocks,lines,collinear")
    ap.add_argument("--runs", type=int, default=3, help="runs per figure, the best one counts")
    ap.add_argument("--actions", help="only these actions, comma-separated (to time flagged ones again)")
    args = ap.parse_args()
    sys.stdout.reconfigure(line_buffering=True)
    kxcad = os.path.abspath(os.path.join(args.bin_dir, "kxcad"))
    sizes = [int(s) for s in args.sizes.split(",")]
    work = args.keep or tempfile.mkdtemp(prefix="kxscale")
    os.makedirs(work, exist_ok=True)
    settings = os.path.join(work, "settings")
    flagged = 0

    def action_wanted(a):
        return not args.actions or a in args.actions.split(",")

    for kind in args.kinds.split(","):
        print("\n== %s" % kind)
        print("%-16s" % "action" + "".join("%12d" % n for n in sizes) + "   growth per 10x")
        times = {}
        for n in sizes:
            drawing = os.path.join(work, "%s-%d.dxf" % (kind, n))
            if not os.path.exists(drawing):
                generate(drawing, kind, n)
            base = timed(kxcad, drawing, [], settings, args.timeout, args.runs)
            times[("open", n)] = base
            for action, (kinds, lines) in ACTIONS.items():
                if kind not in kinds.split() or not action_wanted(action):
                    continue
                if any(times.get((action, m)) is None and (action, m) in times for m in sizes if m < n):
                    times[(action, n)] = None  # already past the timeout at a smaller size
                    continue
                t = timed(kxcad, drawing, lines, settings, args.timeout, args.runs) if base is not None else None
                times[(action, n)] = t
        for action in ["open"] + [a for a, (k, _) in ACTIONS.items() if kind in k.split() and action_wanted(a)]:
            row = [times.get((action, n)) for n in sizes]
            cells = "".join("%12s" % ("timeout" if t is None else "%.3f" % t) for t in row)
            growth = []
            for a, b in zip(row, row[1:]):
                if a is None or b is None:
                    growth.append("!! timeout")
                    flagged += 1
                    continue
                g = b / max(a, 0.02)  # below 20 ms a difference is noise
                mark = "!! " if g > LIMIT and b > 0.25 else ""
                flagged += bool(mark)
                growth.append("%s%.1fx" % (mark, g))
            print("%-16s%s   %s" % (action, cells, "  ".join(growth)))
    print("\n%d growth figures above %.0fx per 10x" % (flagged, LIMIT))


if __name__ == "__main__":
    main()
