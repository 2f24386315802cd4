// A modelled object's groups into its class's fields; what the fields do not take is kept in place.
#include <algorithm>

#include "dxf/KxDxfCommon.h"
#include "dxf/KxDxfNames.h"
#include "dxf/KxDxfReader.h"

// Where the filling of one object stands: the section being read, the points whose y and z may
// still come, the custom field that took the groups just read.
struct KxDxfReader::FieldFill {
    // A point field being read: its x came, y and z may follow, right away or (old files write
    // "10, 11, 20, 21") after other points' groups.
    struct OpenPoint {
        const KxDbDxfField* field;
        KxDbDxfValue value;
        int code;
        bool y, z;
    };
    // The field a group goes to.
    struct Match {
        const KxDbDxfField* field = nullptr;
        int section = -1;
        size_t index = 0;
        bool late = false;  // taken by an earlier section: reading goes on in the current one
    };

    KxDxfReader& r;
    KxDbObject* obj;
    const std::vector<KxDbDxfSection>& sections;
    const ClassLayout& layout;
    const bool dictionary;
    int cur;
    uint16_t lastField = 0xFFFF;
    OpenPoint open[4];
    size_t openCount = 0;
    bool pastMarker = false, embedded = false;
    int customRun = -1;  // the custom field of the current section that took the groups just read

    FieldFill(KxDxfReader& reader, KxDbObject* o, const KxDbDxfClass* cls)
        : r(reader),
          obj(o),
          sections(cls->sections),
          layout(reader.layoutOf(cls)),
          dictionary(kxdxfIsDictionaryType(reader.m_type)),
          cur(sections.empty() ? -1 : 0) {
        // Which fields and markers were read: flags reused from object to object, no allocation.
        r.m_matched.assign(layout.totalFields, 0);
        r.m_markerSeen.assign(sections.size(), 0);
        r.m_matchedList.clear();
    }

    uint8_t& matched(size_t sec, size_t f) { return r.m_matched[layout.offsets[sec] + f]; }

    void flushPoints() {
        for (size_t p = 0; p < openCount; ++p) open[p].field->set(obj, open[p].value);
        openCount = 0;
    }

    // The open point whose y or z the group is, else null.
    OpenPoint* pointPart(int c) {
        for (size_t p = 0; p < openCount; ++p) {
            OpenPoint& o = open[p];
            if (!o.y && c == o.code + 10) return &o;
            if (o.y && !o.z && c == o.code + 20 && o.field->type == KxDbDxfType::Point3d) return &o;
        }
        return nullptr;
    }

    void keep(const KxDbDxfTag& tag) {
        obj->extra().keptTags.push_back({static_cast<uint16_t>(cur < 0 ? 0xFFFF : cur),
                                         cur < 0 ? static_cast<uint16_t>(0xFFFF) : lastField, tag});
    }

    // True when the group is the y or z of a point being read. Only groups of other points may come
    // between a point's x and its y: any other group ends the open points.
    bool takePointPart(const KxDxfToken& t) {
        if (!openCount) return false;
        if (OpenPoint* o = pointPart(t.code)) {
            if (!o->y) {
                o->value.p.y = r.doubleOf(t);
                o->y = true;
            } else {
                o->value.p.z = r.doubleOf(t);
                o->z = true;
            }
            return true;
        }
        bool pointGroup = t.code >= 10 && t.code < 40;
        if (!pointGroup) flushPoints();
        return false;
    }

    // A 102 group that opens an application's group: taken with all of its groups up to the closing
    // 102 (k moves there). False for any other 102.
    bool takeAppGroup(std::string_view v, size_t& k, size_t to) {
        const std::vector<KxDxfToken>& rec = r.m_rec;
        if (v == "{ACAD_REACTORS" || v == "{ACAD_XDICTIONARY") {
            bool reactors = v == "{ACAD_REACTORS";
            for (++k; k < to; ++k) {
                const KxDxfToken& g = rec[k];
                if (g.code == 102) break;
                if (!kxdbDxfCodeIsPointer(g.code)) continue;
                KxDbObjectId id = r.idOf(g);
                if (reactors)
                    obj->extra().reactors.push_back(id);
                else
                    obj->extra().extensionDictionary = id;
            }
            return true;
        }
        if (v.empty() || v[0] != '{') return false;
        if (pastMarker) {
            // An application's group inside a subclass stays there: inside a custom field's run of
            // groups (an XRECORD's data) it is part of them, else ({BLKREFS of a block record) kept.
            const KxDbDxfField* run =
                customRun >= 0 ? &sections[static_cast<size_t>(cur)].fields[static_cast<size_t>(customRun)]
                               : nullptr;
            auto put = [&](const KxDbDxfTag& g) {
                if (!(run && run->custom.in(obj, g))) keep(g);
            };
            put(KxDbDxfTag(102, std::string(v)));
            for (++k; k < to; ++k) {
                put(r.tagOf(rec[k]));
                if (rec[k].code == 102) break;
            }
            return true;
        }
        KxDbDxfTags group;
        group.emplace_back(102, std::string(v));
        for (++k; k < to; ++k) {
            group.push_back(r.tagOf(rec[k]));
            if (rec[k].code == 102) break;
        }
        obj->extra().keptAppGroups.push_back(std::move(group));
        return true;
    }

    // A subclass marker: reading goes on in its section, or the marker is kept when the class has
    // no such section (or has read it already).
    void enterMarker(std::string_view marker, size_t k, size_t to) {
        pastMarker = true;
        const char* aliasOf = kxdxfMarkerAliasOf(marker);
        for (size_t s = static_cast<size_t>(std::max(cur, 0)); s < sections.size(); ++s) {
            bool alias = aliasOf && layout.markers[s] == aliasOf;
            if (!r.m_markerSeen[s] && sections[s].marker && (marker == layout.markers[s] || alias)) {
                if (alias) obj->extra().fieldsAsRead.push_back(static_cast<uint32_t>(s << 16 | 0xFFFE));
                enterSection(s);
                return;
            }
        }
        if (int s = sectionMisnamed(k, to); s >= 0) {
            // The groups are that section's, as a reader that goes by the markers' order takes them;
            // the marker is written back as the file had it.
            obj->extra().fieldsAsRead.push_back(static_cast<uint32_t>(s << 16 | 0xFFFE));
            obj->extra().keptTags.push_back(
                {static_cast<uint16_t>(s), kxdxfMarkerAsReadSlot, KxDbDxfTag(100, std::string(marker))});
            enterSection(static_cast<size_t>(s));
            return;
        }
        keep(KxDbDxfTag(100, std::string(marker)));
    }

    void enterSection(size_t s) {
        r.m_markerSeen[s] = 1;
        customRun = -1;
        cur = static_cast<int>(s);
        lastField = 0xFFFF;
    }

    // For a marker at k that names no section of the class: the next section, when the record does
    // not name it anywhere after k (dxfjs writes AcDbRegAppTableRecord in block records, in the place
    // of AcDbBlockTableRecord); else -1.
    int sectionMisnamed(size_t k, size_t to) const {
        size_t s = static_cast<size_t>(std::max(cur, 0));
        while (s < sections.size() && (r.m_markerSeen[s] || !sections[s].marker)) ++s;
        if (s >= sections.size() || sections[s].fields.empty()) return -1;
        const char* alias = kxdxfAliasForMarker(layout.markers[s]);
        for (size_t j = k + 1; j < to; ++j) {
            if (r.m_rec[j].code != 100) continue;
            std::string_view m = kxdxfTrim(r.m_rec[j].text);
            if (m == layout.markers[s] || (alias && m == alias)) return -1;
        }
        return static_cast<int>(s);
    }

    // The field that takes a group of `code`: in the current section; without markers in any.
    Match findField(int code, bool bySearch) {
        Match m;
        auto search = [&](int s) {
            if (s < 0 || s >= static_cast<int>(sections.size())) return false;
            if (code < kLowestCode || code > kHighestCode) return false;
            const size_t sec = static_cast<size_t>(s);
            const size_t base = layout.offsets[sec];
            for (int f = layout.firstOfCode[sec][static_cast<size_t>(code - kLowestCode)]; f >= 0;
                 f = layout.nextOfCode[base + static_cast<size_t>(f)]) {
                if (r.m_matched[base + static_cast<size_t>(f)]) continue;
                m.field = &sections[sec].fields[static_cast<size_t>(f)];
                m.section = s;
                m.index = static_cast<size_t>(f);
                return true;
            }
            return false;
        };
        if (!search(cur) && bySearch)
            for (int s = 0; s < static_cast<int>(sections.size()) && !m.field; ++s) search(s);
        // Some writers (dxflib) put the common entity groups (layer, colour, linetype) after the
        // entity's own marker: they are still the entity's.
        if (!m.field && layout.entitySection >= 0 && cur > layout.entitySection)
            m.late = search(layout.entitySection);
        // Inside a custom field's run of groups, a group of a field before it is the custom field's
        // (an XRECORD's 280 among its data is data, not its cloning flag).
        if (m.field && customRun >= 0 && m.section == cur && static_cast<int>(m.index) < customRun)
            m = Match();
        return m;
    }

    // The group's value into the field `m` found.
    void setField(const Match& m, const KxDxfToken& t) {
        const KxDbDxfField* field = m.field;
        customRun = -1;
        matched(static_cast<size_t>(m.section), m.index) = 1;
        r.m_matchedList.push_back(
            static_cast<uint32_t>(layout.offsets[static_cast<size_t>(m.section)] + m.index));
        // Kept groups go after the furthest field read so far, so they never come before a field
        // the file had before them.
        if (!m.late) {
            if (cur != m.section) lastField = 0xFFFF;
            cur = m.section;
            if (lastField == 0xFFFF || m.index > lastField) lastField = static_cast<uint16_t>(m.index);
        }
        KxDbDxfValue v;
        switch (field->type) {
            case KxDbDxfType::Int16:
            case KxDbDxfType::Int32:
            case KxDbDxfType::Int64:
            case KxDbDxfType::Int8:
            case KxDbDxfType::Bool:
                v.i = r.intOf(t);
                break;
            case KxDbDxfType::Double:
            case KxDbDxfType::Angle:
                v.d = r.doubleOf(t);
                break;
            case KxDbDxfType::String: {
                std::string_view s = r.textOf(t);
                if (dictionary && t.code == 3) s = kxdxfHostName(s);
                v.s = KxString::fromUtf8(s);
                break;
            }
            case KxDbDxfType::Point3d:
            case KxDbDxfType::Point2d: {
                if (openCount == std::size(open)) flushPoints();
                OpenPoint& o = open[openCount++];
                o = {field, KxDbDxfValue(), t.code, false, false};
                o.value.p.x = r.doubleOf(t);
                return;
            }
            case KxDbDxfType::Pointer: {
                uint64_t h = 0;
                if (!t.typed && !kxdxfTryParseHandle(t.text, h) && !kxdxfTrim(t.text).empty()) {
                    // A name where the handle belongs: looked up once every table is read.
                    waitForName(m, t, std::string(r.textOf(t)), true, r.pointerNameHint(t.code));
                    return;
                }
                v.id = r.idOf(t);
                break;
            }
            case KxDbDxfType::NameRef: {
                std::string name(r.textOf(t));
                v.id = r.lookupName(field->nameTable, name);
                if (!v.id.isNull()) break;
                // A record read later (or never): the name stands in the field's place meanwhile.
                waitForName(m, t, name, false, KxDbNameTable::None);
                return;
            }
            case KxDbDxfType::Custom:
                break;
        }
        field->set(obj, v);
    }

    void waitForName(const Match& m, const KxDxfToken& t, const std::string& name, bool pointer,
                     KxDbNameTable hint) {
        r.keepPending(obj, m.field, name, m.section, m.index);
        r.m_pendingNames.push_back({obj, m.field, name, static_cast<uint16_t>(m.section),
                                    static_cast<uint16_t>(m.index), pointer, hint, t.pos,
                                    obj->extra().keptTags.size() - 1});
    }

    // A group no plain field takes: a custom field of the current section may, else it is kept.
    void offerToCustom(const KxDxfToken& t) {
        KxDbDxfTag tag = r.tagOf(t);
        if (dictionary && t.code == 3 && tag.isString())
            tag.value = std::string(kxdxfHostName(tag.asString()));
        if (cur >= 0) {
            const auto& fs = sections[static_cast<size_t>(cur)].fields;
            for (size_t f = 0; f < fs.size(); ++f)
                if (fs[f].type == KxDbDxfType::Custom && fs[f].custom.in && fs[f].custom.in(obj, tag)) {
                    customRun = static_cast<int>(f);
                    // Groups kept after it stay after it (an embedded object after a text).
                    if (lastField == 0xFFFF || f > lastField) lastField = static_cast<uint16_t>(f);
                    return;
                }
        }
        keep(tag);
        customRun = -1;
    }

    // Fields the writer would leave out or add: noted, so the object is written as it was read. Only
    // the fields read and those always written can differ from what the writer does by itself.
    void noteFieldsAsRead(bool anyMarker) {
        std::vector<uint32_t>& read = r.m_matchedList;
        std::sort(read.begin(), read.end());
        size_t ri = 0;
        for (size_t sec = 0; sec < sections.size(); ++sec) {
            const auto& fs = sections[sec].fields;
            // The marker of a section without fields that the file left out (R13 proxies have only
            // AcDbZombieObject) is left out again; markers of sections with fields are written.
            if (anyMarker && fs.empty() && sections[sec].marker && !r.m_markerSeen[sec])
                obj->extra().fieldsAsRead.push_back(static_cast<uint32_t>(sec << 16 | 0xFFFF) |
                                                    KxDbObjectExtra::kFieldAbsent);
            const size_t base = layout.offsets[sec], end = base + fs.size();
            const std::vector<uint16_t>& always = layout.alwaysWritten[sec];
            size_t ai = 0;
            for (;;) {
                // The next field, in the fields' order, that was read or is always written.
                size_t nextRead = ri < read.size() && read[ri] < end ? read[ri] - base : SIZE_MAX;
                size_t nextAlways = ai < always.size() ? always[ai] : SIZE_MAX;
                size_t f = std::min(nextRead, nextAlways);
                if (f == SIZE_MAX) break;
                if (nextRead == f) ++ri;
                if (nextAlways == f) ++ai;
                const KxDbDxfField& field = fs[f];
                bool present = nextRead == f;
                if (present == (nextAlways == f)) continue;
                if (present && !kxdbDxfFieldHoldsDefault(obj, field)) continue;  // written anyway
                uint32_t key = static_cast<uint32_t>(sec << 16 | f);
                obj->extra().fieldsAsRead.push_back(present ? key : key | KxDbObjectExtra::kFieldAbsent);
            }
        }
    }
};

void KxDxfReader::fillFields(KxDbObject* obj, const KxDbDxfClass* cls, size_t from, size_t to,
                             size_t handleAt, size_t ownerAt) {
    const bool r12 = m_info->version == KxDbDxfVersion::R12;
    FieldFill fill(*this, obj, cls);
    // Without any subclass marker (R12, and some writers of later versions) a group may belong to any
    // section: it is looked for in all of them.
    bool anyMarker = false;
    for (size_t k = from; k < to && !anyMarker; ++k) anyMarker = m_rec[k].code == 100;
    const bool bySearch = r12 || !anyMarker;
    if (!r12 && !anyMarker && cls->sections.size() > 1)
        issue(KxDbAuditCode::MissingSubclassMarkers, m_recPos, {},
              m_type + " without subclass markers: its groups read by their codes");
    const bool table = m_type == "TABLE";
    for (size_t k = from; k < to; ++k) {
        if (k == handleAt || k == ownerAt) continue;
        const KxDxfToken& t = m_rec[k];
        if (table && t.code == 2) continue;  // the table's name: its class says it
        if (fill.takePointPart(t)) continue;
        if (t.code == 102 && fill.takeAppGroup(kxdxfTrim(t.text), k, to)) continue;
        if (t.code == 101) fill.embedded = true;
        if (fill.embedded) {
            // An embedded object (R2018 MTEXT columns and the like): its groups are its own, kept.
            fill.keep(tagOf(t));
            continue;
        }
        if (t.code == 100) {
            fill.enterMarker(kxdxfTrim(t.text), k, to);
            continue;
        }
        FieldFill::Match m = fill.findField(t.code, bySearch);
        if (m.field)
            fill.setField(m, t);
        else
            fill.offerToCustom(t);
    }
    fill.flushPoints();
    // An R12 file's object with subclass markers (a type R12 lacks, such as LWPOLYLINE in files that
    // say R10): they are written again, no reader takes the object without them.
    if (r12 && anyMarker) obj->extra().fieldsAsRead.push_back(KxDbObjectExtra::kMarkersInR12);
    fill.noteFieldsAsRead(anyMarker);
    for (const KxDbDxfSection& s : cls->sections)
        for (const KxDbDxfField& f : s.fields)
            if (f.type == KxDbDxfType::Custom && f.custom.end) f.custom.end(obj);
}

const KxDxfReader::ClassLayout& KxDxfReader::layoutOf(const KxDbDxfClass* cls) {
    if (cls == m_lastLayoutClass) return *m_lastLayout;
    auto it = m_layouts.find(cls);
    if (it == m_layouts.end()) {
        ClassLayout& l = m_layouts[cls];
        for (const KxDbDxfSection& sec : cls->sections) {
            l.markers.push_back(sec.marker ? kxutWideToUtf8(sec.marker) : std::string());
            if (l.markers.back() == "AcDbEntity") l.entitySection = static_cast<int>(l.markers.size() - 1);
            l.offsets.push_back(l.totalFields);
            l.totalFields += sec.fields.size();
            // Linked from the last field back, so each chain runs in the fields' order.
            std::vector<uint16_t>& always = l.alwaysWritten.emplace_back();
            for (size_t f = 0; f < sec.fields.size(); ++f)
                if (sec.fields[f].type != KxDbDxfType::Custom && (sec.fields[f].flags & kDxfAlwaysWrite))
                    always.push_back(static_cast<uint16_t>(f));
            std::vector<int16_t>& first = l.firstOfCode.emplace_back(kHighestCode - kLowestCode + 1, -1);
            l.nextOfCode.resize(l.totalFields, -1);
            for (size_t f = sec.fields.size(); f-- > 0;) {
                const KxDbDxfField& field = sec.fields[f];
                if (field.type == KxDbDxfType::Custom || field.code < kLowestCode ||
                    field.code > kHighestCode)
                    continue;
                int16_t& head = first[static_cast<size_t>(field.code - kLowestCode)];
                l.nextOfCode[l.offsets.back() + f] = head;
                head = static_cast<int16_t>(f);
            }
        }
        it = m_layouts.find(cls);
    }
    m_lastLayoutClass = cls;
    m_lastLayout = &it->second;
    return it->second;
}

void KxDxfReader::keepPending(KxDbObject* obj, const KxDbDxfField* field, const std::string& name,
                              int section, size_t index) {
    if (m_main) throw BuildInOrder{};  // names are resolved by the reader, once every table is read
    obj->extra().keptTags.push_back(
        {static_cast<uint16_t>(section), static_cast<uint16_t>(index), KxDbDxfTag(field->code, name)});
}
