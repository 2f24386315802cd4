// The "Select objects" prompt of kxedSSGet. Each answer adds to the selection:
//   ALL               every entity of model space
//   W x1,y1 x2,y2     the entities lying wholly inside the window
//   C x1,y1 x2,y2     the entities inside or crossing the window (by their extents)
//   #1A2F             the entity with that handle
// An empty answer ends the selection; "^C" cancels it.
#include <cwctype>
#include <optional>
#include <vector>

#include "db/KxDbDatabase.h"
#include "db/KxDbEntity.h"
#include "db/KxDbHostApplicationServices.h"
#include "db/KxDbSymbolTableRecord.h"
#include "ed/KxEdCommandLine.h"
#include "ed/KxEdOutput.h"
#include "ed/selection/KxEdSelectionSet.h"
#include "ed/selection/KxEdSelectionSetStore.h"
#include "rx/KxRxResourceInstance.h"

namespace {
enum : unsigned {
    kTextSelectObjects = 70901,
    kTextFound = 70902,          // format: count
    kTextOnLockedLayer = 70903,  // format: count
    kTextSelectionHelp = 70904,
    kTextNothingFound = 70905,
};

struct Window {
    double x1, y1, x2, y2;
};

std::wstring trim(std::wstring_view s) {
    size_t b = 0, e = s.size();
    while (b < e && std::iswspace(s[b])) ++b;
    while (e > b && std::iswspace(s[e - 1])) --e;
    return std::wstring(s.substr(b, e - b));
}

std::wstring upper(std::wstring s) {
    for (wchar_t& c : s) c = static_cast<wchar_t>(std::towupper(c));
    return s;
}

// "x,y" or "x,y,z".
bool parsePoint(const std::wstring& text, double& x, double& y) {
    size_t comma = text.find(L',');
    if (comma == std::wstring::npos) return false;
    try {
        size_t used = 0;
        std::wstring xs = trim(text.substr(0, comma));
        x = std::stod(xs, &used);
        if (used != xs.size()) return false;
        std::wstring rest = text.substr(comma + 1);
        size_t comma2 = rest.find(L',');
        std::wstring ys = trim(comma2 == std::wstring::npos ? rest : rest.substr(0, comma2));
        y = std::stod(ys, &used);
        if (used != ys.size()) return false;
        if (comma2 != std::wstring::npos) {
            std::wstring zs = trim(rest.substr(comma2 + 1));
            double z = std::stod(zs, &used);
            (void)z;
            if (used != zs.size()) return false;
        }
    } catch (...) {
        return false;
    }
    return true;
}

// The two corners after the W or C word.
bool parseWindow(const std::wstring& rest, Window& w) {
    std::wstring t = trim(rest);
    size_t gap = t.find_first_of(L" \t");
    if (gap == std::wstring::npos) return false;
    double x1, y1, x2, y2;
    if (!parsePoint(trim(t.substr(0, gap)), x1, y1) || !parsePoint(trim(t.substr(gap)), x2, y2)) return false;
    w = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    return true;
}

class Selector {
  public:
    Selector(KxDbDatabase* db, bool refuseLocked) : m_db(db), m_refuseLocked(refuseLocked) {}

    // Adds what `pick` accepts among the model-space entities; returns how many it accepted.
    template <typename Pick>
    void addWhere(KxEdSelectionSetData& set, Pick pick) {
        int found = 0, locked = 0;
        KxDbObjectPointer<KxDbBlockTableRecord> ms(m_db ? m_db->modelSpaceId() : KxDbObjectId(),
                                                   KxDb::kForRead);
        std::vector<KxDbObjectId> ids;
        if (ms) ids = ms->entityIds();
        ms.close();
        for (KxDbObjectId id : ids) offer(set, id, pick, found, locked);
        report(found, locked);
    }

    void addHandle(KxEdSelectionSetData& set, const std::wstring& hex) {
        KxDbHandle h;
        int found = 0, locked = 0;
        if (m_db && KxDbHandle::fromString(hex, h)) {
            KxDbObjectId id = m_db->idFromHandle(h);
            KxDbObjectPointer<KxDbEntity> ent(id, KxDb::kForRead);
            // Only entities of a layout block, not vertices or block contents.
            bool inSpace = ent && isLayoutEntity(*ent.object());
            ent.close();
            if (inSpace)
                offer(
                    set, id, [](const KxDbEntity&) { return true; }, found, locked);
        }
        report(found, locked);
    }

  private:
    bool isLayoutEntity(const KxDbEntity& e) const {
        return e.ownerId() == m_db->modelSpaceId() || e.ownerId() == m_db->paperSpaceId();
    }

    template <typename Pick>
    void offer(KxEdSelectionSetData& set, KxDbObjectId id, const Pick& pick, int& found, int& locked) {
        KxDbObjectPointer<KxDbEntity> ent(id, KxDb::kForRead);
        if (!ent || !pick(*ent.object())) return;
        if (m_refuseLocked) {
            KxDbObjectPointer<KxDbLayerTableRecord> layer(ent->layerId(), KxDb::kForRead);
            if (layer && layer->isLocked()) {
                ++locked;
                return;
            }
        }
        ++found;
        set.add(id);
    }

    // The messages are the host's own texts: each is the format, the count its argument.
    void report(int found, int locked) {
        kxutPrintf(rcCoreMsg(kTextFound, L"\n%d found").c_str(), found);
        if (locked > 0)
            kxutPrintf(rcCoreMsg(kTextOnLockedLayer, L"\n%d were on a locked layer.").c_str(), locked);
        kxedEndOutputLine();
    }

    KxDbDatabase* m_db;
    bool m_refuseLocked;
};

bool inside(const KxDbExtents& e, const Window& w) {
    return e.isValid() && e.minPoint().x >= w.x1 && e.maxPoint().x <= w.x2 && e.minPoint().y >= w.y1 &&
           e.maxPoint().y <= w.y2;
}

bool crossing(const KxDbExtents& e, const Window& w) {
    return e.isValid() && e.minPoint().x <= w.x2 && e.maxPoint().x >= w.x1 && e.minPoint().y <= w.y2 &&
           e.maxPoint().y >= w.y1;
}
}  // namespace

int kxedSSGet(const wchar_t* mode, const void* pt1, const void* pt2, const KxResBuf* filter, kx_name ss) {
    if (!ss) return RTERROR;
    std::wstring m = mode ? std::wstring(mode) : std::wstring();
    bool refuseLocked = m.find(L":L") != std::wstring::npos;
    KxDbDatabase* db = kxdbHostApplicationServices()->workingDatabase();
    KxEdSelectionSetData* set = nullptr;
    kx_name name = {0, 0};
    kxedSSNewSet(name, set);
    Selector selector(db, refuseLocked);
    const KxString prompt = rcCoreMsg(kTextSelectObjects, L"Select objects: ");
    for (;;) {
        KxEdReply reply = kxedReadReply(prompt);
        if (reply.kind == KxEdReply::kCancel) {
            kxedSSFree(name);
            return RTCAN;
        }
        if (reply.kind == KxEdReply::kEmpty) break;
        std::wstring text = trim(reply.text);
        std::wstring word = upper(text.substr(0, text.find_first_of(L" \t")));
        if (!word.empty() && word[0] == L'_') word.erase(0, 1);
        Window w{};
        if (word == L"ALL") {
            selector.addWhere(*set, [](const KxDbEntity&) { return true; });
        } else if ((word == L"W" || word == L"C") &&
                   parseWindow(text.substr(text.find_first_of(L" \t")), w)) {
            bool window = word == L"W";
            selector.addWhere(*set, [&](const KxDbEntity& e) {
                KxDbExtents ext;
                if (e.getGeomExtents(ext) != Kxen::eOk) return false;
                return window ? inside(ext, w) : crossing(ext, w);
            });
        } else if (text.size() > 1 && text[0] == L'#') {
            selector.addHandle(*set, text.substr(1));
        } else {
            kxedRejectReply(
                rcCoreMsg(kTextSelectionHelp,
                          L"Answer ALL, W x1,y1 x2,y2, C x1,y1 x2,y2, #handle, or press Enter to end."));
        }
    }
    if (set->order.empty()) {
        kxedSSFree(name);
        return RTERROR;
    }
    ss[0] = name[0];
    ss[1] = name[1];
    return RTNORM;
}
