"""HARDPURGE from the command line: used objects go, their users are redirected, the report says
so, and the saved drawing reads back with every reference resolving."""
import ezdxf

LAYER_LINE = "2    Line: Layer: Walls replaced by 0"


def make_drawing(path):
    doc = ezdxf.new("R2018")
    doc.layers.add("Walls")
    doc.layers.add("Doors")
    doc.styles.add("Fancy", font="arial.ttf")
    doc.header["$CLAYER"] = "Walls"
    door = doc.blocks.new("Door")
    door.add_line((0, 0), (1, 0), dxfattribs={"layer": "Doors"})
    msp = doc.modelspace()
    msp.add_line((0, 0), (10, 0), dxfattribs={"layer": "Walls"})
    msp.add_line((0, 1), (10, 1), dxfattribs={"layer": "Walls"})
    first = msp.add_blockref("Door", (5, 5))
    msp.add_blockref("Door", (8, 5))
    msp.add_text("hello", dxfattribs={"style": "Fancy", "layer": "Doors"})
    doc.groups.new("DOORS").extend([first, msp.add_circle((0, 0), 1)])
    doc.saveas(path)


def assert_references_resolve(doc):
    db = doc.entitydb
    for entity in db.values():
        owner = entity.dxf.get("owner")
        if owner and owner != "0":
            assert owner in db, "%s owner %s" % (entity.dxftype(), owner)
    layers = {layer.dxf.name.lower() for layer in doc.layers}
    styles = {style.dxf.name.lower() for style in doc.styles}
    for layout in doc.layouts_and_blocks():
        for e in layout:
            assert e.dxf.layer.lower() in layers, e
            if e.dxftype() == "INSERT":
                assert e.dxf.name in doc.blocks, e
            if e.dxftype() in ("TEXT", "MTEXT"):
                assert e.dxf.style.lower() in styles, e
    for _name, group in doc.groups:
        for member in group:
            assert member.dxf.handle in db
    assert doc.header["$CLAYER"].lower() in layers


def test_hard_purge_of_used_layer_block_and_style(kxcad, tmp_path):
    source, target = tmp_path / "in.dxf", tmp_path / "out.dxf"
    make_drawing(source)
    run = kxcad(source, "-c", "HARDPURGE", "-c", "LAYER Walls", "-c", "HARDPURGE", "-c", "BLOCK Door",
                "-c", "HARDPURGE", "-c", "STYLE Fancy", "-o", target)
    assert run.returncode == 0, run.stderr
    out = run.stdout
    assert "Layer : Walls" in out and LAYER_LINE in out
    assert "Block : Door" in out and "Block Reference : 2" in out
    assert "Group: Block Reference: [" in out, "the group lost the erased reference"
    assert "Text Style : Fancy" in out and "1    Text: Text Style: Fancy replaced by Standard" in out

    doc = ezdxf.readfile(target)
    auditor = doc.audit()
    assert not auditor.errors and not auditor.fixes, [f.message for f in auditor.fixes]
    assert "Walls" not in doc.layers and "Door" not in doc.blocks and "Fancy" not in doc.styles
    assert_references_resolve(doc)
    assert [e.dxf.layer for e in doc.modelspace().query("LINE")] == ["0", "0"]
    assert not doc.modelspace().query("INSERT")
    assert doc.modelspace().query("TEXT")[0].dxf.style == "Standard"
    assert doc.header["$CLAYER"] == "0"
    assert len(doc.groups.get("DOORS")) == 1


def test_hard_purge_by_handles_and_bad_answers(kxcad, tmp_path):
    source, target = tmp_path / "in.dxf", tmp_path / "out.dxf"
    make_drawing(source)
    walls = ezdxf.readfile(source).layers.get("Walls").dxf.handle
    run = kxcad(source, "-c", "HARDPURGE", "-c", "%s,ZZZ" % walls, "-c", "HARDPURGE", "-c", "LAYER Nothing*",
                "-c", "HARDPURGE", "-c", walls.lower(), "-o", target)
    assert run.returncode == 0, run.stderr
    assert "ZZZ is no object handle of this drawing; nothing was purged." in run.stdout
    assert "No objects match LAYER Nothing*." in run.stdout
    assert run.stdout.count("Layer : Walls") == 1 and LAYER_LINE in run.stdout
    assert "Walls" not in ezdxf.readfile(target).layers


def test_debug_commands_only_with_the_option(kxcad, tmp_path):
    source = tmp_path / "in.dxf"
    make_drawing(source)
    plain = kxcad(source, "-c", "testPurgeGraph")
    assert plain.returncode == 3
    run = kxcad("--debug-commands", source, "-c", "testPurgeGraph", "-c", "enableDeepPurge", "-c", "1")
    assert run.returncode == 0, run.stderr
    assert "graph nodes count=" in run.stdout and "kHardPointerId=> " in run.stdout
    assert "input 1 or 0 to turn on/off context menu:" in run.stdout
