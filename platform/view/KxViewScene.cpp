/*
 * Turns the entities of a layout into strokes on a painter and counts what was drawn, hidden or
 * left out. drawLayout picks a mark for each top-level entity and passes it to drawTop, which goes
 * through drawEntity: resolve the style against the context, place the painter, choose a drawer by
 * kind. Block references, dimensions and viewports build a new context and come back to drawEntity
 * for their contents, so placement, layer, ByBlock values and mark flow inwards by copy. Layers
 * and linetype patterns are cached for the life of the scene, so later changes to them in the
 * database do not show.
 */
#include "view/KxViewScene.h"

#include <algorithm>
#include <cmath>

#include "db/KxDbEntities.h"
#include "db/KxDbRawObject.h"

namespace {
// Depth starts at 0 and drawBlock refuses at 64, so at most 64 blocks nest inside each other.
constexpr int kMaxBlockDepth = 64;

const KxViewRgb kRemovedColor{0.86, 0.08, 0.08};
const KxViewRgb kChangedColor{0.05, 0.35, 0.95};
const KxViewRgb kHighlightColor{1.0, 0.55, 0.0};

// A true colour wins over the index whenever it is not negative: 0 is black, and only a negative
// value such as -1 means there is none.
KxViewRgb colorOf(int index, int32_t trueColor) {
    return trueColor >= 0 ? kxviewTrueColor(trueColor) : kxviewIndexColor(index);
}

// The common properties an entity kept as tags carries in its tags: colour (62), true colour (420),
// lineweight (370), linetype scale (48) and visibility (60), read from its entity section.
struct RawCommon {
    // These defaults stand for groups that the tags leave out, so an entity without a colour or
    // lineweight group is ByLayer.
    int color = KxDb::kColorByLayer;
    int32_t trueColor = -1;
    int lineWeight = KxDb::kLnWtByLayer;
    double ltScale = 1;
    bool invisible = false;
};
// Keeps state across the tags: values count until the first subclass marker other than AcDbEntity,
// because later sections may use the same group codes for other things.
RawCommon rawCommon(const KxDbRawTags& tags) {
    RawCommon c;
    int markers = 0;
    tags.forEachTag([&](int code, KxDbRawTags::Kind, int64_t i, double d, std::string_view s, KxDbObjectId,
                        KxDbNameTable) {
        if (code == 100) {
            // The entity section is the first; a later marker opens the kind's own data.
            if (s != "AcDbEntity") ++markers;
            return;
        }
        if (markers > 0) return;
        if (code == 62) c.color = static_cast<int>(i);
        // Keeping the low 24 bits also keeps the value from being negative, which resolveStyle
        // would read as no true colour.
        if (code == 420) c.trueColor = static_cast<int32_t>(i & 0xFFFFFF);
        if (code == 370) c.lineWeight = static_cast<int>(i);
        if (code == 48 && d > 0) c.ltScale = d;
        if (code == 60) c.invisible = i != 0;
    });
    return c;
}

// A lineweight (hundredths of a millimetre) in pixels: 0.25 mm, the usual default, is one pixel.
double lineWeightPixels(int lw) {
    // Examples: 50 gives 2 pixels, 25 gives 1, and 13 gives 0.52, which is raised to 1 so that
    // thin lines do not fade away.
    return std::max(1.0, lw * 0.04);
}
}  // namespace

// The plain colours of the marks. For dimmed entities pen() does not use the grey from here but
// fades the entity's own colour.
KxViewRgb kxviewMarkColor(KxViewMark mark) {
    switch (mark) {
        case KxViewMark::kRemoved:
            return kRemovedColor;
        case KxViewMark::kChanged:
            return kChangedColor;
        case KxViewMark::kHighlight:
        case KxViewMark::kRollover:
            return kHighlightColor;
        case KxViewMark::kDimmed:
            return kxviewFade(kxviewIndexColor(7), 0.25);
        default:
            return kxviewIndexColor(7);
    }
}

namespace kxview {
// Starts from a single zero offset and returns that for anything that is not a usable array, so a
// caller draws the reference at least once.
std::vector<KxGeVector3d> arrayOffsets(const KxDbEntity* e) {
    std::vector<KxGeVector3d> out{KxGeVector3d()};
    const KxDbBlockReference* ref = KxDbBlockReference::cast(e);
    if (!ref || !e->database()) return out;
    // The array's counts and spacings have no accessors: they are read as the entity's groups.
    const KxViewGroups g = KxViewGroups::of(e);
    const int64_t columns = g.integer(70, 1), rows = g.integer(71, 1);
    if (columns <= 1 && rows <= 1) return out;
    // With one count above 1, a zero or negative other count, or more than 10000 copies, falls
    // back to the single copy rather than to none.
    if (columns < 1 || rows < 1 || columns * rows > 10000) return out;
    const double dx = g.real(44, 0), dy = g.real(45, 0);
    if (!std::isfinite(dx) || !std::isfinite(dy)) return out;
    // The spacings are measured along the reference's own axes, so they are turned by its rotation
    // and then taken from its plane to the world.
    const KxGeMatrix3d turn = KxGeMatrix3d::planeToWorld(ref->normal()) *
                              KxGeMatrix3d::rotation(ref->rotation(), KxGeVector3d(0, 0, 1));
    const KxGeVector3d col = turn.transform(KxGeVector3d(dx, 0, 0)),
                       row = turn.transform(KxGeVector3d(0, dy, 0));
    // The loop makes the zero offset itself at row 0, column 0; without the clear the first copy
    // would be drawn twice. Unturned, 3 columns 10 apart and 2 rows 5 apart give (0,0), (10,0),
    // (20,0), (0,5), (10,5), (20,5).
    out.clear();
    for (int64_t r = 0; r < rows; ++r)
        for (int64_t c = 0; c < columns; ++c)
            out.push_back(col * static_cast<double>(c) + row * static_cast<double>(r));
    return out;
}

// Besides being the key of the notDrawn counts, the name selects the drawer in drawKind, so it has
// to be the DXF name wherever the class has one.
std::string dxfNameOf(const KxDbEntity* e) {
    if (const KxDbRawTags* raw = kxdbRawTags(e)) return raw->dxfName();
    const KxRxClass* cls = e->isA();
    if (!cls) return "?";
    return (cls->dxfName().empty() ? cls->name() : cls->dxfName()).toUtf8();
}
}  // namespace kxview

// Without a database the linetype scale stays 1 and the special ids stay null. The painter and the
// result are kept by reference and must outlive the scene.
KxViewScene::KxViewScene(KxDbDatabase* db, KxViewPainter& painter, KxViewResult& result)
    : m_db(db), m_painter(painter), m_result(result) {
    if (!db) return;
    if (const KxDbDxfTags* lt = db->headerVar(L"$LTSCALE"))
        for (const KxDbDxfTag& t : *lt)
            if (t.isDouble() && t.asDouble() > 0) m_ltscale = t.asDouble();
    m_layerZero = db->layerZero();
    m_byLayerLinetype = db->byLayerLinetype();
    m_byBlockLinetype = db->byBlockLinetype();
    m_continuous = db->continuousLinetype();
}

// Looks a layer up once and remembers it, also when its record cannot be opened: such a layer
// counts as visible with lineweight 25. The returned reference stays good while the map grows,
// since unordered_map does not move its elements.
const KxViewScene::LayerInfo& KxViewScene::layer(KxDbObjectId id) {
    auto it = m_layers.find(id);
    if (it != m_layers.end()) return it->second;
    LayerInfo info;
    KxDbObjectPointer<KxDbLayerTableRecord> rec(id, KxDb::kForRead);
    if (rec) {
        info.valid = true;
        info.hidden = rec->isOff() || rec->isFrozen();
        info.color = colorOf(rec->colorIndex(), rec->trueColor());
        info.linetype = rec->linetypeObjectId();
        info.lineWeight = rec->lineWeight() >= 0 ? rec->lineWeight() : 25;
    }
    return m_layers.emplace(id, info).first->second;
}

// Returns the signed lengths in drawing units: positive for a dash, zero for a dot, negative for a
// gap. An empty result means continuous and is cached too, so a record that does not open is not
// tried again.
const std::vector<double>& KxViewScene::linetypePattern(KxDbObjectId id) {
    auto it = m_linetypes.find(id);
    if (it != m_linetypes.end()) return it->second;
    std::vector<double> pattern;
    KxDbObjectPointer<KxDbLinetypeTableRecord> rec(id, KxDb::kForRead);
    if (rec)
        for (const KxDbDxfTag& t : rec->dashTags())
            if (t.code == 49) pattern.push_back(t.isDouble() ? t.asDouble() : static_cast<double>(t.asInt()));
    // A pattern of nothing but gaps or of no length draws as a continuous line.
    bool anyDash = false;
    double length = 0;
    // Examples: -2, -1 has no dash and a lone 0 has no length, so both end up empty.
    for (double d : pattern) {
        anyDash = anyDash || d >= 0;
        length += std::fabs(d);
    }
    if (!anyDash || length <= 0) pattern.clear();
    return m_linetypes.emplace(id, std::move(pattern)).first->second;
}

// Works out what ByLayer and ByBlock mean for an entity in its context. False means it is not to
// be shown, and the style is then only partly filled and must not be used.
bool KxViewScene::resolveStyle(const KxDbEntity* e, const KxViewContext& ctx, KxViewStyle& style) {
    RawCommon common;
    if (const KxDbRawTags* raw = kxdbRawTags(e)) {
        common = rawCommon(*raw);
    } else {
        common.color = e->colorIndex();
        common.trueColor = e->trueColor();
        common.lineWeight = e->lineWeight();
        common.ltScale = e->linetypeScale();
        common.invisible = e->visibility() == KxDb::kInvisible;
    }
    if (common.invisible) return false;
    // Layer and linetype are asked of the entity itself for both kinds; only the properties above
    // come from the tags.
    KxDbObjectId own = e->layerId();
    // The context holds a layer that is already resolved, so nesting works through: an entity on
    // "0" in a block inserted on "0" inside a block inserted on layer A ends up on A.
    style.layer = (own == m_layerZero && !ctx.insertLayer.isNull()) ? ctx.insertLayer : own;
    const LayerInfo& li = layer(style.layer);
    if (li.hidden) return false;
    // The viewport's frozen list is checked against the effective layer, so entities on "0" vanish
    // with the layer of their insert.
    if (ctx.viewportFrozen && std::find(ctx.viewportFrozen->begin(), ctx.viewportFrozen->end(),
                                        style.layer) != ctx.viewportFrozen->end())
        return false;
    const int index = common.color;
    if (common.trueColor >= 0)
        style.color = kxviewTrueColor(common.trueColor);
    else if (index == KxDb::kColorByBlock)
        style.color = ctx.byBlockColor;
    else if (index == KxDb::kColorByLayer || index < 0)
        style.color = li.color;
    else
        style.color = kxviewIndexColor(index);

    // The order matters: ByLayer is replaced first, so a layer whose own linetype is ByBlock still
    // passes on to the context in the next step. Continuous becomes null, which lets pen() skip
    // the pattern.
    KxDbObjectId lt = e->linetypeId();
    if (lt.isNull() || lt == m_byLayerLinetype) lt = li.linetype;
    if (lt == m_byBlockLinetype) lt = ctx.byBlockLinetype;
    style.linetype = (lt == m_continuous) ? KxDbObjectId() : lt;

    const int lw = common.lineWeight;
    // The two special values are tested before the general negative case, since any other negative
    // weight falls back to 25.
    style.lineWeight = lw == KxDb::kLnWtByLayer   ? li.lineWeight
                       : lw == KxDb::kLnWtByBlock ? ctx.byBlockLineWeight
                       : lw < 0                   ? 25
                                                  : lw;
    style.linetypeScale = common.ltScale > 0 ? common.ltScale : 1;
    return true;
}

// Builds the pen in two steps, first from the resolved style and then altered by the mark. It is
// const to its callers, yet a linetype met for the first time is added to the cache.
KxViewPen KxViewScene::pen(const KxViewStyle& style, const KxViewContext& ctx) const {
    KxViewPen p;
    p.color = style.color;
    p.width = lineWeightPixels(style.lineWeight);
    if (!style.linetype.isNull()) {
        auto it = m_linetypes.find(style.linetype);
        const std::vector<double>* pattern = it != m_linetypes.end() ? &it->second : nullptr;
        if (!pattern) pattern = &const_cast<KxViewScene*>(this)->linetypePattern(style.linetype);
        // Takes pattern lengths to pixels through the drawing's scale, the entity's scale and the
        // painter's. With a unit of 20, the pattern 0.5, -0.25 becomes a dash of 10 and a gap of
        // 5.
        const double unit = m_ltscale * style.linetypeScale * m_painter.scale();
        double total = 0;
        for (double d : *pattern) total += std::fabs(d) * unit;
        // Dashes finer than the pixels would only grey the line: draw it continuous.
        if (!pattern->empty() && total >= 4) {
            bool on = true;
            for (double d : *pattern) {
                const bool dash = d >= 0;
                // Dashes get at least one pixel so that dots, of length 0, still leave ink; gaps
                // keep their length.
                const double len = dash ? std::max(std::fabs(d) * unit, 1.0) : std::fabs(d) * unit;
                if (dash == on)
                    p.dashes.push_back(len);
                else if (!p.dashes.empty())
                    p.dashes.back() += len;
                else {
                    p.dashes.push_back(0);  // a pattern that opens with a gap
                    p.dashes.push_back(len);
                    // The flag stays on, as the gap is already placed and a dash is due next:
                    // lengths of -2 and 5 pixels give 0, 2, 5 and, after padding, 0, 2, 5, 0.
                    continue;
                }
                on = !on;
            }
            // Cairo repeats a dash list end to end, so with an odd count dashes and gaps would
            // trade places at every repeat. A closing gap of 0 keeps the count even.
            if (p.dashes.size() % 2) p.dashes.push_back(0);
        }
    }
    switch (ctx.mark) {
        case KxViewMark::kRemoved:
        case KxViewMark::kChanged:
            p.color = kxviewMarkColor(ctx.mark);
            p.width = std::max(p.width, 2.0);
            break;
        case KxViewMark::kDimmed:
            // Dimmed entities keep their own hue, width and dashes, so the picture stays readable
            // behind the marked ones.
            p.color = kxviewFade(style.color, 0.22);
            break;
        case KxViewMark::kHighlight:
        case KxViewMark::kRollover: {
            // A glow under the entity; the lighter one for objects under the cursor.
            const bool full = ctx.mark == KxViewMark::kHighlight;
            p.color = kHighlightColor;
            // A pen of 1 pixel becomes 7 wide for a full highlight and 5 for a rollover. Both are
            // see-through and without dashes, so the glow runs unbroken under a dashed line.
            p.alpha = full ? 0.6 : 0.35;
            p.width += full ? 6 : 4;
            p.dashes.clear();
            break;
        }
        default:
            break;
    }
    return p;
}

// A hidden entity returns true, because false is counted by the callers as a kind that cannot be
// drawn. The placement is set anew here since drawing a nested block leaves the painter with that
// of its last entity.
bool KxViewScene::drawEntity(const KxDbEntity* e, const KxViewContext& ctx) {
    KxViewStyle style;
    if (!resolveStyle(e, ctx, style)) return true;
    m_painter.setPlacement(ctx.placement);
    return drawKind(e, style, ctx);
}

// Tries the containers first, then the drawers that work on typed entities, and the DXF groups
// last, for kinds that none of them took.
bool KxViewScene::drawKind(const KxDbEntity* e, const KxViewStyle& style, const KxViewContext& ctx) {
    if (KxDbBlockReference::cast(e)) {
        drawBlockReference(e, style, ctx);
        return true;
    }
    if (const KxDbViewport* vp = KxDbViewport::cast(e)) {
        drawViewport(vp, style, ctx);
        return true;
    }
    if (const KxDbDimension* dim = KxDbDimension::cast(e)) {
        // A dimension is drawn only through its block of ready-made graphics; without one it is
        // reported as not drawn.
        if (dim->dimBlockId().isNull()) return false;
        KxViewContext inner = ctx;
        inner.insertLayer = style.layer;
        inner.byBlockColor = style.color;
        inner.byBlockLinetype = style.linetype;
        inner.byBlockLineWeight = style.lineWeight;
        // The placement is passed on unchanged, because the block's graphics already lie where the
        // dimension is.
        drawBlock(dim->dimBlockId(), inner);
        return true;
    }
    // These only give structure to the data and have no picture of their own; true keeps them out
    // of the notDrawn counts.
    if (KxDbBlockBegin::cast(e) || KxDbBlockEnd::cast(e) || KxDbSequenceEnd::cast(e) || KxDbVertex::cast(e))
        return true;
    if (kxview::drawCurve(*this, e, style, ctx)) return true;
    if (kxview::drawText(*this, e, style, ctx)) return true;
    const std::string name = kxview::dxfNameOf(e);
    const KxViewGroups groups = KxViewGroups::of(e);
    if (groups.empty()) return false;
    if (name == "HATCH") return kxview::drawHatch(*this, groups, style, ctx);
    return kxview::drawFromGroups(*this, name, groups, style, ctx);
}

// Expects a block reference, which drawKind has checked; the result of the cast is used without a
// test.
void KxViewScene::drawBlockReference(const KxDbEntity* e, const KxViewStyle& style,
                                     const KxViewContext& ctx) {
    const KxDbBlockReference* ref = KxDbBlockReference::cast(e);
    KxViewContext inner = ctx;
    inner.insertLayer = style.layer;
    inner.byBlockColor = style.color;
    inner.byBlockLinetype = style.linetype;
    inner.byBlockLineWeight = style.lineWeight;
    for (const KxGeVector3d& offset : kxview::arrayOffsets(e)) {
        // Read from right to left: the block's contents go through the reference's transform, then
        // move by the array offset, then follow the placement of whatever holds the reference.
        inner.placement = ctx.placement * KxGeMatrix3d::translation(offset) * ref->blockTransform();
        drawBlock(ref->blockTableRecord(), inner);
    }
    // Attributes stand where they are, in the layout's coordinates.
    for (const KxDbObjectId& id : ref->attributeIds()) {
        KxDbObjectPointer<KxDbAttribute> att(id, KxDb::kForRead);
        if (!att || att->isInvisible()) continue;
        // Starts from the outer context, not the inner one, so the block's transform is not
        // applied to attributes and an array shows them once.
        KxViewContext attCtx = ctx;
        attCtx.insertLayer = style.layer;
        attCtx.byBlockColor = style.color;
        drawEntity(att.object(), attCtx);
    }
}

// A block is registered as open only after the depth test has passed, so an early return leaves no
// stale entry. A block that is already open is skipped, which ends loops of any length.
void KxViewScene::drawBlock(KxDbObjectId block, const KxViewContext& ctx) {
    if (ctx.depth >= kMaxBlockDepth || !m_openBlocks.insert(block).second) return;
    // The ids are copied so that the record is let go before the entities are drawn, which may
    // lead into further blocks.
    std::vector<KxDbObjectId> ids;
    {
        KxDbObjectPointer<KxDbBlockTableRecord> btr(block, KxDb::kForRead);
        if (btr) ids = btr->entityIds();
    }
    KxViewContext inner = ctx;
    inner.depth = ctx.depth + 1;
    for (const KxDbObjectId& id : ids) {
        KxDbObjectPointer<KxDbEntity> e(id, KxDb::kForRead);
        // Attribute definitions belong to the block: its references show their attributes instead.
        if (!e || KxDbAttributeDefinition::cast(e.object())) continue;
        // Failures inside a block are counted here, since its reference reports success whatever
        // it contains.
        if (!drawEntity(e.object(), inner)) ++m_result.notDrawn[kxview::dxfNameOf(e.object())];
    }
    // Must follow the last entity: the same block may be inserted again beside this one, and would
    // be skipped if still listed.
    m_openBlocks.erase(block);
}

// Strokes the frame, then draws model space through it, clipped and scaled to the sheet.
void KxViewScene::drawViewport(const KxDbViewport* vp, const KxViewStyle& style, const KxViewContext& ctx) {
    // The first viewport of a layout is the sheet itself; viewports inside viewports are not drawn.
    if (vp->number() == 1 || m_inViewport || !m_db) return;
    const KxGePoint3d c = vp->centerPoint();
    const double hw = vp->width() / 2, hh = vp->height() / 2;
    if (hw <= 0 || hh <= 0) return;
    const std::vector<KxGePoint3d> frame{
        {c.x - hw, c.y - hh}, {c.x + hw, c.y - hh}, {c.x + hw, c.y + hh}, {c.x - hw, c.y + hh}};
    m_painter.stroke(frame, true, pen(style, ctx));
    // Status 0 is a viewport switched off in a drawing that numbers its viewports; one made here
    // has neither.
    if ((vp->status() == 0 && vp->number() != 0) || vp->viewHeight() <= 0) return;
    // Sheet units per model unit: a viewport 200 high that shows 4000 units gives 0.05.
    const double s = vp->height() / vp->viewHeight();
    const KxGePoint3d vc = vp->viewCenter();
    // Moves the view's center to the origin, scales, and moves it to the viewport's center. With
    // scale 0.05, view center (1000,500) and viewport center (150,100), the model point (1200,600)
    // lands on (160,105).
    KxGeMatrix3d toSheet = KxGeMatrix3d::translation(KxGeVector3d(c.x, c.y, 0)) * KxGeMatrix3d::scaling(s) *
                           KxGeMatrix3d::translation(KxGeVector3d(-vc.x, -vc.y, 0));
    // The clip comes after the frame's stroke, so it does not cut off the outer half of that line,
    // and restore() below must lift it before the next entity of the sheet.
    m_painter.save();
    m_painter.clipTo({frame});
    // A fresh context, not a copy: model space is a top level again, with no insert layer and
    // depth 0.
    KxViewContext inner;
    inner.placement = ctx.placement * toSheet;
    // Points into the viewport, which must stay open until its contents are drawn. Contexts copied
    // from this one carry the pointer into nested blocks.
    inner.viewportFrozen = &vp->frozenLayers();
    inner.byBlockColor = kxviewIndexColor(7);
    // Model space seen through a marked viewport is not marked itself, only dimmed with the rest.
    inner.mark = ctx.mark == KxViewMark::kDimmed ? KxViewMark::kDimmed : KxViewMark::kNormal;
    m_inViewport = true;
    std::vector<KxDbObjectId> ids;
    {
        KxDbObjectPointer<KxDbBlockTableRecord> ms(m_db->modelSpaceId(), KxDb::kForRead);
        if (ms) ids = ms->entityIds();
    }
    for (const KxDbObjectId& id : ids) {
        KxDbObjectPointer<KxDbEntity> e(id, KxDb::kForRead);
        if (e && !drawEntity(e.object(), inner)) ++m_result.notDrawn[kxview::dxfNameOf(e.object())];
    }
    m_inViewport = false;
    m_painter.restore();
}

// Resolves the style once beforehand only to count hidden entities, which drawEntity does not tell
// apart from drawn ones.
void KxViewScene::drawTop(const KxDbEntity* e, KxViewMark mark, const KxViewContext& base) {
    KxViewContext ctx = base;
    KxViewStyle probe;
    if (!resolveStyle(e, ctx, probe)) {
        ++m_result.hidden;
        return;
    }
    if (mark == KxViewMark::kHighlight || mark == KxViewMark::kRollover) {
        ctx.mark = mark;  // the glow under the entity, then the entity itself
        drawEntity(e, ctx);
        ctx.mark = KxViewMark::kNormal;
    } else {
        ctx.mark = mark;
    }
    // Only the last pass is counted, so a highlighted entity adds one to the counts although it is
    // drawn twice.
    if (drawEntity(e, ctx))
        ++m_result.drawn;
    else
        ++m_result.notDrawn[kxview::dxfNameOf(e)];
}

// Draws in three rounds, each over the one before: entities with the default mark, those with
// another mark, and the request's extra ones. Within a round the given order is kept.
void KxViewScene::drawLayout(KxDbObjectId layoutBlock, const KxViewRequest& request) {
    KxViewContext base;
    base.byBlockColor = kxviewIndexColor(7);
    std::vector<KxDbObjectId> ids;
    {
        KxDbObjectPointer<KxDbBlockTableRecord> btr(layoutBlock, KxDb::kForRead);
        if (btr) ids = btr->entityIds();
    }
    // Marked entities go last, so that what a picture points at is not hidden under the rest.
    std::vector<std::pair<KxDbObjectId, KxViewMark>> later;
    for (const KxDbObjectId& id : ids) {
        auto it = request.marks.find(id);
        const KxViewMark mark = it != request.marks.end() ? it->second : request.otherMark;
        // A mark equal to the default does not move an entity to the second round.
        if (mark != request.otherMark) {
            later.emplace_back(id, mark);
            continue;
        }
        KxDbObjectPointer<KxDbEntity> e(id, KxDb::kForRead);
        if (e) drawTop(e.object(), mark, base);
    }
    for (const auto& [id, mark] : later) {
        KxDbObjectPointer<KxDbEntity> e(id, KxDb::kForRead);
        if (e) drawTop(e.object(), mark, base);
    }
    for (const auto& [e, mark] : request.extraEntities)
        if (e) drawTop(e, mark, base);
    m_painter.setPlacement(KxGeMatrix3d());
    if (!request.legend.empty()) drawLegend(request.legend);
}

namespace {
// Shared by kxviewLegendHeight and drawLegend so that the reserved strip and the box agree. A
// height of 600 gives 15, 300 gives 7.5 raised to 9, and 1000 gives 25 cut to 16.
double legendFontSize(int pictureHeight) {
    return std::clamp(pictureHeight / 40.0, 9.0, 16.0);
}
}  // namespace

// Two rows at height 600 have size 15: 27 for padding and margin, 45 for the rows, less 7.5 for
// the gap after the last row, make 64.5, rounded up to 65. Changes to the box in drawLegend must
// be repeated here.
int kxviewLegendHeight(size_t rows, int pictureHeight) {
    if (rows == 0) return 0;
    const double size = legendFontSize(pictureHeight);
    // The box (see drawLegend) and its margin.
    return static_cast<int>(std::ceil(size * 0.6 * 3 + size * 1.5 * rows - size * 0.5));
}

// The legend sits in the strip below the drawing that the painter keeps free for it.
void KxViewScene::drawLegend(const std::vector<KxViewLegendEntry>& legend) {
    cairo_t* cr = m_painter.cairo();
    cairo_save(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    const double size = legendFontSize(m_painter.height());
    // Font and size must be set before measuring, as the box is made as wide as the longest text.
    cairo_set_font_size(cr, size);
    double textWidth = 0;
    for (const KxViewLegendEntry& entry : legend) {
        cairo_text_extents_t ext;
        cairo_text_extents(cr, entry.text.c_str(), &ext);
        textWidth = std::max(textWidth, ext.x_advance);
    }
    const double pad = size * 0.6, row = size * 1.5, swatch = size;
    const double boxW = pad * 3 + swatch + textWidth, boxH = pad * 2 + row * legend.size() - (row - size);
    // The box is placed from the bottom up: at height 600 with two rows it is 55.5 high and starts
    // at 535.5, which leaves a margin of 9.
    const double x0 = pad, y0 = m_painter.height() - pad - boxH;
    cairo_rectangle(cr, x0, y0, boxW, boxH);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    // Keeps the rectangle as the current path, so the stroke below outlines the same box.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.4, 0.4, 0.4);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    for (size_t i = 0; i < legend.size(); ++i) {
        const double y = y0 + pad + row * i;
        cairo_rectangle(cr, x0 + pad, y, swatch, swatch);
        cairo_set_source_rgb(cr, legend[i].color.r, legend[i].color.g, legend[i].color.b);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        // Cairo places text by its baseline, so it is set near the bottom of the swatch to line
        // the two up.
        cairo_move_to(cr, x0 + pad * 2 + swatch, y + swatch * 0.85);
        cairo_show_text(cr, legend[i].text.c_str());
    }
    cairo_restore(cr);
}
