"""Which program wrote a DXF drawing, and in which DXF version: read from the file's own text.

The guess looks at the 999 comments first, then at the header and at names that one program
alone leaves in its drawings. Drawings of the DWG-based programs that leave no such name are
"DWG-based CAD (unattributed)"."""
import re

VERSIONS = {
    "AC1002": "R2.5", "AC1003": "R2.6", "AC1004": "R9", "AC1006": "R10", "AC1009": "R12",
    "AC1012": "R13", "AC1014": "R14", "AC1015": "R2000", "AC1018": "R2004", "AC1021": "R2007",
    "AC1024": "R2010", "AC1027": "R2013", "AC1032": "R2018",
}
BINARY_SENTINEL = b"AutoCAD Binary DXF"

# (lower-case text in a 999 comment, writer)
COMMENT_WRITERS = [
    ("dxfrw", "libdxfrw"), ("librecad", "libdxfrw"), ("dxflib", "dxflib"), ("ezdxf", "ezdxf"),
    ("netdxf", "netDxf"), ("inkscape", "Inkscape"), ("openscad", "OpenSCAD"), ("freecad", "FreeCAD"),
    ("kicad", "KiCad"), ("solvespace", "SolveSpace"), ("cadman", "CADMAN-SDI"),
]
# (regular expression over the text, writer), in order
MARKER_WRITERS = [
    (r"EZDXF_META|CREATED_BY_EZDXF", "ezdxf"),
    (r"\$LASTSAVEDBY\s*\r?\n\s*1\s*\r?\n\s*ezdxf\s*\r?\n", "ezdxf"),
    (r"\bNETDXF\b", "netDxf"),
    (r"\bKOMPAS\b", "KOMPAS-3D"),
    (r"QCAD_OBJECTS|QCADDimStyle", "QCAD (ODA libraries)"),
    (r"(?i)bricscad", "BricsCAD"),
    (r"IxMilia", "IxMilia.Dxf"),
    (r"(?i)\bteigha\b|Open Design Alliance", "ODA/Teigha"),
    (r"(?i)fusion ?360", "Fusion 360"),
    # Inkscape's R14 export starts its header with exactly these three variables.
    (r"\$ACADVER\s*\r?\n\s*1\s*\r?\n\s*AC1014\s*\r?\n\s*9\s*\r?\n\$HANDSEED\s*\r?\n\s*5\s*\r?\n\s*FFFF\s*\r?\n"
     r"\s*9\s*\r?\n\$MEASUREMENT\s*\r?\n\s*70\s*\r?\n\s*\d+\s*\r?\n\s*0\s*\r?\nENDSEC", "Inkscape"),
]


def version_of(data):
    """The DXF version name (R12, R2000, ...) of the drawing's bytes."""
    if data.startswith(BINARY_SENTINEL):
        m = re.search(rb"\$ACADVER\x00(?:\x01\x00|\x01)(AC\d{4})", data[:2000]) or re.search(rb"(AC10\d\d)", data[:2000])
    else:
        m = re.search(rb"\$ACADVER\s*\r?\n\s*1\s*\r?\n\s*(AC\d{4})", data[:4000])
    if not m:
        return "R12 or older (no $ACADVER)"
    code = m.group(1).decode("ascii")
    return VERSIONS.get(code, code)


def writer_of(data):
    """The program that most likely wrote the drawing's bytes."""
    text = data.decode("latin-1")
    comments = re.findall(r"(?m)^\s*999\s*\r?\n([^\r\n]*)", text[:8000])
    joined = " ".join(comments).lower()
    for needle, writer in COMMENT_WRITERS:
        if needle in joined:
            return writer
    for pattern, writer in MARKER_WRITERS:
        if re.search(pattern, text):
            return writer
    if comments:
        return "999: " + comments[0].strip()[:32]
    if "$ACADMAINTVER" in text or "AcDbDictionaryWithDefault" in text:
        return "DWG-based CAD (unattributed)"
    if "$ACADVER" in text:
        return "unattributed (header)"
    return "unattributed (no header)"


def describe(path):
    """(writer, version, 'ascii' or 'binary') of the drawing at path."""
    with open(path, "rb") as f:
        data = f.read()
    return writer_of(data), version_of(data), "binary" if data.startswith(BINARY_SENTINEL) else "ascii"
