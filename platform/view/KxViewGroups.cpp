/*
 * Flattens an entity into an ordered list of DXF groups that drawing code can search by code. A
 * raw entity gives its tags one by one, and y and z tags are folded into the coordinate before
 * them. A modelled entity gives its entity-data list, whose points arrive whole, and then its kept
 * tags, which go through the same folding. Order matters: single-value lookups return the first
 * match, and the hatch reader walks the list in sequence.
 */
#include "view/KxViewGroups.h"

#include "db/KxDbEntity.h"
#include "db/KxDbEntityData.h"
#include "db/KxDbRawObject.h"

bool kxviewIsCoordinateCode(int code) {
    return (code >= 10 && code <= 18) || (code >= 110 && code <= 112) || code == 210 ||
           (code >= 1010 && code <= 1013);
}

// For tags 10, 20, 30 with values 1, 2, 3, the 10 opens a group with point (1, 0, 0), the 20 sets
// y, and the 30 still finds the 10 as the last group and sets z. A y or z tag with another group
// between it and its x becomes a group of its own. A coordinate without a z tag keeps z at 0.
void KxViewGroups::addTag(int code, double real, int64_t integer, const std::string& text, bool isNumber) {
    // y and z of the coordinate just opened.
    if (!m_groups.empty() && isNumber) {
        KxViewGroup& last = m_groups.back();
        if (kxviewIsCoordinateCode(last.code)) {
            if (code == last.code + 10) {
                last.point.y = real;
                return;
            }
            if (code == last.code + 20) {
                last.point.z = real;
                return;
            }
        }
    }
    KxViewGroup g;
    g.code = code;
    g.real = real;
    g.integer = integer;
    g.text = text;
    if (kxviewIsCoordinateCode(code)) g.point = KxGePoint3d(real, 0, 0);
    m_groups.push_back(std::move(g));
}

namespace {
void addResBuf(KxViewGroups& out, const KxResBuf* rb) {
    KxViewGroup g;
    g.code = rb->restype;
    switch (kxutResBufValueKind(rb->restype)) {
        case KxResBufValueKind::Point:
            g.point = KxGePoint3d(rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2]);
            break;
        case KxResBufValueKind::Real:
            g.real = rb->resval.rreal;
            break;
        case KxResBufValueKind::Short:
            g.integer = rb->resval.rint;
            break;
        case KxResBufValueKind::Long:
            g.integer = rb->resval.rlong;
            break;
        case KxResBufValueKind::Long64:
            g.integer = rb->resval.rlong64;
            break;
        case KxResBufValueKind::String:
            if (rb->resval.rstring) g.text = KxString(rb->resval.rstring).toUtf8();
            break;
        default:
            break;
    }
    // Lets real() answer for integer groups too; point and string groups get 0.
    if (kxutResBufValueKind(rb->restype) != KxResBufValueKind::Real) g.real = static_cast<double>(g.integer);
    out.add(g);
}

void addKeptTag(KxViewGroups& out, const KxDbDxfTag& t) {
    const bool number = t.isInt() || t.isDouble();
    out.addTag(t.code, t.isDouble() ? t.asDouble() : static_cast<double>(t.asInt()), t.asInt(),
               t.isString() ? t.asString() : std::string(), number);
}
}  // namespace

KxViewGroups KxViewGroups::of(const KxDbEntity* entity) {
    KxViewGroups out;
    if (!entity) return out;
    if (const KxDbRawTags* raw = kxdbRawTags(entity)) {
        raw->forEachTag([&](int code, KxDbRawTags::Kind kind, int64_t i, double d, std::string_view s,
                            KxDbObjectId, KxDbNameTable) {
            const bool number = kind == KxDbRawTags::Kind::Int || kind == KxDbRawTags::Kind::Double;
            out.addTag(code, kind == KxDbRawTags::Kind::Double ? d : static_cast<double>(i), i,
                       kind == KxDbRawTags::Kind::String ? std::string(s) : std::string(), number);
        });
        return out;
    }
    kx_name name;
    if (entity->database() && kxdbGetAdsName(name, entity->objectId()) == Kxen::eOk) {
        if (KxResBuf* list = kxdbEntGet(name)) {
            for (const KxResBuf* rb = list; rb; rb = rb->rbnext)
                if (rb->restype >= 0) addResBuf(out, rb);
            // The groups hold their own values and text, so the list can be released before they
            // are used.
            kxutRelRb(list);
        }
    }
    // Kept tags go last, so find() meets the entity data's group first when both carry the same
    // code.
    if (const KxDbObjectExtra* extra = entity->extraIfAny())
        for (const KxDbKeptTag& k : extra->keptTags) addKeptTag(out, k.tag);
    return out;
}

// The start is an index into the list, not a code. The returned pointer goes stale once a group is
// added.
const KxViewGroup* KxViewGroups::find(int code, size_t from) const {
    for (size_t i = from; i < m_groups.size(); ++i)
        if (m_groups[i].code == code) return &m_groups[i];
    return nullptr;
}
double KxViewGroups::real(int code, double fallback) const {
    const KxViewGroup* g = find(code);
    return g ? g->real : fallback;
}
// The fallback covers only a missing code: a real group from the entity data answers 0, not its
// rounded value.
int64_t KxViewGroups::integer(int code, int64_t fallback) const {
    const KxViewGroup* g = find(code);
    return g ? g->integer : fallback;
}
KxGePoint3d KxViewGroups::point(int code, const KxGePoint3d& fallback) const {
    const KxViewGroup* g = find(code);
    return g ? g->point : fallback;
}
std::vector<KxGePoint3d> KxViewGroups::points(int code) const {
    std::vector<KxGePoint3d> out;
    for (const KxViewGroup& g : m_groups)
        if (g.code == code) out.push_back(g.point);
    return out;
}
std::vector<double> KxViewGroups::reals(int code) const {
    std::vector<double> out;
    for (const KxViewGroup& g : m_groups)
        if (g.code == code) out.push_back(g.real);
    return out;
}
