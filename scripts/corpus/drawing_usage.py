"""Which named items of a drawing are in use, worked out with ezdxf alone.

An item is in use when something that is itself in use refers to it: the entities of the layouts
are in use; a block is in use when an entity in use inserts it (INSERT, the geometry block of a
DIMENSION, a block handle of any entity, the arrow blocks of a dimension style, the definition a
dynamic block's anonymous copy comes from), and then its entities are in use too. The entities in
use bring in their layers, linetypes, text styles, dimension styles, multiline and multileader
styles; the layers, dimension styles and linetypes in use bring in theirs. The current items of the
header and the standard entries that every drawing keeps count as in use as well. Groups are in use
while a member entity is in use."""
import collections

from drawing_content import unescaped

KINDS = ("blocks", "layers", "linetypes", "styles", "dimstyles", "mline_styles", "mleader_styles", "groups")
LAYOUT_BLOCK_PREFIXES = ("*model_space", "*paper_space")
STANDARD = {
    "layers": {"0"},
    "linetypes": {"bylayer", "byblock", "continuous"},
    "styles": {"standard"},
    "dimstyles": {"standard"},
    "mline_styles": {"standard"},
    "mleader_styles": {"standard"},
}
# header variable -> kind of the item it names
CURRENT = {
    "$CLAYER": "layers", "$CELTYPE": "linetypes", "$TEXTSTYLE": "styles", "$DIMSTYLE": "dimstyles",
    "$DIMTXSTY": "styles", "$CMLSTYLE": "mline_styles", "$CMLEADERSTYLE": "mleader_styles",
    "$DIMBLK": "blocks", "$DIMBLK1": "blocks", "$DIMBLK2": "blocks", "$DIMLDRBLK": "blocks",
}
TABLE_OF_TYPE = {"LAYER": "layers", "LTYPE": "linetypes", "STYLE": "styles", "DIMSTYLE": "dimstyles",
                 "MLINESTYLE": "mline_styles", "MLEADERSTYLE": "mleader_styles"}
DIMSTYLE_NAMES = {"dimtxsty": "styles", "dimblk": "blocks", "dimblk1": "blocks", "dimblk2": "blocks",
                  "dimldrblk": "blocks", "dimltype": "linetypes", "dimltex1": "linetypes", "dimltex2": "linetypes"}


def present(doc):
    """kind -> folded names of the items the drawing holds."""
    raw = {
        "blocks": {b.name.casefold() for b in doc.blocks},
        "layers": {e.dxf.name.casefold() for e in doc.layers},
        "linetypes": {e.dxf.name.casefold() for e in doc.linetypes},
        "styles": {e.dxf.name.casefold() for e in doc.styles if e.dxf.get("name")},
        "dimstyles": {e.dxf.name.casefold() for e in doc.dimstyles},
        "mline_styles": {n.casefold() for n, _ in _named_objects(doc.mline_styles)},
        "mleader_styles": {n.casefold() for n, _ in _named_objects(doc.mleader_styles)},
        "groups": {n.casefold() for n, _ in _named_objects(doc.groups)},
    }
    return {kind: {unescaped(n) for n in names} for kind, names in raw.items()}


def _named_objects(collection):
    try:
        return [(name, obj) for name, obj in collection]
    except Exception:
        return []


class _Attribs:
    """An entity's attributes, None for those its type does not have."""

    def __init__(self, entity):
        self._attribs = entity.dxf.all_existing_dxf_attribs()

    def get(self, key):
        return self._attribs.get(key)


class _Usage:
    def __init__(self, doc, purgeable_geometry_uses=True):
        self.doc = doc
        # The purge erases zero-length geometry and empty texts before the named objects, in every
        # block: what only they use goes with them.
        self.purgeable_geometry_uses = purgeable_geometry_uses
        self.used = collections.defaultdict(set)
        self.why = {}
        self.db = doc.entitydb
        self.block_queue = []

    def mark(self, kind, name, why):
        if not isinstance(name, str) or not name:
            return
        key = unescaped(name).casefold()
        if key not in self.used[kind]:
            self.used[kind].add(key)
            self.why[(kind, key)] = why
            if kind == "blocks":
                self.block_queue.append(key)
            elif kind == "layers":
                layer = self.doc.layers.get(name) if name in self.doc.layers else None
                if layer is not None:
                    self.mark("linetypes", layer.dxf.get("linetype"), "linetype of layer %r" % name)
            elif kind == "dimstyles":
                self._dimstyle(name)
            elif kind == "linetypes":
                self._linetype(name)

    def mark_handle(self, handle, why):
        """An item referred to by handle: a block record or a table entry."""
        obj = self.db.get(handle) if isinstance(handle, str) else None
        if obj is None or not obj.is_alive:
            return
        t = obj.dxftype()
        if t == "BLOCK_RECORD":
            self.mark("blocks", obj.dxf.get("name"), why)
            self._dynamic_origin(obj, why)
        elif t in TABLE_OF_TYPE:
            name = obj.dxf.get("name")
            if name is None and t in ("MLINESTYLE", "MLEADERSTYLE"):
                name = self._object_name(t, obj)
            self.mark(TABLE_OF_TYPE[t], name, why)

    def _object_name(self, t, obj):
        collection = self.doc.mline_styles if t == "MLINESTYLE" else self.doc.mleader_styles
        for name, o in _named_objects(collection):
            if o is obj:
                return name
        return None

    def _dimstyle(self, name):
        style = self.doc.dimstyles.get(name) if name in self.doc.dimstyles else None
        if style is None:
            return
        for attrib, kind in DIMSTYLE_NAMES.items():
            self.mark(kind, style.dxf.get(attrib), "%s of dimension style %r" % (attrib, name))
        for key, value in style.dxf.all_existing_dxf_attribs().items():
            if key.endswith("_handle") and key != "owner":
                self.mark_handle(value, "%s of dimension style %r" % (key, name))

    def _linetype(self, name):
        lt = self.doc.linetypes.get(name) if name in self.doc.linetypes else None
        tags = getattr(getattr(lt, "pattern_tags", None), "tags", None)
        for tag in tags or []:
            if tag[0] == 340:
                self.mark_handle(tag[1], "shape or text of linetype %r" % name)

    def _dynamic_origin(self, record, why):
        # The anonymous copy of a dynamic block names the definition it comes from.
        try:
            tags = record.get_xdata("AcDbBlockRepBTag")
        except Exception:
            return
        for tag in tags:
            if tag[0] == 1005:
                self.mark_handle(tag[1], "definition of dynamic block copy %r" % record.dxf.get("name"))

    def entity(self, e, where):
        if not self.purgeable_geometry_uses and (_zero_length(e) or _empty_text(e)):
            return
        t = e.dxftype()
        why = "%s in %s" % (t, where)
        dxf = _Attribs(e)
        self.mark("layers", dxf.get("layer"), why)
        self.mark("linetypes", dxf.get("linetype"), why)
        if t in ("TEXT", "MTEXT", "ATTRIB", "ATTDEF"):
            self.mark("styles", dxf.get("style"), why)
        if t == "INSERT":
            self.mark("blocks", dxf.get("name"), why)
            for a in getattr(e, "attribs", []):
                self.entity(a, where)
        if t == "POLYLINE":
            for v in getattr(e, "vertices", []):
                self.entity(v, where)
        if "DIMENSION" in t or t in ("LEADER", "TOLERANCE"):
            self.mark("dimstyles", dxf.get("dimstyle"), why)
            self.mark("blocks", dxf.get("geometry"), why)
        if t == "MLINE":
            self.mark("mline_styles", dxf.get("style_name"), why)
        for key, value in e.dxf.all_existing_dxf_attribs().items():
            if key.endswith("_handle") and key != "owner":
                self.mark_handle(value, why)
        if t == "MULTILEADER" or t == "MLEADER":
            ctx = getattr(e, "context", None)
            block = getattr(ctx, "block", None)
            if block is not None:
                self.mark_handle(getattr(block, "block_record_handle", None), why)

    def run(self):
        for layout in self.doc.layouts:
            self.mark("blocks", layout.block_record.dxf.get("name"), "layout %r" % layout.name)
        for b in self.doc.blocks:
            if b.name.casefold().startswith(LAYOUT_BLOCK_PREFIXES):
                self.mark("blocks", b.name, "layout block")
        for kind, names in STANDARD.items():
            for n in names:
                self.mark(kind, n, "standard entry")
        for var, kind in CURRENT.items():
            try:
                value = self.doc.header.get(var)
            except Exception:
                value = None
            self.mark(kind, value, "current (%s)" % var)
        alive = set()
        while self.block_queue:
            name = self.block_queue.pop()
            block = self.doc.blocks.get(name)
            if block is None:
                continue
            self.entity(block.block, "block %r" % block.name)
            for e in block:
                alive.add(e.dxf.handle)
                self.entity(e, "block %r" % block.name)
        for name, group in _named_objects(self.doc.groups):
            try:
                members = [e.dxf.handle for e in group if e.is_alive]
            except Exception:
                members = []
            if any(h in alive for h in members):
                self.mark("groups", name, "group with a member in use")
        return self


def used(doc, purgeable_geometry_uses=True):
    """(kind -> folded names in use, (kind, name) -> why) of an ezdxf document; without the uses of
    zero-length geometry and empty texts when `purgeable_geometry_uses` is false."""
    usage = _Usage(doc, purgeable_geometry_uses).run()
    return usage.used, usage.why


def purge_violations(original, saved, purged):
    """Items in use in the original drawing that the purge removed: a list of (cause, detail).

    Items the plain save already lost are left to the save comparison; items the purged drawing
    itself still refers to must be there too."""
    in_use, why = used(original, purgeable_geometry_uses=False)
    kept_by_save = present(saved)
    after = present(purged)
    problems = []
    for kind in KINDS:
        for name in sorted(in_use.get(kind, ())):
            if name in kept_by_save[kind] and name not in after[kind]:
                problems.append(("used %s purged" % kind, "%s %r purged, used by %s" % (kind, name, why[(kind, name)])))
    still, why_still = used(purged)
    for kind in KINDS:
        for name in sorted(still.get(kind, ())):
            if name not in after[kind] and name in kept_by_save[kind]:
                detail = "%s %r missing, still used by %s" % (kind, name, why_still[(kind, name)])
                if not any(d == detail for _, d in problems):
                    problems.append(("dangling %s" % kind, detail))
    appids_before = {e.dxf.name.casefold() for e in saved.appids}
    appids_after = {e.dxf.name.casefold() for e in purged.appids}
    for name in sorted(appids_before - appids_after):
        problems.append(("appid purged", "registered application %r purged by the 'all' choice" % name))
    return problems


def _zero_length(e):
    t = e.dxftype()
    try:
        if t == "LINE":
            return e.dxf.start.isclose(e.dxf.end)
        if t in ("ARC", "CIRCLE"):
            return e.dxf.radius <= 1e-10
        if t == "LWPOLYLINE":
            pts = [p[:2] for p in e.get_points()]
            return all(p == pts[0] for p in pts)
        if t == "POLYLINE":
            pts = [v.dxf.location for v in e.vertices]
            return all(p.isclose(pts[0]) for p in pts)
        if t == "SPLINE":
            pts = list(e.control_points) or list(e.fit_points)
            return all(p.isclose(pts[0]) for p in pts)
    except Exception:
        return False
    return False


def _empty_text(e):
    t = e.dxftype()
    if t == "TEXT":
        return not e.dxf.get("text", "").strip()
    if t == "MTEXT":
        return not e.text.strip()
    return False


def lost_entities(saved, purged, signature):
    """Entities of the layouts that the purge removed although they are neither zero-length nor empty text."""
    problems = []
    for layout in saved.layouts:
        name = layout.block_record.dxf.get("name", "").casefold()
        target = next((lay for lay in purged.layouts if lay.block_record.dxf.get("name", "").casefold() == name), None)
        remaining = collections.Counter(signature(e) for e in target) if target is not None else collections.Counter()
        for e in layout:
            sig = signature(e)
            if remaining[sig] > 0:
                remaining[sig] -= 1
            elif not _zero_length(e) and not _empty_text(e):
                problems.append(("entity lost by purge", "%s in layout %r removed by the purge" % (e.dxftype(), layout.name)))
    return problems


def lost_items(saved, after):
    """Named items of the saved drawing that a command which should not purge removed."""
    before, now = present(saved), present(after)
    return [("lost %s" % kind, "%s %r removed" % (kind, name))
            for kind in KINDS for name in sorted(before[kind] - now[kind])]
