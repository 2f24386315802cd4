"""What a drawing holds, as ezdxf reads it, in a form two readings of one drawing can be compared in.

Handles are left out (a drawing without handles gets new ones at every reading), names of table
entries compare without regard to case, and attributes at their default value count as absent,
so a writer that omits a default writes the same drawing."""
import collections
import math
import re
import tempfile
from pathlib import Path

import ezdxf
from ezdxf.sections.headervars import HEADER_VAR_MAP

# Header variables a save is expected to renew.
RENEWED_ON_SAVE = {
    "$HANDSEED", "$TDUPDATE", "$TDUUPDATE", "$TDINDWG", "$TDUSRTIMER", "$LASTSAVEDBY",
    "$ACADMAINTVER", "$VERSIONGUID", "$DWGCODEPAGE", "$REQUIREDVERSIONS",
}
# Header variables that hold a handle: they compare by the name of what they point to.
HANDLE_VARS = {"$CMATERIAL", "$INTERFEREOBJVS", "$INTERFEREVPVS", "$DRAGVS"}
# Attributes whose absence ezdxf reads as no value although the format gives them one.
IMPLICIT_DEFAULTS = {("MTEXT", "width"): 0.0, ("DIMSTYLE", "dimtxsty"): "standard"}
# Transparency 0 is "by layer", as is no transparency at all.
ANY_TYPE_DEFAULTS = {"transparency": 0}
# The alignment point of a text only counts when the text is not aligned at its insertion point.
ALIGNED_TEXT_TYPES = {"TEXT", "ATTRIB", "ATTDEF"}
_UNICODE_ESCAPE = re.compile(r"\\[Uu]\+([0-9A-Fa-f]{4})")
# Attributes that hold handles, or that ezdxf derives from what follows the entity.
HANDLE_ATTRIBS = {"handle", "owner", "reactors", "layout", "attribs_follow"}
# Attributes that name a table entry.
NAME_ATTRIBS = {"layer", "linetype", "style", "dimstyle", "name", "dimtxsty", "dimblk", "dimblk1", "dimblk2",
                "dimldrblk", "dimltype", "dimltex1", "dimltex2", "geometry", "style_name"}
TEXT_TYPES = {"TEXT", "MTEXT", "ATTRIB", "ATTDEF"}
TABLES = ("layers", "linetypes", "styles", "dimstyles", "ucs", "views", "viewports", "appids", "block_records")


def _number(v):
    if isinstance(v, bool) or not isinstance(v, float):
        return v
    if math.isnan(v) or math.isinf(v):
        return repr(v)
    return float("%.9g" % v) + 0.0  # + 0.0 folds -0.0 into 0.0


def normal(value):
    """A value in a comparable, hashable form: floats to 9 digits, vectors and lists as tuples."""
    if isinstance(value, float):
        return _number(value)
    if isinstance(value, (tuple, list)) or hasattr(value, "__iter__") and not isinstance(value, (str, bytes, dict)):
        return tuple(normal(v) for v in value)
    return value


def unescaped(text):
    # A \U+XXXX escape stands for its character: both spellings are the same text.
    return _UNICODE_ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), text)


def _is_handle_attrib(key):
    return key in HANDLE_ATTRIBS or key.endswith("_handle") or key.endswith("_id")


def attribs(entity):
    """The entity's DXF attributes without handles and without those at their default value."""
    defs = getattr(type(entity), "DXFATTRIBS", None)
    out = {}
    existing = entity.dxf.all_existing_dxf_attribs()
    t = entity.dxftype()
    for key, value in existing.items():
        if _is_handle_attrib(key) or (isinstance(value, str) and not value):
            continue  # an empty text says no more than an absent one
        if key == "align_point" and t in ALIGNED_TEXT_TYPES and not existing.get("halign") and not existing.get("valign"):
            continue
        if isinstance(value, str):
            value = unescaped(value)
        if isinstance(value, str) and key in NAME_ATTRIBS and not (key == "name" and entity.dxftype() in TEXT_TYPES):
            value = value.casefold()
        if defs is not None:
            d = defs.get(key)
            default = d.default if d is not None else None
            if default is None:
                default = IMPLICIT_DEFAULTS.get((t, key), ANY_TYPE_DEFAULTS.get(key))
            if isinstance(default, str) and isinstance(value, str) and key in NAME_ATTRIBS:
                default = default.casefold()
            if default is not None and normal(default) == normal(value):
                continue
        out[key] = normal(value)
    return out


def _safe(fn):
    try:
        return normal(fn())
    except Exception as exc:  # a reading ezdxf cannot make is itself part of the content
        return "unreadable: %s" % type(exc).__name__


def extras(entity):
    """Content beyond the plain attributes: vertices, control points, paths, texts of attributes."""
    t = entity.dxftype()
    if t == "LWPOLYLINE":
        return {"points": _safe(lambda: list(entity.get_points()))}
    if t == "POLYLINE":
        return {"vertices": _safe(lambda: [v.dxf.location for v in entity.vertices])}
    if t == "SPLINE":
        return {"control": _safe(lambda: list(entity.control_points)), "fit": _safe(lambda: list(entity.fit_points)),
                "knots": _safe(lambda: list(entity.knots)), "weights": _safe(lambda: list(entity.weights))}
    if t in ("HATCH", "MPOLYGON"):
        return {"paths": _safe(lambda: len(entity.paths)), "seeds": _safe(lambda: list(entity.seeds))}
    if t == "MTEXT":
        return {"text": _safe(lambda: unescaped(entity.text))}
    if t in ("MLINE", "LEADER"):
        return {"vertices": _safe(lambda: [v.location for v in entity.vertices] if t == "MLINE" else list(entity.vertices))}
    if t == "MESH":
        return {"vertices": _safe(lambda: list(entity.vertices)), "faces": _safe(lambda: [tuple(f) for f in entity.faces])}
    if t == "INSERT":
        return {"attribs": _safe(lambda: sorted((a.dxf.tag, a.dxf.text) for a in entity.attribs))}
    if t == "VIEWPORT":
        return {"frozen": _safe(lambda: sorted(n.casefold() for n in entity.frozen_layers))}
    return {}


def signature(entity):
    """A hashable picture of one entity, the same for every reading of an unchanged entity."""
    content = attribs(entity)
    content.update(extras(entity))
    return (entity.dxftype(), tuple(sorted(content.items(), key=lambda kv: kv[0])))


def _header(doc, written):
    out = {}
    for name in doc.header.varnames():
        if name in RENEWED_ON_SAVE or name not in written:
            continue  # what ezdxf made up for a variable the file lacks is no content of the file
        try:
            value = doc.header[name]
        except Exception:
            continue
        if name in HANDLE_VARS:
            target = doc.entitydb.get(value) if isinstance(value, str) else None
            value = (target.dxf.all_existing_dxf_attribs().get("name", target.dxftype()) if target is not None
                     else "<no object %s>" % value)
        value = normal(value)
        if isinstance(value, str):
            value = value.casefold()
        definition = HEADER_VAR_MAP.get(name)
        if definition is not None and normal(definition.default) == value:
            continue
        out[name] = value
    return out


def _header_value(name):
    definition = HEADER_VAR_MAP.get(name)
    value = normal(definition.default) if definition is not None else None
    return value.casefold() if isinstance(value, str) else value


def written_header_names(path):
    """The names of the header variables the file itself holds."""
    with open(path, "rb") as f:
        data = f.read()
    end = data.find(b"ENDSEC")
    return {m.decode("latin-1") for m in re.findall(rb"\$[A-Z0-9_]+", data[: end if end > 0 else len(data)])}


def snapshot(doc, path):
    """Everything the comparison looks at, read from an ezdxf document and the file it was read from."""
    tables = {}
    for table in TABLES:
        entries = collections.Counter()
        for entry in getattr(doc, table, None) or []:
            entries[(unescaped(entry.dxf.get("name", "")).casefold(), signature(entry))] += 1
        tables[table] = entries
    blocks = {}
    for block in doc.blocks:
        blocks[unescaped(block.name).casefold()] = collections.Counter(signature(e) for e in block)
    objects = collections.Counter(o.dxftype() for o in doc.objects if o.is_alive)
    written = written_header_names(path)
    return {"version": doc.dxfversion, "header": _header(doc, written), "written": written,
            "tables": tables, "blocks": blocks, "objects": objects}


def _first_difference(a, b):
    """The first attribute in which two signatures of one type differ."""
    da, db = dict(a[1]), dict(b[1])
    for key in sorted(set(da) | set(db)):
        if da.get(key) != db.get(key):
            return key, da.get(key, "<absent>"), db.get(key, "<absent>")
    return None, None, None


def _short(value, limit=60):
    text = repr(value)
    return text if len(text) <= limit else text[:limit] + "..."


def _diff_counters(where, before, after, problems):
    missing = before - after
    extra = after - before
    extra_by_type = collections.defaultdict(list)
    for sig in extra.elements():
        extra_by_type[sig[0]].append(sig)
    for sig in missing.elements():
        candidates = extra_by_type.get(sig[0])
        if candidates:
            other = candidates.pop(0)
            key, was, now = _first_difference(sig, other)
            problems.append(("changed %s %s" % (sig[0], key), "%s: %s %s %s -> %s" % (where, sig[0], key, _short(was), _short(now))))
        else:
            problems.append(("lost %s" % sig[0], "%s: %s lost" % (where, sig[0])))
    for kind, sigs in extra_by_type.items():
        for _ in sigs:
            problems.append(("new %s" % kind, "%s: new %s" % (where, kind)))


def compare(before, after):
    """What changed from one snapshot to the other: a list of (cause, detail) pairs."""
    problems = []
    if before["version"] != after["version"]:
        problems.append(("version changed", "DXF version %s became %s" % (before["version"], after["version"])))
    hb, ha = before["header"], after["header"]
    for name in sorted(set(hb) | (set(ha) & before["written"])):
        was = hb.get(name, _header_value(name))
        now = ha.get(name, _header_value(name))
        if was != now:
            problems.append(("header %s" % name, "header %s: %s -> %s" % (name, _short(was), _short(now))))
    for table in TABLES:
        tb, ta = before["tables"][table], after["tables"][table]
        names_b = {n for n, _ in tb}
        names_a = {n for n, _ in ta}
        for n in sorted(names_b - names_a):
            problems.append(("%s entry lost" % table, "%s %r lost" % (table, n)))
        for n in sorted(names_a - names_b):
            problems.append(("%s entry new" % table, "%s %r new" % (table, n)))
        for n in sorted(names_a & names_b):
            sb = collections.Counter({k[1]: v for k, v in tb.items() if k[0] == n})
            sa = collections.Counter({k[1]: v for k, v in ta.items() if k[0] == n})
            if sb != sa:
                sub = []
                _diff_counters("%s %r" % (table, n), sb, sa, sub)
                problems.extend(("%s entry %s" % (table, cause), detail) for cause, detail in sub[:1])
    bb, ba = before["blocks"], after["blocks"]
    for name in sorted(set(bb) - set(ba)):
        problems.append(("block lost", "block %r lost" % name))
    for name in sorted(set(ba) - set(bb)):
        problems.append(("block new", "block %r new" % name))
    for name in sorted(set(bb) & set(ba)):
        if bb[name] != ba[name]:
            _diff_counters("block %r" % name, bb[name], ba[name], problems)
    ob, oa = before["objects"], after["objects"]
    for kind in sorted(set(ob) | set(oa)):
        if ob.get(kind, 0) != oa.get(kind, 0):
            problems.append(("objects %s count" % kind, "objects %s: %d -> %d" % (kind, ob.get(kind, 0), oa.get(kind, 0))))
    return problems


# Group codes of reals, where some writers put a decimal comma.
_REAL_CODES = set(range(10, 60)) | set(range(110, 150)) | set(range(210, 240)) | set(range(460, 470)) \
    | set(range(1010, 1060))
_DECIMAL_COMMA = re.compile(rb"^\s*-?\d+,\d+\s*$")


def _mended(data):
    """The text of an ASCII drawing with what ezdxf misreads put right, or None when there is nothing
    to mend. ezdxf's recover cuts a decimal comma off ("2,5" is read as 2.0) and reads entities
    outside any section (a drawing fragment) as no drawing at all; both lose what the file holds."""
    if data.startswith(b"AutoCAD Binary DXF"):
        return None
    newline = b"\r\n" if b"\r\n" in data[:200] else b"\n"
    lines = data.split(newline)
    changed = False
    for k in range(0, len(lines) - 1, 2):
        code = lines[k].strip()
        if code.isdigit() and int(code) in _REAL_CODES and _DECIMAL_COMMA.match(lines[k + 1]):
            lines[k + 1] = lines[k + 1].replace(b",", b".")
            changed = True
    records = [lines[k + 1].strip() for k in range(0, len(lines) - 1, 2) if lines[k].strip() == b"0"]
    if records and b"SECTION" not in records and records[0] not in (b"EOF", b"ENDSEC"):
        body = newline.join(lines).rstrip(newline)
        if not body.endswith(newline.join([b"  0", b"EOF"])) and not body.endswith(b"EOF"):
            body += newline + newline.join([b"  0", b"ENDSEC", b"  0", b"EOF"])
        head = newline.join([b"  0", b"SECTION", b"  2", b"ENTITIES"]) + newline
        return head + body + newline
    return newline.join(lines) if changed else None


def read(path):
    """(document, how it was read) with ezdxf: plainly ("read"); else, when the file holds what ezdxf
    misreads, plainly from a mended copy ("mended"); else through its recover module ("recovered",
    which also audits the drawing); None when none can."""
    try:
        return ezdxf.readfile(str(path)), "read"
    except Exception:
        pass
    mended = _mended(Path(path).read_bytes())
    if mended is not None:
        with tempfile.TemporaryDirectory(prefix="kxmended-") as tmp:
            copy = Path(tmp) / "mended.dxf"
            copy.write_bytes(mended)
            try:
                return ezdxf.readfile(str(copy)), "mended"
            except Exception:
                pass
    try:
        from ezdxf import recover
        doc, _ = recover.readfile(str(path))
        return doc, "recovered"
    except Exception:
        return None, "unreadable"


def audit_errors(doc):
    """The number of errors ezdxf's auditor finds (it fixes what it can on the way)."""
    try:
        return len(doc.audit().errors)
    except Exception:
        return 10 ** 6
