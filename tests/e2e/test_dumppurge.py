"""DUMPPURGE from the command line: the dependents of a named object, as the purge dialog shows them."""
import ezdxf


def make_drawing(path):
    doc = ezdxf.new("R2018")
    doc.layers.add("Walls")
    doc.layers.add("Empty 50%")
    door = doc.blocks.new("Door")
    door.add_line((0, 0), (1, 0), dxfattribs={"layer": "Walls"})
    msp = doc.modelspace()
    for y in range(3):
        msp.add_line((0, y), (10, y), dxfattribs={"layer": "Walls"})
    msp.add_blockref("Door", (5, 5))
    doc.saveas(path)


def test_dump_of_used_layer_and_block(kxcad, tmp_path):
    source = tmp_path / "in.dxf"
    make_drawing(source)
    run = kxcad(source, "-c", "DUMPPURGE", "-c", "LAYER Walls", "-c", "DUMPPURGE", "-c", "BLOCK Door")
    assert run.returncode == 0, run.stderr
    out = run.stdout
    assert out.count("Dump Purge Properties: need match purge dialog") == 2, out
    assert "Object: Walls" in out and "State On" in out, out
    # Three lines in model space and one in the block, plus the block that holds one.
    assert "Usage Count 5" in out, out
    assert "3 Line Model\n" in out and "1 Line in block Door \n" in out, out
    assert "Door \n" in out, out
    assert "Object: Door" in out and "Usage Count 1" in out, out
    assert out.count("Dump Purge Properties done.") == 2


def test_dump_of_unused_layer_with_percent_and_bad_answers(kxcad, tmp_path):
    source = tmp_path / "in.dxf"
    make_drawing(source)
    run = kxcad(source, "-c", "DUMPPURGE", "-c", "LAYER Empty 50%", "-c", "DUMPPURGE", "-c", "ZZZZ",
                "-c", "DUMPPURGE", "-c", "LAYER Nothing")
    assert run.returncode == 0, run.stderr
    out = run.stdout
    assert "Object: Empty 50%" in out, out
    assert "Usage Count 0" in out and "References " in out, out
    assert "*Invalid* ZZZZ is no object handle of this drawing." in out, out
    assert "No objects match LAYER Nothing." in out, out
