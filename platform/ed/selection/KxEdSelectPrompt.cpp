// The "Select objects" prompt of kxedSSGet. Each answer adds to the selection:
//   ALL               every entity of model space
//   W x1,y1 x2,y2     the entities lying wholly inside the window
//   C x1,y1 x2,y2     the entities inside or crossing the window (by their extents)
//   W or C alone      the same, asking for the two corners one after the other
//   #1A2F             the entity with that handle
// An empty answer ends the selection; "^C" cancels it.
#include <cmath>
#include <cwctype>
#include <optional>
#include <vector>

#include "db/KxDbDatabase.h"
#include "db/KxDbEntity.h"
#include "db/KxDbHostApplicationServices.h"
#include "db/KxDbSymbolTableRecord.h"
#include "ed/KxEdCommandLine.h"
#include "ed/KxEdFormat.h"
#include "ed/KxEdOutput.h"
#include "ed/selection/KxEdSelectionSet.h"
#include "ed/selection/KxEdSelectionSetStore.h"
#include "rx/KxRxResourceInstance.h"

namespace {
// Ids of the texts that rcCoreMsg looks up. Those marked as formats are passed to a printf-style
// call, so their placeholders must match the argument named beside them.
enum : unsigned {
    kTextSelectObjects = 70901,
    kTextFound = 70902,          // format: count
    kTextOnLockedLayer = 70903,  // format: count
    kTextSelectionHelp = 70904,
    kTextNothingFound = 70905,
    kTextFirstCorner = 70906,
    kTextOppositeCorner = 70907,
    kTextNotAHandle = 70908,      // format: the answer
    kTextHandleTooLarge = 70909,  // format: the answer
    kTextNeedPoint = 70910,
    kTextOneOnLockedLayer = 70911,
};

// An axis-aligned rectangle with x1 <= x2 and y1 <= y2. windowOf sets up that order, and inside
// and crossing depend on it.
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
    // The first comma ends x and an optional second one ends y. A z value must be a valid number
    // but is then dropped, since windows are compared in x and y only.
    size_t comma = text.find(L',');
    if (comma == std::wstring::npos) return false;
    try {
        size_t used = 0;
        std::wstring xs = trim(text.substr(0, comma));
        x = std::stod(xs, &used);
        // stod stops at the first character it cannot use, so "3abc" would pass as 3 without this
        // comparison.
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
        // stod throws on empty text, as in "5,", and on a number out of range; both simply mean
        // that the text is no point.
        return false;
    }
    // stod also accepts "inf" and "nan", which would make the window comparisons meaningless.
    return std::isfinite(x) && std::isfinite(y);
}

Window windowOf(double x1, double y1, double x2, double y2) {
    // The corners may come in any order: 5,1 and 2,7 give x from 2 to 5 and y from 1 to 7.
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// The two corners after the W or C word.
bool parseWindow(const std::wstring& rest, Window& w) {
    std::wstring t = trim(rest);
    // The first blank separates the corners, so a point may not contain one: "0, 0 10,5" splits
    // after "0," and is refused. `w` is written only when both points parse.
    size_t gap = t.find_first_of(L" \t");
    if (gap == std::wstring::npos) return false;
    double x1, y1, x2, y2;
    if (!parsePoint(trim(t.substr(0, gap)), x1, y1) || !parsePoint(trim(t.substr(gap)), x2, y2)) return false;
    w = windowOf(x1, y1, x2, y2);
    return true;
}

enum class Answer { kGiven, kEmpty, kCancel };

// Asks for one corner until the answer is a point.
Answer askCorner(const KxString& prompt, double& x, double& y) {
    // Only the first read passes the prompt; after a complaint the next read passes an empty one,
    // as in the main loop of kxedSSGet.
    for (KxEdReply r = kxedReadReply(prompt);; r = kxedReadReply(L"")) {
        if (r.kind == KxEdReply::kCancel) return Answer::kCancel;
        if (r.kind == KxEdReply::kEmpty) return Answer::kEmpty;
        if (parsePoint(trim(r.text), x, y)) return Answer::kGiven;
        kxedRejectReply(rcCoreMsg(kTextNeedPoint));
    }
}

// The corners of a window asked one after the other. Enter at either drops the window.
Answer askWindow(Window& w) {
    double x1, y1, x2, y2;
    Answer a = askCorner(rcCoreMsg(kTextFirstCorner), x1, y1);
    // Both kEmpty and kCancel go up unchanged, because the caller treats them differently: an
    // empty answer drops this window only, a cancel ends the whole selection.
    if (a != Answer::kGiven) return a;
    a = askCorner(rcCoreMsg(kTextOppositeCorner), x2, y2);
    if (a != Answer::kGiven) return a;
    w = windowOf(x1, y1, x2, y2);
    return Answer::kGiven;
}

// A handle as typed after '#': hexadecimal digits that fit in 64 bits.
enum class HandleText { kValid, kNotHex, kTooLarge };
HandleText checkHandle(const std::wstring& hex) {
    if (hex.empty()) return HandleText::kNotHex;
    for (wchar_t c : hex)
        if (!std::iswxdigit(c) || c > 0x7f) return HandleText::kNotHex;
    // Leading zeros do not count towards the 16 digits that fill 64 bits: "001A2F" has 6 - 2 = 4.
    // For all zeros find_first_not_of returns npos, which min cuts to the size, giving 0 digits.
    size_t digits = hex.size() - std::min(hex.find_first_not_of(L'0'), hex.size());
    return digits > 16 ? HandleText::kTooLarge : HandleText::kValid;
}

// Applies one answer to the selection set and prints its counts. Both ways in, by test and by
// handle, end in offer, so the locked-layer rule is the same for them.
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
        // The ids are copied out, so the block record need not stay open while the entities are
        // tested.
        ms.close();
        for (KxDbObjectId id : ids) offer(set, id, pick, found, locked);
        report(found, locked);
    }

    void addHandle(KxEdSelectionSetData& set, std::wstring hex) {
        KxDbHandle h;
        int found = 0, locked = 0;
        // Drops leading zeros so that a padded handle that passed checkHandle reaches fromString
        // with at most 16 digits; all zeros become "0".
        size_t significant = hex.find_first_not_of(L'0');
        hex = significant == std::wstring::npos ? L"0" : hex.substr(significant);
        if (m_db && KxDbHandle::fromString(hex, h)) {
            KxDbObjectId id = m_db->idFromHandle(h);
            KxDbObjectPointer<KxDbEntity> ent(id, KxDb::kForRead);
            // Only entities of a layout block, not vertices or block contents.
            bool inSpace = ent && isLayoutEntity(*ent.object());
            // Closed here because offer opens the same entity again.
            ent.close();
            if (inSpace)
                offer(
                    set, id, [](const KxDbEntity&) { return true; }, found, locked);
        }
        // Also reached when the handle names nothing usable, so the user then sees a count of 0.
        report(found, locked);
    }

  private:
    bool isLayoutEntity(const KxDbEntity& e) const {
        return e.ownerId() == m_db->modelSpaceId() || e.ownerId() == m_db->paperSpaceId();
    }

    template <typename Pick>
    void offer(KxEdSelectionSetData& set, KxDbObjectId id, const Pick& pick, int& found, int& locked) {
        KxDbObjectPointer<KxDbEntity> ent(id, KxDb::kForRead);
        // The test comes before the layer check, so `locked` counts only entities that the answer
        // would otherwise have selected.
        if (!ent || !pick(*ent.object())) return;
        if (m_refuseLocked) {
            KxDbObjectPointer<KxDbLayerTableRecord> layer(ent->layerId(), KxDb::kForRead);
            // A layer that cannot be opened does not block the entity; it is treated as unlocked.
            if (layer && layer->isLocked()) {
                ++locked;
                return;
            }
        }
        // Counts matches, not additions: an entity already in the set is found again, but add
        // keeps it only once.
        ++found;
        set.add(id);
    }

    // The messages are the host's own texts: each is the format, the count its argument.
    void report(int found, int locked) {
        kxutPrintf(rcCoreMsg(kTextFound).c_str(), found);
        // The singular text takes no count, so it is printed as an argument and not used as a
        // format.
        if (locked == 1)
            kxutPrintf(L"%ls", rcCoreMsg(kTextOneOnLockedLayer).c_str());
        else if (locked > 1)
            kxutPrintf(rcCoreMsg(kTextOnLockedLayer).c_str(), locked);
        kxedEndOutputLine();
    }

    KxDbDatabase* m_db;
    bool m_refuseLocked;
};

bool inside(const KxDbExtents& e, const Window& w) {
    // Edges count as inside. With x from 0 to 10, extents from 2 to 10 pass and extents from 8 to
    // 12 fail, as 12 > 10.
    return e.isValid() && e.minPoint().x >= w.x1 && e.maxPoint().x <= w.x2 && e.minPoint().y >= w.y1 &&
           e.maxPoint().y <= w.y2;
}

bool crossing(const KxDbExtents& e, const Window& w) {
    // Two ranges overlap when each starts before the other ends. With x from 0 to 10, extents from
    // 8 to 12 pass this test, as 8 <= 10 and 12 >= 0; touching edges are enough.
    return e.isValid() && e.minPoint().x <= w.x2 && e.maxPoint().x >= w.x1 && e.minPoint().y <= w.y2 &&
           e.maxPoint().y >= w.y1;
}
}  // namespace

// Creates the set first and lets each answer add to it until an empty reply ends the loop. A
// cancel or an empty result frees the set again, and `ss` is written only on RTNORM, after which
// the caller owns the set and must free it with kxedSSFree.
int kxedSSGet(const wchar_t* mode, const void* pt1, const void* pt2, const KxResBuf* filter, kx_name ss) {
    if (!ss) return RTERROR;
    std::wstring m = mode ? std::wstring(mode) : std::wstring();
    bool refuseLocked = m.find(L":L") != std::wstring::npos;
    KxDbDatabase* db = kxdbHostApplicationServices()->workingDatabase();
    KxEdSelectionSetData* set = nullptr;
    kx_name name = {0, 0};
    kxedSSNewSet(name, set);
    Selector selector(db, refuseLocked);
    const KxString prompt = rcCoreMsg(kTextSelectObjects);
    bool rejected = false;
    // Prints the complaint and notes that the next read must not pass the prompt again.
    auto reject = [&rejected](const KxString& complaint) {
        kxedRejectReply(complaint);
        rejected = true;
    };
    for (;;) {
        // After a complaint the prompt stands again already.
        KxEdReply reply = kxedReadReply(rejected ? KxString() : prompt);
        rejected = false;
        if (reply.kind == KxEdReply::kCancel) {
            kxedSSFree(name);
            return RTCAN;
        }
        if (reply.kind == KxEdReply::kEmpty) break;
        std::wstring text = trim(reply.text);
        // Without a blank find_first_of returns npos, and substr then takes the whole text as the
        // word.
        std::wstring word = upper(text.substr(0, text.find_first_of(L" \t")));
        // A leading underscore is ignored, so "_all" and "ALL" are the same answer.
        if (!word.empty() && word[0] == L'_') word.erase(0, 1);
        size_t gap = text.find_first_of(L" \t");
        std::wstring rest = gap == std::wstring::npos ? std::wstring() : text.substr(gap);
        Window w{};
        if (word == L"ALL") {
            selector.addWhere(*set, [](const KxDbEntity&) { return true; });
        } else if (word == L"W" || word == L"C") {
            // A bare W or C asks for its corners; with text after it, both corners must be on this
            // line.
            if (trim(rest).empty()) {
                Answer a = askWindow(w);
                if (a == Answer::kCancel) {
                    kxedSSFree(name);
                    return RTCAN;
                }
                // Entities chosen by earlier answers stay in the set, and the main prompt is shown
                // again.
                if (a == Answer::kEmpty) continue;
            } else if (!parseWindow(rest, w)) {
                reject(rcCoreMsg(kTextSelectionHelp));
                continue;
            }
            bool window = word == L"W";
            selector.addWhere(*set, [&](const KxDbEntity& e) {
                KxDbExtents ext;
                // An entity without extents cannot be placed against the window, so it is never
                // picked this way.
                if (e.getGeomExtents(ext) != Kxen::eOk) return false;
                return window ? inside(ext, w) : crossing(ext, w);
            });
        } else if (text.size() > 1 && text[0] == L'#') {
            std::wstring hex = trim(text.substr(1));
            switch (checkHandle(hex)) {
                case HandleText::kValid:
                    selector.addHandle(*set, hex);
                    break;
                case HandleText::kNotHex:
                    reject(kxutFormat(rcCoreMsg(kTextNotAHandle).c_str(), text.substr(1).c_str()));
                    break;
                case HandleText::kTooLarge:
                    reject(kxutFormat(rcCoreMsg(kTextHandleTooLarge).c_str(), text.substr(1).c_str()));
                    break;
            }
        } else {
            reject(rcCoreMsg(kTextSelectionHelp));
        }
    }
    // Covers both an immediate Enter and answers that matched nothing or only entities on locked
    // layers.
    if (set->order.empty()) {
        kxedSSFree(name);
        return RTERROR;
    }
    ss[0] = name[0];
    ss[1] = name[1];
    return RTNORM;
}
