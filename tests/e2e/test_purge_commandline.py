"""-PURGE and PURGE from kxcad on drawings made by ezdxf, checked with ezdxf."""
import json

import ezdxf
import pytest

import purge_drawings as fx

ALL = ["-c", "-PURGE", "-c", "_All", "-c", "", "-c", "_No"]
NESTED_ON = ["-c", "-PURGE", "-c", "_Settings", "-c", "_Nested", "-c", "_Yes", "-c", ""]


@pytest.fixture
def drawing(tmp_path):
    path = tmp_path / "in.dxf"
    fx.build(str(path))
    return path


def names(table):
    return {entry.dxf.name for entry in table}


def block_names(doc):
    return {b.name for b in doc.blocks if not b.name.startswith("*")}


def assert_sound(doc):
    """Every reference resolves and ezdxf's auditor finds no error."""
    layers = {n.lower() for n in names(doc.layers)}
    linetypes = {n.lower() for n in names(doc.linetypes)}
    styles = {n.lower() for n in names(doc.styles)}
    blocks = {b.name.lower() for b in doc.blocks}
    for layout in [doc.blocks.get(b.name) for b in doc.blocks]:
        for e in layout:
            assert e.dxf.layer.lower() in layers, (e, e.dxf.layer)
            if e.dxf.hasattr("linetype"):
                assert e.dxf.linetype.lower() in linetypes | {"bylayer", "byblock"}, (e, e.dxf.linetype)
            if e.dxftype() in ("TEXT", "MTEXT") and e.dxf.hasattr("style"):
                assert e.dxf.style.lower() in styles, (e, e.dxf.style)
            if e.dxftype() == "INSERT":
                assert e.dxf.name.lower() in blocks, (e, e.dxf.name)
    auditor = doc.audit()
    assert not auditor.has_errors, [str(err.message) for err in auditor.errors]


def run_purge(kxcad, drawing, out, *extra, nested=False):
    args = [drawing] + (NESTED_ON if nested else []) + ALL + list(extra) + ["-o", out]
    r = kxcad(*args)
    assert r.returncode == 0, r.stdout + r.stderr
    return r


def test_nested_purge_all_leaves_exactly_what_is_used(kxcad, drawing, tmp_path):
    out = tmp_path / "out.dxf"
    r = run_purge(kxcad, drawing, out, nested=True)
    doc = ezdxf.readfile(out)
    assert_sound(doc)
    assert names(doc.layers) - {"0", "Defpoints", "DEFPOINTS"} == fx.USED_LAYERS
    assert names(doc.linetypes) - {"ByBlock", "ByLayer", "Continuous", "BYBLOCK", "BYLAYER", "CONTINUOUS"} \
        == fx.USED_LINETYPES
    assert names(doc.styles) - {"Standard"} == fx.USED_STYLES
    assert block_names(doc) == fx.USED_BLOCKS
    assert "UnusedDim" not in names(doc.dimstyles)
    assert "MYAPP" in names(doc.appids)
    assert "KEEP" in [name for name, _ in doc.groups]
    msp = doc.modelspace()
    assert not [e for e in msp if e.dxftype() == "LINE" and e.dxf.start.isclose(e.dxf.end)]
    assert not [e for e in msp if e.dxftype() in ("TEXT", "MTEXT") and not e.plain_text().strip()]
    assert "purged" in r.stdout


def test_one_pass_leaves_what_the_purged_blocks_held(kxcad, drawing, tmp_path):
    out = tmp_path / "out.dxf"
    run_purge(kxcad, drawing, out)
    doc = ezdxf.readfile(out)
    assert_sound(doc)
    blocks = block_names(doc)
    assert "Orphan" not in blocks and "Top" not in blocks
    assert {"Mid", "Bottom"} <= blocks  # freed by this pass only
    layers = names(doc.layers)
    assert not (fx.UNUSED_LAYERS & layers)
    assert {"InBlockOnly", "Deep"} <= layers  # still used by the blocks' entities until then


def test_purge_without_dialog_module_is_the_command_line_purge(kxcad, drawing, tmp_path):
    a, b = tmp_path / "a.dxf", tmp_path / "b.dxf"
    ra = kxcad(drawing, "-c", "-PURGE", "-c", "_Layers", "-c", "", "-c", "_No", "-o", a)
    rb = kxcad(drawing, "-c", "PURGE", "-c", "_Layers", "-c", "", "-c", "_No", "-o", b)
    assert ra.returncode == 0 and rb.returncode == 0, ra.stderr + rb.stderr
    assert names(ezdxf.readfile(a).layers) == names(ezdxf.readfile(b).layers)
    # The same output but for the command's name and the file it was saved to.
    strip = lambda s: s.replace(str(a), "").replace(str(b), "").replace("PURGE", "").replace("-", "")  # noqa: E731
    assert strip(ra.stdout) == strip(rb.stdout)


def test_global_keywords_work_in_german(kxcad, drawing, tmp_path):
    out = tmp_path / "out.dxf"
    r = kxcad(drawing, "--lang", "de", *ALL, "-o", out)
    assert r.returncode == 0, r.stdout + r.stderr
    assert not (fx.UNUSED_LAYERS & names(ezdxf.readfile(out).layers))


def test_name_pattern_and_usage_log(kxcad, drawing, tmp_path):
    out, log = tmp_path / "out.dxf", tmp_path / "usage.jsonl"
    r = kxcad(drawing, "-c", "-PURGE", "-c", "_Layers", "-c", "unused*", "-c", "_No", "-o", out,
                  "--usage-log", log)
    assert r.returncode == 0, r.stdout + r.stderr
    layers = names(ezdxf.readfile(out).layers)
    assert not (fx.UNUSED_LAYERS & layers)
    assert "InBlockOnly" in layers  # unused too, but the pattern does not name it
    lines = [json.loads(line) for line in log.read_text().splitlines() if line.strip()]
    text = json.dumps(lines)
    assert "WPurgeObjectCount" in text and "APurgeLayersCount" in text


def test_cancel_at_the_name_prompt_changes_nothing(kxcad, drawing, tmp_path):
    out = tmp_path / "out.dxf"
    r = kxcad(drawing, "-c", "-PURGE", "-c", "_Layers", "-c", "^C", "-o", out)
    assert r.returncode == 0, r.stdout + r.stderr
    assert fx.UNUSED_LAYERS <= names(ezdxf.readfile(out).layers)
