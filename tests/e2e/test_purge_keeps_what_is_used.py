"""-PURGE _All on drawings of other writers: nothing used is purged and nothing aborts; ezdxf checks."""
import ezdxf

import used_by_kept_objects as fx

ALL = ["-c", "-PURGE", "-c", "_All", "-c", "", "-c", "_No"]


def purge_all(kxcad, src, out):
    r = kxcad(src, *ALL, "-o", out)
    assert r.returncode == 0, r.stdout + r.stderr
    assert "fatal" not in r.stderr and "error" not in r.stderr, r.stderr
    return ezdxf.readfile(out), r


def layer_names(doc):
    return {layer.dxf.name.upper() for layer in doc.layers}


def test_drawing_without_dimension_styles_is_purged_without_aborting(kxcad, tmp_path):
    src = tmp_path / "r12.dxf"
    fx.r12_without_dimstyles(src)
    doc, _ = purge_all(kxcad, src, tmp_path / "out.dxf")
    assert "UNUSED" not in layer_names(doc)
    assert "WALLS" in layer_names(doc)
    assert len(doc.modelspace()) == 1


def test_arc_dimension_keeps_its_block_style_and_layer(kxcad, tmp_path):
    src = tmp_path / "arc.dxf"
    block = fx.arc_dimension(src)
    doc, r = purge_all(kxcad, src, tmp_path / "out.dxf")
    assert block in doc.blocks, r.stdout
    assert "ARCSTYLE" in {s.dxf.name.upper() for s in doc.dimstyles}
    assert "DIMLAYER" in layer_names(doc) and "UNUSED" not in layer_names(doc)
    dims = [e for e in doc.modelspace() if e.dxftype() == "ARC_DIMENSION"]
    assert len(dims) == 1 and dims[0].dxf.geometry == block


def test_r12_space_blocks_are_never_purged(kxcad, tmp_path):
    src = tmp_path / "r12spaces.dxf"
    fx.r12_spaces(src)
    doc, r = purge_all(kxcad, src, tmp_path / "out.dxf")
    # (the folder of the saved file is named after this test)
    assert "_space" not in r.stdout.replace(str(tmp_path), "").lower(), r.stdout
    assert len(doc.modelspace()) == 2
    assert "B" in doc.blocks and "INBLOCK" in layer_names(doc)
    assert "UNUSED" not in layer_names(doc)


def test_layer_named_outside_its_subclass_is_kept(kxcad, tmp_path):
    src = tmp_path / "dxflib.dxf"
    fx.layer_after_subclass(src)
    assert [e.dxf.layer for e in ezdxf.readfile(src).modelspace()] == ["CUTOUT"]
    doc, r = purge_all(kxcad, src, tmp_path / "out.dxf")
    assert "CUTOUT" in layer_names(doc), r.stdout
    assert "UNUSED" not in layer_names(doc)
