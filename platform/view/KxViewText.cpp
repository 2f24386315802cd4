// Text, attributes and paragraph text, through cairo's own text drawing. A style's TrueType font is
// asked for by its family name; anything else (shape fonts, unknown fonts) falls back to a sans font.
#include <algorithm>
#include <cmath>

#include "db/KxDbEntities.h"
#include "view/KxViewScene.h"

namespace {
// Cap height of the usual sans fonts as a part of their em: the text height of a drawing is the
// height of its capitals.
constexpr double kCapHeight = 0.72;
// Part of the em below the baseline. Bottom-aligned text is lifted by this much so that its
// descenders end at the anchor.
constexpr double kDescent = 0.24;

// The family name is the font file's name without folders or extension: "C:\fonts\Arial.TTF" gives
// "Arial". A style that cannot be opened gets the sans font too.
std::string familyOf(KxDbObjectId style) {
    KxDbObjectPointer<KxDbTextStyleTableRecord> rec(style, KxDb::kForRead);
    if (!rec) return "sans-serif";
    std::string file = rec->fileName().toUtf8();
    const size_t slash = file.find_last_of("/\\");
    if (slash != std::string::npos) file = file.substr(slash + 1);
    const size_t dot = file.rfind('.');
    // A name without a dot leaves the extension empty, so the substr(0, dot) below is reached only
    // when a dot was found.
    std::string ext = dot == std::string::npos ? "" : file.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == "ttf" || ext == "otf" || ext == "ttc") return file.substr(0, dot);
    return "sans-serif";
}

// Text drawn along `xdir` with capitals `height` high, its font space set up on the painter so that
// one unit is one em. f(cr) draws in font space (y down, baseline at 0).
template <typename F>
void inTextSpace(KxViewPainter& painter, const KxGePoint3d& anchor, const KxGeVector3d& xdir,
                 const KxGeVector3d& ydir, double height, double widthFactor, const std::string& family,
                 F&& f) {
    // The height covers capitals only, so the em is larger: a height of 7.2 gives an em of 10.
    const double em = height / kCapHeight;
    const KxGePoint2d a = painter.device(anchor);
    const KxGePoint2d x = painter.device(anchor + xdir * (em * widthFactor));
    const KxGePoint2d y = painter.device(anchor + ydir * em);
    cairo_matrix_t m;
    // The columns are the device vectors of one em along the text and one em up. The up vector is
    // negated because y points down in font space, so the font point (0, -1) lands on y.
    cairo_matrix_init(&m, x.x - a.x, x.y - a.y, -(y.x - a.x), -(y.y - a.y), a.x, a.y);
    // Text of less than a pixel, or folded flat by its placement, shows nothing readable.
    const double det = m.xx * m.yy - m.xy * m.yx;
    // The determinant is the area of one em square in device pixels. Returning here also keeps a
    // singular matrix from cairo, which would put the context into a lasting error state. f is
    // then not called, so a caller that measures must start from a usable default.
    if (!std::isfinite(det) || std::fabs(det) < 0.25 || std::hypot(y.x - a.x, y.y - a.y) * kCapHeight < 1)
        return;
    cairo_t* cr = painter.cairo();
    cairo_save(cr);
    cairo_transform(cr, &m);
    cairo_select_font_face(cr, family.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 1);
    cairo_font_options_t* options = cairo_font_options_create();
    // Hinted metrics are rounded to device pixels, so measured widths would change with the zoom,
    // and with them the line breaks and the stretching of fitted text.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    f(cr);
    cairo_restore(cr);
}

// Width in ems, as the font size is 1. The advance counts leading and trailing spaces, which the
// ink width would leave out.
double advance(cairo_t* cr, const std::string& s) {
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    return ext.x_advance;
}

// Draws with the baseline starting at x, y, in ems. It must run inside inTextSpace, which sets the
// font and the matrix.
void show(cairo_t* cr, const KxViewPen& pen, double x, double y, const std::string& s) {
    cairo_move_to(cr, x, y);
    if (pen.alpha < 1) {
        // A highlight: the outline of the text, wide, under it.
        cairo_text_path(cr, s.c_str());
        cairo_set_source_rgba(cr, pen.color.r, pen.color.g, pen.color.b, pen.alpha);
        cairo_set_line_width(cr, 0.12);
        cairo_stroke(cr);
        return;
    }
    cairo_set_source_rgba(cr, pen.color.r, pen.color.g, pen.color.b, pen.alpha);
    cairo_show_text(cr, s.c_str());
}

// The content is passed apart from the entity because an attribute definition shows its tag, while
// plain text shows its string.
void drawSingleLine(KxViewScene& scene, const KxDbText* t, const KxString& content, const KxViewStyle& style,
                    const KxViewContext& ctx) {
    const std::string text = kxview::displayText(content.toUtf8());
    if (text.empty() || t->height() <= 0) return;
    const KxGeMatrix3d toWorld = KxGeMatrix3d::planeToWorld(t->normal());
    const int h = t->horizontalMode(), v = t->verticalMode();
    // Modes 3 and 5 run from the position to the alignment point. When the two coincide there is
    // nothing to span, and the entity's own rotation, height and width factor are used.
    const bool aligned = h == 3 || h == 5;
    const KxGePoint3d p10 = toWorld.transform(t->position());
    const KxGePoint3d p11 = toWorld.transform(t->alignmentPoint());
    double rotation = t->rotation();
    if (aligned && p10.distanceTo(p11) > 0) rotation = std::atan2(p11.y - p10.y, p11.x - p10.x);
    const KxGeVector3d xdir = toWorld.transform(KxGeVector3d(std::cos(rotation), std::sin(rotation), 0));
    KxGeVector3d ydir = toWorld.transform(KxGeVector3d(-std::sin(rotation), std::cos(rotation), 0));
    // Slants the up direction without changing the height of the capitals. The clamp keeps the
    // tangent below about 5.8, since it grows without bound near a right angle.
    ydir = ydir + xdir * std::tan(std::clamp(t->oblique(), -1.4, 1.4));
    // Default text starts at its position, and so does spanning text. Other justifications are
    // measured from the alignment point.
    const KxGePoint3d anchor = (h == 0 && v == 0) || aligned ? p10 : p11;
    const KxViewPen pen = scene.pen(style, ctx);
    double widthFactor = t->widthFactor() > 0 ? t->widthFactor() : 1;
    double height = t->height();
    const std::string family = familyOf(t->textStyle());
    if (aligned && p10.distanceTo(p11) > 0) {
        // Aligned and fit text spans the two points: measure it, then stretch it to fit.
        double adv = 0;
        // This pass only measures, at width factor 1. If the text is too small to show, adv stays
        // 0 and the stretching is skipped.
        inTextSpace(scene.painter(), anchor, xdir, ydir, height, 1, family,
                    [&](cairo_t* cr) { adv = advance(cr, text); });
        if (adv > 0) {
            // The span in ems, to compare with adv. With height 7.2 and points 60 apart, the span
            // is 6; an advance of 3 must double. Mode 3 doubles the height to 14.4 and gets width
            // factor 1; mode 5 keeps 7.2 and gets width factor 2. The height has to change first,
            // because the width factor divides by its growth.
            const double span = p10.distanceTo(p11) / (height / kCapHeight);
            if (h == 3) height *= span / adv;  // aligned keeps the proportions
            widthFactor = span / adv / (height / t->height());
        }
    }
    inTextSpace(scene.painter(), anchor, xdir, ydir, height, widthFactor, family, [&](cairo_t* cr) {
        const double adv = advance(cr, text);
        double x = 0, y = 0;
        if (h == 1 || h == 4) x = -adv / 2;
        if (h == 2) x = -adv;
        // y grows downwards: half a cap height centres the capitals on the anchor, and a full one
        // (v == 3) hangs them below it.
        if (h == 4 || v == 2) y = kCapHeight / 2;
        if (v == 1) y = -kDescent;
        if (v == 3) y = kCapHeight;
        show(cr, pen, x, y, text);
    });
}

// The plain text of paragraph text: formatting codes dropped, \P a line break, stacked fractions a/b.
std::vector<std::string> mtextLines(const std::string& s) {
    // Starts with one line, so even empty contents give one entry; drawParagraph's line count
    // relies on it.
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        // Only bare braces are dropped here; escaped ones are consumed together with their
        // backslash below.
        if (c == '{' || c == '}') continue;
        // A lone backslash at the very end has no code after it and is kept as text.
        if (c != '\\' || i + 1 >= s.size()) {
            lines.back() += c;
            continue;
        }
        const char k = s[++i];
        switch (k) {
            case 'P':
                lines.emplace_back();
                break;
            case '~':
                lines.back() += ' ';
                break;
            case '\\':
            case '{':
            case '}':
                lines.back() += k;
                break;
            // These codes take no argument. Left to the default case, they would swallow the text
            // up to the next semicolon.
            case 'L':
            case 'l':
            case 'O':
            case 'o':
            case 'K':
            case 'k':
            case 'N':
                break;
            case 'S': {  // \Sa^b; or \Sa/b; or \Sa#b;
                const size_t end = s.find(';', i);
                std::string frac =
                    s.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
                std::replace(frac.begin(), frac.end(), '^', '/');
                std::replace(frac.begin(), frac.end(), '#', '/');
                lines.back() += frac;
                // Without a closing semicolon the rest of the string is the fraction, and the loop
                // ends.
                i = end == std::string::npos ? s.size() : end;
                break;
            }
            default: {  // \A1; \C3; \fArial|b0; \H2.5x; \Q15; \T1.2; \W0.8; and the like: up to ';'
                const size_t end = s.find(';', i);
                i = end == std::string::npos ? s.size() : end;
                break;
            }
        }
    }
    // Done after splitting, on text already free of codes. Raw line feeds are control characters
    // and vanish here; only \P breaks a line.
    for (std::string& line : lines) line = kxview::displayText(line);
    return lines;
}

void drawParagraph(KxViewScene& scene, const KxDbMText* t, const KxViewStyle& style,
                   const KxViewContext& ctx) {
    if (t->textHeight() <= 0) return;
    std::vector<std::string> lines = mtextLines(t->contents().toUtf8());
    const KxGeMatrix3d toWorld = KxGeMatrix3d::planeToWorld(t->normal());
    const double r = t->rotation();
    const KxGeVector3d xdir = toWorld.transform(KxGeVector3d(std::cos(r), std::sin(r), 0));
    const KxGeVector3d ydir = toWorld.transform(KxGeVector3d(-std::sin(r), std::cos(r), 0));
    // Attachments count row by row from the top left: 5 gives column 1, row 1, the centre; 9 gives
    // column 2, row 2, the bottom right.
    const int attachment = std::clamp(t->attachment(), 1, 9);
    const int col = (attachment - 1) % 3, row = (attachment - 1) / 3;
    const KxViewPen pen = scene.pen(style, ctx);
    const double em = t->textHeight() / kCapHeight;
    const double wrapWidth = t->width() > 0 ? t->width() / em : 0;  // in ems
    // Wrapping happens inside the callback because advance needs the context with the font already
    // selected.
    inTextSpace(scene.painter(), t->location(), xdir, ydir, t->textHeight(), 1, familyOf(t->textStyle()),
                [&](cairo_t* cr) {
                    // Lines longer than the paragraph's width break between words.
                    std::vector<std::string> wrapped;
                    for (const std::string& line : lines) {
                        if (wrapWidth <= 0 || advance(cr, line) <= wrapWidth) {
                            wrapped.push_back(line);
                            continue;
                        }
                        std::string current;
                        size_t pos = 0;
                        // The <= lets a trailing space yield one last empty word; after the final
                        // word pos is size + 1 and the loop ends.
                        while (pos <= line.size()) {
                            size_t next = line.find(' ', pos);
                            if (next == std::string::npos) next = line.size();
                            const std::string word = line.substr(pos, next - pos);
                            const std::string tryLine = current.empty() ? word : current + " " + word;
                            // A word wider than the paragraph gets a line of its own and is not
                            // split, hence the test for an empty line.
                            if (!current.empty() && advance(cr, tryLine) > wrapWidth) {
                                wrapped.push_back(current);
                                current = word;
                            } else {
                                current = tryLine;
                            }
                            pos = next + 1;
                        }
                        wrapped.push_back(current);
                    }
                    const double spacing = kCapHeight * 5.0 / 3.0;
                    // wrapped has at least one entry, so the unsigned subtraction cannot wrap
                    // around.
                    const double total = kCapHeight + spacing * (wrapped.size() - 1);
                    // For three lines the spacing is 1.2 and the total 3.12. The first baseline is
                    // 0.72 for the top row, -0.84 for the middle and -2.4 for the bottom, which
                    // puts the last baseline on the anchor.
                    double y = kCapHeight - (row == 1 ? total / 2 : row == 2 ? total : 0);
                    for (const std::string& line : wrapped) {
                        const double adv = advance(cr, line);
                        show(cr, pen, col == 0 ? 0 : col == 1 ? -adv / 2 : -adv, y, line);
                        y += spacing;
                    }
                });
}
}  // namespace

namespace kxview {
// Replaces the %% codes, in either case. %%u and %%o are dropped without effect, and an unknown
// code such as %%z stays as written.
std::string displayText(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && s[i + 1] == '%') {
            const char k = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i + 2])));
            if (k == 'd' || k == 'c' || k == 'p' || k == 'u' || k == 'o' || k == '%') {
                if (k == 'd') out += "\xC2\xB0";      // degree sign
                if (k == 'c') out += "\xE2\x8C\x80";  // diameter sign
                if (k == 'p') out += "\xC2\xB1";      // plus-minus
                if (k == '%') out += '%';
                i += 2;
                continue;
            }
        }
        // Control characters do not print.
        if (static_cast<unsigned char>(s[i]) < 0x20) continue;
        // Bytes of multi-byte UTF-8 characters arrive here because the test above compares them as
        // unsigned.
        out += s[i];
    }
    return out;
}

// Attribute definitions are tested first because they are also KxDbText and would otherwise show
// their text string. True means the entity is of a text kind, even if nothing was drawn; false
// leaves it to the caller.
bool drawText(KxViewScene& scene, const KxDbEntity* e, const KxViewStyle& style, const KxViewContext& ctx) {
    if (const KxDbAttributeDefinition* def = KxDbAttributeDefinition::cast(e)) {
        // Outside a block an attribute definition shows its tag.
        drawSingleLine(scene, def, def->tag(), style, ctx);
        return true;
    }
    if (const KxDbText* t = KxDbText::cast(e)) {
        drawSingleLine(scene, t, t->textString(), style, ctx);
        return true;
    }
    if (const KxDbMText* m = KxDbMText::cast(e)) {
        drawParagraph(scene, m, style, ctx);
        return true;
    }
    return false;
}
}  // namespace kxview
