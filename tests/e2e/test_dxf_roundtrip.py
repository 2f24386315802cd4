"""Drawings made by ezdxf go through kxcad and come back as they were: ezdxf reads the saved file,
its auditor finds no error, every entity, table entry and object keeps its handle and content, and
a second round trip writes the same file again. Broken files get one message and no output."""
import pytest

import dxf_compare
import make_dxf_fixtures


@pytest.mark.parametrize("name", make_dxf_fixtures.ALL)
def test_round_trip_keeps_everything(name, dxf_fixtures, kxcad, tmp_path):
    source = dxf_fixtures[name]
    first = tmp_path / "first.dxf"
    r = kxcad(source, "-o", first)
    assert r.returncode == 0, r.stderr
    problems = dxf_compare.compare(str(source), str(first))
    assert not problems, "\n".join(problems[:20])

    second = tmp_path / "second.dxf"
    r = kxcad(first, "-o", second)
    assert r.returncode == 0, r.stderr
    assert second.read_bytes() == first.read_bytes(), "a second round trip changes the file"


def _drawing_text():
    import io

    import ezdxf
    doc = ezdxf.new("R2018")
    doc.modelspace().add_line((0, 0), (1, 1))
    stream = io.StringIO()
    doc.write(stream)
    return stream.getvalue()


def _broken_cases():
    good = _drawing_text()
    lines = good.split("\n")
    cut = "\n".join(lines[: len(lines) // 2]) + "\n"
    at = lines.index("AcDbLine")
    bad_number = lines[:]
    bad_number[at + 2] = "1.5.7"  # the x of the start point
    entities_end = good.index("ENDSEC", good.index("ENTITIES"))
    # A section cut off inside its last entity.
    never_ends = good[:entities_end].rsplit("\n", 8)[0] + "\n"
    return {
        "not DXF": ("This is a shopping list.\nMilk\n", "not a DXF file"),
        "truncated": (cut, "truncated"),
        "group code without value": (good[: good.index("$ACADVER") + len("$ACADVER\n")] + "  1\n", "no value"),
        "value that does not parse": ("\n".join(bad_number), "1.5.7"),
        "section cut inside an entity": (never_ends, "truncated"),
        # The root dictionary made its own owner.
        "owner loop": (good.replace("  0\nDICTIONARY\n  5\nA\n330\n0\n", "  0\nDICTIONARY\n  5\nA\n330\nA\n", 1),
                       "loop"),
    }


@pytest.mark.parametrize("case", list(_broken_cases()))
def test_broken_file_gets_one_message_and_no_output(case, kxcad, tmp_path):
    text, words = _broken_cases()[case]
    source = tmp_path / "broken.dxf"
    source.write_text(text)
    out = tmp_path / "out.dxf"
    r = kxcad(source, "-o", out)
    assert r.returncode == 1, r.stdout + r.stderr
    message = [line for line in r.stderr.splitlines() if "broken.dxf" in line]
    assert message, r.stderr
    assert "line " in message[0] and words in message[0], message[0]
    assert not out.exists()
    assert [p.name for p in tmp_path.iterdir() if p.name != "settings"] == ["broken.dxf"]
