"""The purge dialog's Why, Dependents and Dump actions on a small drawing."""
from pathlib import Path

import ezdxf
import pytest

from dialog_session import dialog_text, module_text, run_dialog


def printed(n, *args, lang="en"):
    """A dialog text as the dialog prints it, without its leading and trailing line breaks."""
    return (dialog_text(n, lang).replace("%ls", "%s") % args).strip("\n")


def reason_line(n, lang="en"):
    return "\n" + printed(202, module_text(n, lang), lang=lang) + "\n"


def detail_line(n, lang="en"):
    return "\n" + printed(203, module_text(n, lang), lang=lang) + "\n"


def make_drawing(path):
    doc = ezdxf.new("R2018")
    doc.layers.add("Walls")
    doc.layers.add("Current")
    doc.layers.add("Spare 50%")
    doc.header["$CLAYER"] = "Current"
    door = doc.blocks.new("Door")
    door.add_line((0, 0), (1, 0), dxfattribs={"layer": "Walls"})
    doc.blocks.new("Unused").add_circle((0, 0), 1)
    msp = doc.modelspace()
    for y in range(3):
        msp.add_line((0, y), (10, y), dxfattribs={"layer": "Walls"})
    msp.add_blockref("Door", (5, 5))
    doc.saveas(path)


@pytest.fixture
def drawing(tmp_path):
    path = tmp_path / "in.dxf"
    make_drawing(path)
    return path


def dialog(kxcad, drawing, *answers, lang="en"):
    return run_dialog(kxcad, drawing, *answers, lang=lang)


@pytest.mark.parametrize(
    "kind, name, reasons, details",
    [
        ("B", "Door", [62550, 62552], [62570, 62571, 62572]),
        ("LA", "walls", [62527], [62528, 62530, 62532, 62531]),
        ("LA", "Current", [62223], [62528, 62529]),
        ("LA", "0", [62215], []),
        # Each kind gets its own explainer.
        ("ST", "Standard", [62217], []),
        ("LT", "Continuous", [62216], []),
        ("DI", "Standard", [62252], []),
        ("MU", "Standard", [62291], []),
        ("MA", "ByLayer", [62276], []),
        ("ML", "Standard", [62214], []),
        ("P", "Normal", [62259], []),
    ],
)
def test_why_an_item_stays(kxcad, drawing, kind, name, reasons, details):
    out = dialog(kxcad, drawing, "W", kind, name)
    shown = {"walls": "Walls"}.get(name, name)
    assert printed(201, shown) in out, out
    for n in reasons:
        assert reason_line(n) in out, out
    for n in details:
        assert detail_line(n) in out, out
    # The hints follow the reason, in the module's order.
    positions = [out.index(reason_line(n)) for n in reasons] + [out.index(detail_line(n)) for n in details]
    assert positions == sorted(positions), out
    if not details:
        assert module_text(62528) not in out and module_text(62570) not in out, out


@pytest.mark.parametrize("kind, name", [("LA", "Spare 50%"), ("B", "Unused")])
def test_why_for_a_purgeable_item_says_it_can_go(kxcad, drawing, kind, name):
    out = dialog(kxcad, drawing, "W", kind, name)
    assert printed(200, name) in out, out
    assert printed(201, name) not in out, out


def test_dependents_of_a_used_layer(kxcad, drawing):
    out = dialog(kxcad, drawing, "D", "LA", "Walls", "D", "LA", "Spare 50%")
    # Three lines in model space, one in the block Door, and the block definition holding it.
    assert printed(211, "Walls", 5) in out, out
    on_layer = "\n" + printed(212, module_text(62606), 4) + "\n"
    in_blocks = "\n" + printed(212, module_text(62602), 1) + "\n"
    assert on_layer in out and in_blocks in out, out
    assert "\n" + printed(214, "3 Line", "Model") + "\n" in out, out
    assert "\n" + printed(213, "1 Line " + module_text(62592) + " Door") + "\n" in out, out
    assert "\n" + printed(213, "Door") + "\n" in out, out
    # Nothing uses the spare layer; the dialog went on to answer that too.
    assert printed(210, "Spare 50%") in out, out


def test_dump_of_a_layer(kxcad, drawing):
    out = dialog(kxcad, drawing, "U", "LA", "Walls")
    assert "Dump Purge Properties: need match purge dialog" in out, out
    assert "Object: Walls" in out and "Usage Count 5" in out and "State On" in out, out
    assert "3 Line Model" in out, out
    assert "Dump Purge Properties done." in out, out


def test_why_and_dependents_in_german(kxcad, drawing):
    out = dialog(kxcad, drawing, "W", "LA", "Walls", "AB", "LA", "Spare 50%", lang="de")
    assert printed(201, "Walls", lang="de") in out, out
    assert reason_line(62527, "de") in out and detail_line(62530, "de") in out, out
    assert printed(210, "Spare 50%", lang="de") in out, out


def test_unknown_names_are_reported_and_the_dialog_goes_on(kxcad, drawing):
    out = dialog(kxcad, drawing, "W", "LA", "Nope", "D", "B", "Nothing*", "U", "LA", "Gone", "W", "LA", "0")
    kind_layers, kind_blocks = dialog_text(122), dialog_text(120)
    assert printed(115, kind_layers, "Nope") in out, out
    assert printed(115, kind_blocks, "Nothing*") in out, out
    assert printed(115, kind_layers, "Gone") in out, out
    assert "Dump Purge Properties" not in out, out
    # The last question is still answered.
    assert reason_line(62215) in out, out


def add_proxy_entity(path):
    """Adds one proxy entity, which ezdxf does not write itself, to the model space of a drawing,
    with the class it stands in for at the end of the class list."""
    doc = ezdxf.readfile(path)
    owner = doc.modelspace().block_record.dxf.handle
    text = Path(path).read_text()
    classes_at = text.index("CLASSES\n")
    classes_end = text.index("0\nENDSEC", classes_at)
    number = 500 + text[classes_at:classes_end].count("0\nCLASS\n")
    cls = ("0\nCLASS\n1\nKXTESTSHAPE\n2\nKxTestShape\n3\nKx test application\n90\n0\n91\n1\n"
           "280\n0\n281\n1\n")
    text = text[:classes_end] + cls + text[classes_end:]
    proxy = ("0\nACAD_PROXY_ENTITY\n5\nFFF0\n330\n%s\n100\nAcDbEntity\n8\n0\n100\nAcDbProxyEntity\n"
             "90\n498\n91\n%d\n95\n0\n" % (owner, number))
    end = text.index("0\nENDSEC", text.index("ENTITIES\n"))
    Path(path).write_text(text[:end] + proxy + text[end:])


def test_proxies_have_no_explainer_but_show_dependents_and_dump(kxcad, drawing):
    add_proxy_entity(drawing)
    # The proxy list is named after the class the proxy stands in for.
    out = dialog(kxcad, drawing, "W", "PR", "KxTestShape", "D", "PR", "", "U", "PR", "")
    assert dialog_text(204).strip("\n").replace("%ls", "KxTestShape") in out, out
    assert dialog_text(210).split("%ls")[0].strip("\n") in out, out
    assert "Usage Count 0" in out and "Dump Purge Properties done." in out, out
