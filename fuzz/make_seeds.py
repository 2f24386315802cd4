#!/usr/bin/python3
"""Writes the fuzzers' seed drawings with ezdxf into a folder: make_seeds.py OUTDIR.

One small drawing per DXF version, ASCII and binary, each with something for every cleaning
command: unused layers, styles and a chain of nested blocks for -PURGE, duplicate and overlapping
lines and arcs for -OVERKILL."""
import os
import sys

import ezdxf

VERSIONS = ["R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"]


def drawing(version):
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    doc.layers.add("UNUSED", color=3)
    doc.layers.add("WALLS", color=1)
    doc.styles.add("UNUSED-STYLE", font="romans.shx")
    inner = doc.blocks.new("INNER")
    inner.add_line((0, 0), (1, 0), dxfattribs={"layer": "UNUSED"})
    outer = doc.blocks.new("OUTER")
    outer.add_blockref("INNER", (0, 0))
    doc.blocks.new("USED").add_circle((0, 0), 1)
    msp.add_blockref("USED", (5, 5))
    for _ in range(2):
        msp.add_line((0, 0), (10, 0), dxfattribs={"layer": "WALLS"})
    msp.add_line((5, 0), (15, 0), dxfattribs={"layer": "WALLS"})
    msp.add_line((15, 0), (20, 0), dxfattribs={"layer": "WALLS"})
    msp.add_arc((0, 0), 3, 0, 90)
    msp.add_arc((0, 0), 3, 45, 180)
    msp.add_text("note", dxfattribs={"height": 1.0})
    msp.add_point((1, 1))
    if version != "R12":
        msp.add_lwpolyline([(0, 5), (5, 5), (10, 5)])
        msp.add_lwpolyline([(0, 5), (5, 5)])
    return doc


def main(outdir):
    os.makedirs(outdir, exist_ok=True)
    for version in VERSIONS:
        doc = drawing(version)
        doc.saveas(os.path.join(outdir, f"seed_{version.lower()}.dxf"))
        doc.saveas(os.path.join(outdir, f"seed_{version.lower()}_binary.dxf"), fmt="bin")
    print(outdir)


if __name__ == "__main__":
    main(sys.argv[1])
