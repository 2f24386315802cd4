// The CLASSES section: the classes the file declared, and the modelled types it did not declare,
// with how many objects of each the drawing has.
#include <algorithm>
#include <unordered_set>

#include "dxf/KxDxfCommon.h"
#include "dxf/KxDxfWriter.h"

namespace {
// The types a file declares in its CLASSES section: DXF name, class, application, proxy flags, entity.
struct ClassDecl {
    const char* dxfName;
    const char* className;
    const char* app;
    int flags;
    bool entity;
};
constexpr ClassDecl kClassDecls[] = {
    {"ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault", "ObjectDBX Classes", 0, false},
    {"ACDBPLACEHOLDER", "AcDbPlaceHolder", "ObjectDBX Classes", 0, false},
    {"LAYOUT", "AcDbLayout", "ObjectDBX Classes", 0, false},
    {"MATERIAL", "AcDbMaterial", "ObjectDBX Classes", 1153, false},
    {"VISUALSTYLE", "AcDbVisualStyle", "ObjectDBX Classes", 4095, false},
    {"TABLESTYLE", "AcDbTableStyle", "ObjectDBX Classes", 4095, false},
    {"MLEADERSTYLE", "AcDbMLeaderStyle", "ACDB_MLEADERSTYLE_CLASS", 4095, false},
    {"MULTILEADER", "AcDbMLeader", "ACDB_MLEADER_CLASS", 3071, true},
    {"DICTIONARYVAR", "AcDbDictionaryVar", "ObjectDBX Classes", 0, false},
    {"SCALE", "AcDbScale", "ObjectDBX Classes", 1153, false},
    {"ACDBDETAILVIEWSTYLE", "AcDbDetailViewStyle", "ObjectDBX Classes", 1025, false},
    {"ACDBSECTIONVIEWSTYLE", "AcDbSectionViewStyle", "ObjectDBX Classes", 1025, false},
};

// The live objects of each runtime class, with the first of them in creation order. Asking an
// object its class costs a cache miss per object: a large drawing's objects are asked on several
// threads, each counting a run of them.
struct ClassCount {
    const KxRxClass* cls;
    const KxDbObject* first;
    size_t count;
};

void countRun(const KxDbObject* const* from, const KxDbObject* const* to, std::vector<ClassCount>& out) {
    size_t last = SIZE_MAX;
    for (; from != to; ++from) {
        const KxRxClass* cls = (*from)->isA();
        if (last == SIZE_MAX || out[last].cls != cls) {
            last = 0;
            while (last < out.size() && out[last].cls != cls) ++last;
            if (last == out.size()) out.push_back({cls, *from, 0});
        }
        ++out[last].count;
    }
}

std::vector<ClassCount> countByClass(const KxDbDatabase& db) {
    std::vector<const KxDbObject*> objects;
    objects.reserve(db.numObjects());
    db.forEachId([&](KxDbObjectId id) {
        const KxDbStub* s = id.stub();
        if (s->object && !s->erased && s->database == &db) objects.push_back(s->object);
    });
    const std::vector<std::vector<ClassCount>> counted =
        kxdxfInRuns<std::vector<ClassCount>>(objects.size(), 32768, [&](size_t from, size_t to) {
            std::vector<ClassCount> run;
            countRun(objects.data() + from, objects.data() + to, run);
            return run;
        });
    // The runs in order: a class's first object is in the first run that has one.
    std::vector<ClassCount> all;
    for (const std::vector<ClassCount>& part : counted)
        for (const ClassCount& c : part) {
            auto it =
                std::find_if(all.begin(), all.end(), [&](const ClassCount& a) { return a.cls == c.cls; });
            if (it == all.end())
                all.push_back(c);
            else
                it->count += c.count;
        }
    return all;
}
}  // namespace

void KxDxfWriter::classes() {
    rawText(0, "SECTION");
    rawText(2, "CLASSES");
    std::unordered_set<std::string> declared;
    for (size_t k = 0; k + 1 < m_info->classes.size(); ++k)
        if (m_info->classes[k].code == 0 && m_info->classes[k + 1].code == 1)
            declared.insert(m_info->classes[k + 1].asString());
    for (const KxDbDxfTag& t : m_info->classes) tag(t);
    // Modelled types the file did not declare (a new drawing, or objects added since reading). Each
    // runtime class is matched to its declaration once, by its first object.
    constexpr size_t kNone = std::size(kClassDecls);
    std::vector<int> counts(kNone, 0);
    for (const ClassCount& c : countByClass(m_db)) {
        const std::string& type = classText(c.first, c.first->dxfClass()).type;
        size_t d = 0;
        while (d < kNone && !(type == kClassDecls[d].dxfName && !declared.count(kClassDecls[d].dxfName))) ++d;
        if (d < kNone) counts[d] += static_cast<int>(c.count);
    }
    for (size_t d = 0; d < kNone; ++d) {
        if (counts[d] == 0) continue;
        const ClassDecl& c = kClassDecls[d];
        rawText(0, "CLASS");
        rawText(1, c.dxfName);
        rawText(2, c.className);
        rawText(3, c.app);
        integer(90, c.flags);
        if (m_version >= KxDbDxfVersion::R2004) integer(91, counts[d]);
        integer(280, 0);
        integer(281, c.entity ? 1 : 0);
    }
    rawText(0, "ENDSEC");
}
