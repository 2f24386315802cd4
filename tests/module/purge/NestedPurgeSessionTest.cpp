// Nested purge learns each pass's erasures instead of collecting and walking the drawing again:
// its passes must print and erase exactly what passes that walk the drawing every time do.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "PurgeCommandFixture.h"
#include "db/KxDbGroup.h"
#include "db/KxDbPurgeFilterSession.h"
#include "db/purge/DbPurgeHelper.h"
#include "ed/purge/KxEdPurgeServices.h"
#include "purge_cmd/PurgeExecution.h"

namespace {
using kxtest::PurgeDrawing;

// A chain Top > Mid > ... of unused blocks, each with a line on a layer of its own; a group whose
// only member lies in the chain (it becomes empty, so a new candidate, once its block goes); a
// used block and layer; an unused text style. Returns the ids in the order they were made.
std::vector<KxDbObjectId> buildNestedDrawing(PurgeDrawing& d, int depth) {
    std::vector<KxDbObjectId> ids;
    KxDbObjectId inner;
    for (int level = depth - 1; level >= 0; --level) {
        KxDbObjectId block = d.block((L"Level" + std::to_wstring(level)).c_str());
        KxDbObjectId layer = d.layer((L"LayerOf" + std::to_wstring(level)).c_str());
        KxDbObjectId line = d.line(layer, block);
        if (!inner.isNull()) d.insert(inner, block);
        if (level == depth - 1) {
            auto* group = new KxDbGroup;
            group->append(line);
            ids.push_back(d.dictionaryEntry(KXDB_GROUP_DICTIONARY, L"DEEP", group));
        }
        inner = block;
        ids.insert(ids.end(), {block, layer, line});
    }
    KxDbObjectId used = d.block(L"Used");
    d.insert(used);
    d.line(d.layer(L"UsedLayer"), used);
    ids.push_back(d.textStyle(L"UnusedStyle"));
    return ids;
}

// Passes as they ran before the session: collect and filter the whole drawing every time.
void passesWithoutSession(KxDbDatabase* db, bool verify, PurgeCounts& counts) {
    for (int passes = 0;; ++passes) {
        KxDbObjectIdArray ids(0, 8);
        if (!collectPurgeableIds(db, kPurgeAllTypesMask, nullptr, verify, purgeListingLimit(), ids)) break;
        if (passes >= 1 && ids.isEmpty()) break;
        bool abort = false;
        if (!purgeCollectedIds(db, kPurgeAllTypesMask, verify, ids, abort, purgeListingLimit(), counts) ||
            abort)
            break;
    }
}

struct Outcome {
    KxString text;
    std::vector<bool> erased;
};

// With `verify`, the first question is answered no (that item is asked again in the next pass)
// and every later one yes.
template <typename Passes>
Outcome runOn(int depth, bool verify, Passes&& passes) {
    PurgeDrawing d;
    std::vector<KxDbObjectId> ids = buildNestedDrawing(d, depth);
    PurgeCounts counts = makePurgeCounts();
    Outcome o;
    {
        KxEdOutputCapture capture;
        std::vector<KxString> answers(200, L"_Yes");
        answers[0] = L"_No";
        KxEdScriptedInput input(std::move(answers));
        passes(d.db.get(), verify, counts);
        o.text = capture.text();
    }
    for (KxDbObjectId id : ids) o.erased.push_back(id.isErased());
    KX_EXPECT_NO_OPEN_OBJECTS(d.db.get());
    return o;
}

TEST(NestedPurgeSession, PassesPrintAndEraseWhatWalkingEveryPassDoes) {
    for (bool verify : {false, true})
        for (int depth : {1, 2, 5}) {
            SCOPED_TRACE(std::to_string(depth) + (verify ? " verified" : ""));
            Outcome before = runOn(depth, verify, passesWithoutSession);
            Outcome now = runOn(depth, verify, [](KxDbDatabase* db, bool verify, PurgeCounts& counts) {
                runPurgePasses(db, kPurgeAllTypesMask, nullptr, verify, true, false, purgeListingLimit(),
                               counts);
            });
            EXPECT_EQ(now.text, before.text) << now.text.toUtf8() << "\n----\n" << before.text.toUtf8();
            EXPECT_EQ(now.erased, before.erased);
            EXPECT_NE(now.text.find(L"\"Level0\""), KxString::npos) << now.text.toUtf8();
        }
}

// A drawing with a nested purge's session on it, and what collection and filter answer instead.
class SessionProbe {
  public:
    SessionProbe() : session(d.db.get(), kPurgeAllTypesMask, nullptr) {}
    std::vector<KxDbObjectId> answer() {
        KxDbObjectIdArray ids;
        int index = -1;
        found = session.collectUnreferenced(ids, index);
        return ids.vec();
    }
    std::vector<KxDbObjectId> expected() {
        KxDbObjectIdArray ids, none;
        int index = -1;
        DbPurgeHelper::collectIdsForPurging(d.db.get(), kPurgeAllTypesMask, none, nullptr, ids, index);
        d.db->purge(ids);
        return ids.vec();
    }
    // Erases what the session answered, as a pass does; returns it.
    std::vector<KxDbObjectId> purgeAnswered() {
        std::vector<KxDbObjectId> ids = answer();
        for (KxDbObjectId id : ids) {
            KxDbObjectPointer<KxDbObject> obj(id, KxDb::kForWrite);
            kxediEraseBTRContents(obj.object());
            obj->erase();
        }
        return ids;
    }
    bool answers(KxDbObjectId id) {
        std::vector<KxDbObjectId> ids = answer();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }

    PurgeDrawing d;
    KxDbPurgeFilterSession session;
    bool found = false;  // what the last answer returned
};

// The session answers as collection and filter would at each step, and walks the drawing only
// when something other than an erasure happened.
TEST(NestedPurgeSession, AnswersLikeCollectAndFilterAndWalksOnlyAfterOtherChanges) {
    SessionProbe p;
    buildNestedDrawing(p.d, 3);
    EXPECT_EQ(p.answer(), p.expected());
    EXPECT_TRUE(p.found);
    // Erase what is free, as a pass does, three times: the chain frees one level each time.
    for (int pass = 0; pass < 3; ++pass) {
        p.purgeAnswered();
        EXPECT_EQ(p.answer(), p.expected()) << "pass " << pass;
        EXPECT_TRUE(p.found);
        // Erasures need no new walk; the last pass empties the group, a new candidate.
        EXPECT_EQ(p.session.rebuilds(), pass < 2 ? 1 : 2) << "pass " << pass;
    }
    // A new object: the session walks again, and still agrees.
    KxDbObjectId fresh = p.d.layer(L"Fresh");
    std::vector<KxDbObjectId> now = p.answer();
    EXPECT_EQ(now, p.expected());
    EXPECT_NE(std::find(now.begin(), now.end(), fresh), now.end());
    EXPECT_EQ(p.session.rebuilds(), 3);
}

// Changes between answers that the session must follow: after each step it answers as collection
// and filter would, and walks the drawing again only after a change other than an erasure.
struct SessionCase {
    const char* name;
    // Builds the drawing, changes it step by step and calls `check` after each step with whether
    // that step may make the session walk again.
    std::function<void(SessionProbe&, const std::function<void(bool)>& check)> run;
};

const SessionCase kSessionCases[] = {
    {"a candidate that keeps another",
     [](SessionProbe& p, const auto& check) {
         KxDbObjectId linetype = p.d.linetype(L"Dashes");
         KxDbObjectId layer = p.d.layer(L"Dashed");
         p.d.modify<KxDbLayerTableRecord>(layer,
                                          [&](KxDbLayerTableRecord* r) { r->setLinetypeObjectId(linetype); });
         check(true);
         EXPECT_TRUE(p.answers(layer));
         EXPECT_FALSE(p.answers(linetype));
         p.purgeAnswered();  // the layer goes: its linetype is free in the next pass
         check(false);
         EXPECT_TRUE(p.answers(linetype));
         p.purgeAnswered();
         check(false);
     }},
    {"an entity erased outside the purge",
     [](SessionProbe& p, const auto& check) {
         KxDbObjectId block = p.d.block(L"Placed");
         KxDbObjectId layer = p.d.layer(L"Inside");
         p.d.line(layer, block);
         KxDbObjectId placed = p.d.insert(block);
         check(true);
         EXPECT_FALSE(p.answers(block));
         p.d.erase(placed);  // the block is free; its line still keeps the layer
         check(false);
         EXPECT_TRUE(p.answers(block));
         EXPECT_FALSE(p.answers(layer));
         p.purgeAnswered();
         check(false);
         EXPECT_TRUE(p.answers(layer));
     }},
    {"an owner erased without its contents",
     [](SessionProbe& p, const auto& check) {
         KxDbObjectId block = p.d.block(L"Owner");
         KxDbObjectId layer = p.d.layer(L"Owned");
         p.d.line(layer, block);
         check(true);
         EXPECT_FALSE(p.answers(layer));
         p.d.erase(block);  // its line is gone with it, though not erased itself
         check(false);
         EXPECT_TRUE(p.answers(layer));
     }},
    {"objects added between answers",
     [](SessionProbe& p, const auto& check) {
         KxDbObjectId first = p.d.layer(L"First");
         check(true);
         // Made after the walk: their numbers lie past everything the session indexed.
         KxDbObjectId block = p.d.block(L"Later");
         KxDbObjectId layer = p.d.layer(L"LaterLayer");
         p.d.line(layer, block);
         check(true);
         EXPECT_TRUE(p.answers(first));
         EXPECT_TRUE(p.answers(block));
         EXPECT_FALSE(p.answers(layer));
         p.purgeAnswered();
         check(false);
         EXPECT_TRUE(p.answers(layer));
     }},
    {"an erased object brought back",
     [](SessionProbe& p, const auto& check) {
         KxDbObjectId layer = p.d.layer(L"Back");
         check(true);
         p.d.erase(layer);
         check(false);
         EXPECT_FALSE(p.answers(layer));
         {
             KxDbObjectPointer<KxDbObject> obj(layer, KxDb::kForWrite, true);
             obj->erase(false);
         }
         check(true);
         EXPECT_TRUE(p.answers(layer));
     }},
};

TEST(NestedPurgeSession, FollowsChangesBetweenAnswers) {
    for (const SessionCase& c : kSessionCases) {
        SCOPED_TRACE(c.name);
        SessionProbe p;
        int step = 0;
        c.run(p, [&](bool mayWalk) {
            SCOPED_TRACE("step " + std::to_string(++step));
            const int before = p.session.rebuilds();
            EXPECT_EQ(p.answer(), p.expected());
            if (!mayWalk) {
                EXPECT_EQ(p.session.rebuilds(), before);
            }
        });
        KX_EXPECT_NO_OPEN_OBJECTS(p.d.db.get());
    }
}
}  // namespace
