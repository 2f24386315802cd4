#pragma once
// Groups a class keeps in file order inside its own section: the structured tail of an entity
// (boundary paths, per-vertex records) that the class reads for its geometry but never rewrites.
//
// A run field takes every group of its section that no plain field took, so the section is written
// back exactly as it was read, and entity data lists those groups in their place.
#include <cmath>

#include "db/KxDbDxfFields.h"
#include "db/KxDbRawObject.h"
#include "ge/KxDbExtents.h"

// The groups of a run, packed as raw objects keep theirs (a vector of tag variants costs four
// times as much).
class KxDbTagRun : private KxDbRawTags {
  public:
    KxDbTagRun() = default;
    void append(const KxDbDxfTag& t) {
        if (t.isInt())
            appendInt(t.code, t.asInt());
        else if (t.isDouble())
            appendDouble(t.code, t.asDouble());
        else if (t.isId())
            appendId(t.code, t.asId());
        else
            appendString(t.code, t.asString());
    }
    void assign(const KxDbDxfTags& tags) {
        clearTags();
        for (const KxDbDxfTag& t : tags) append(t);
    }
    using KxDbRawTags::numTags;
    using KxDbRawTags::tags;
    // Replaces the pointers to `from` by `to`; how many changed (for replaceReference, which does
    // not look into custom fields). A run names no records by text: no database to look them up in.
    int replace(KxDbObjectId from, KxDbObjectId to) { return replaceTagReference(nullptr, from, to); }
    size_t bytes() const { return sizeof(*this) + tagBytes(); }
};

namespace kxdb_tagrun_detail {
template <auto P>
KxDbTagRun& runOf(KxDbObject* o) {
    using C = typename kxdb_dxf_detail::MemberTraits<decltype(P)>::Class;
    return static_cast<C*>(o)->*P;
}
template <auto P>
const KxDbTagRun& runOf(const KxDbObject* o) {
    using C = typename kxdb_dxf_detail::MemberTraits<decltype(P)>::Class;
    return static_cast<const C*>(o)->*P;
}
template <auto P>
bool takeAll(KxDbObject* o, const KxDbDxfTag& t) {
    runOf<P>(o).append(t);
    return true;
}
template <auto P>
void writeAll(const KxDbObject* o, KxDbDxfTags& tags) {
    KxDbDxfTags run = runOf<P>(o).tags();
    tags.insert(tags.end(), run.begin(), run.end());
}
}  // namespace kxdb_tagrun_detail

// A custom field keeping the groups of its section in the KxDbTagRun member P.
template <auto P>
KxDbDxfField kxdbDxfTagRunField() {
    return kxdbDxfCustomField({&kxdb_tagrun_detail::takeAll<P>, &kxdb_tagrun_detail::writeAll<P>, nullptr});
}

// Reads a run front to back: numbers and points by their codes, with the point's y (code + 10) and
// z (code + 20) taken from the groups that follow it.
class KxDbTagCursor {
  public:
    explicit KxDbTagCursor(const KxDbDxfTags& tags) : m_tags(tags) {}
    bool atEnd() const { return m_at >= m_tags.size(); }
    int code() const { return atEnd() ? -1 : m_tags[m_at].code; }
    // The next group's value as a number (0 at the end); steps past it.
    double number() {
        if (atEnd()) return 0;
        const KxDbDxfTag& t = m_tags[m_at++];
        return t.isDouble() ? t.asDouble() : static_cast<double>(t.asInt());
    }
    int64_t integer() { return static_cast<int64_t>(number()); }
    // The point whose x is the next group; y and z when they follow.
    KxGePoint3d point() {
        int c = code();
        KxGePoint3d p;
        p.x = number();
        if (code() == c + 10) p.y = number();
        if (code() == c + 20) p.z = number();
        return p;
    }
    void skip() {
        if (!atEnd()) ++m_at;
    }
    // Steps to the next group of `code`; false (at the end) when there is none.
    bool seek(int code) {
        while (!atEnd() && m_tags[m_at].code != code) ++m_at;
        return !atEnd();
    }

  private:
    const KxDbDxfTags& m_tags;
    size_t m_at = 0;
};

// Extents gathered point by point; a NaN or an infinite coordinate makes them no extents at all
// (a box over such a point would be wrong, not merely large).
class KxDbExtentsBuilder {
  public:
    void add(const KxGePoint3d& p) {
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
            m_ext.addPoint(p);
        else
            m_bad = true;
    }
    Kxen::ErrorStatus result(KxDbExtents& out) const {
        out = m_bad ? KxDbExtents() : m_ext;
        return out.isValid() ? Kxen::eOk : Kxen::eDegenerateGeometry;
    }

  private:
    KxDbExtents m_ext;
    bool m_bad = false;
};
