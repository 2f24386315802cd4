"""Makes samples/sample.dxf: a small office floor plan as drawings tend to arrive, with unused
blocks, layers, linetypes and styles (some used only by unused blocks, nested three deep), zero-
length lines, empty texts, and duplicated and overlapping walls for OVERKILL.

usage: python3 samples/make_sample.py [OUT.dxf]   (default: sample.dxf beside this script)
"""
import sys
from pathlib import Path

import ezdxf


def add_layers(doc):
    for name, color, ltype in [
        ("A-WALL", 7, "Continuous"), ("A-DOOR", 3, "Continuous"), ("A-GLAZ", 4, "Continuous"),
        ("A-FURN", 8, "Continuous"), ("A-ANNO", 2, "Continuous"), ("A-GRID", 9, "CENTER"),
        ("A-HIDDEN", 8, "HIDDEN"),
        # Nobody draws on these any more.
        ("TEMP", 1, "Continuous"), ("X-OLD-PLAN", 6, "PHANTOM"), ("Z-ARCHIVE", 5, "Continuous"),
        # Used only by the old title block, which nothing inserts.
        ("TB-FRAME", 7, "Continuous"), ("TB-LOGO", 1, "Continuous"),
    ]:
        doc.layers.add(name, color=color, linetype=ltype)


def add_blocks(doc):
    door = doc.blocks.new("DOOR", base_point=(0, 0))
    door.add_line((0, 0), (0, 0.9), dxfattribs={"layer": "A-DOOR"})
    door.add_arc((0, 0), 0.9, 0, 90, dxfattribs={"layer": "A-DOOR"})

    window = doc.blocks.new("WINDOW")
    window.add_lwpolyline([(0, 0), (1.2, 0), (1.2, 0.2), (0, 0.2)], close=True, dxfattribs={"layer": "A-GLAZ"})

    chair = doc.blocks.new("CHAIR")
    chair.add_circle((0, 0), 0.25, dxfattribs={"layer": "A-FURN"})
    desk = doc.blocks.new("DESK")
    desk.add_lwpolyline([(0, 0), (1.6, 0), (1.6, 0.8), (0, 0.8)], close=True, dxfattribs={"layer": "A-FURN"})
    desk.add_blockref("CHAIR", (0.8, -0.4))

    # The old title block: nothing inserts it; it holds a logo, which holds a mark.
    mark = doc.blocks.new("OLD-LOGO-MARK")
    mark.add_circle((0, 0), 0.5, dxfattribs={"layer": "TB-LOGO"})
    logo = doc.blocks.new("OLD-LOGO")
    logo.add_blockref("OLD-LOGO-MARK", (0.5, 0.5))
    logo.add_text("ACME", dxfattribs={"style": "OLD-TITLE", "layer": "TB-LOGO", "height": 0.3})
    tb = doc.blocks.new("OLD-TITLEBLOCK")
    tb.add_lwpolyline([(0, 0), (42, 0), (42, 29.7), (0, 29.7)], close=True, dxfattribs={"layer": "TB-FRAME"})
    tb.add_blockref("OLD-LOGO", (38, 1))

    # Left over from an earlier design.
    sofa = doc.blocks.new("SOFA-3SEAT")
    sofa.add_lwpolyline([(0, 0), (2.1, 0), (2.1, 0.9), (0, 0.9)], close=True, dxfattribs={"layer": "A-FURN"})


def add_plan(doc):
    msp = doc.modelspace()
    walls = [((0, 0), (20, 0)), ((20, 0), (20, 12)), ((20, 12), (0, 12)), ((0, 12), (0, 0)),
             ((8, 0), (8, 12)), ((8, 6), (20, 6))]
    for a, b in walls:
        msp.add_line(a, b, dxfattribs={"layer": "A-WALL"})
    # Drawn twice, and in overlapping pieces: work for OVERKILL.
    msp.add_line((0, 0), (20, 0), dxfattribs={"layer": "A-WALL"})
    msp.add_line((8, 0), (8, 7), dxfattribs={"layer": "A-WALL"})
    msp.add_line((8, 5), (8, 12), dxfattribs={"layer": "A-WALL"})
    msp.add_line((20, 6), (14, 6), dxfattribs={"layer": "A-WALL"})
    msp.add_circle((14, 9), 0.4, dxfattribs={"layer": "A-FURN"})
    msp.add_circle((14, 9), 0.4, dxfattribs={"layer": "A-FURN"})

    for x, y, rot in [(8, 2, 0), (8, 9, 0), (12, 6, 90)]:
        msp.add_blockref("DOOR", (x, y), dxfattribs={"layer": "A-DOOR", "rotation": rot})
    for x in (2, 5, 11, 15):
        msp.add_blockref("WINDOW", (x, 12), dxfattribs={"layer": "A-GLAZ"})
    for x, y in [(10, 2), (13, 2), (16, 2)]:
        msp.add_blockref("DESK", (x, y), dxfattribs={"layer": "A-FURN"})

    msp.add_line((0, 6), (20, 6), dxfattribs={"layer": "A-GRID"})
    msp.add_line((4, 8), (6, 8), dxfattribs={"layer": "A-HIDDEN"})
    msp.add_text("OFFICE", dxfattribs={"style": "ANNO", "layer": "A-ANNO", "height": 0.5, "insert": (13, 9)})
    msp.add_text("MEETING", dxfattribs={"style": "ANNO", "layer": "A-ANNO", "height": 0.5, "insert": (2, 9)})
    msp.add_mtext("Scale 1:50", dxfattribs={"style": "ANNO", "layer": "A-ANNO", "char_height": 0.3,
                                            "insert": (0, -1)})

    # Nothing to see: points of lines, texts without characters.
    msp.add_line((3, 3), (3, 3), dxfattribs={"layer": "A-WALL"})
    msp.add_line((17, 10), (17, 10), dxfattribs={"layer": "A-WALL"})
    msp.add_text("", dxfattribs={"style": "ANNO", "layer": "A-ANNO", "insert": (5, 5)})
    msp.add_text("   ", dxfattribs={"style": "ANNO", "layer": "A-ANNO", "insert": (6, 5)})
    msp.add_mtext("", dxfattribs={"layer": "A-ANNO", "insert": (7, 5)})

    group_members = [e for e in msp.query("INSERT[name=='DESK']")]
    doc.groups.new("DESKS").extend(group_members)
    doc.groups.new("EMPTY-GROUP")


def build(path):
    doc = ezdxf.new("R2018")
    for name, pattern in [("HIDDEN", [0.375, 0.25, -0.125]), ("CENTER", [2.0, 1.25, -0.25, 0.25, -0.25]),
                          ("PHANTOM", [2.5, 1.25, -0.25, 0.25, -0.25, 0.25, -0.25])]:
        doc.linetypes.add(name, pattern=pattern)
    doc.styles.add("ANNO", font="arial.ttf")
    doc.styles.add("OLD-TITLE", font="romans.shx")
    doc.styles.add("UNUSED-STYLE", font="simplex.shx")
    doc.dimstyles.new("OLD-DIMS")
    add_layers(doc)
    add_blocks(doc)
    add_plan(doc)
    doc.saveas(path)


if __name__ == "__main__":
    build(sys.argv[1] if len(sys.argv) > 1 else str(Path(__file__).resolve().parent / "sample.dxf"))
