// Nested purge learns each pass's erasures instead of collecting and walking the drawing again:
// its passes must print and erase exactly what passes that walk the drawing every time do.
#include <gtest/gtest.h>

#include <algorithm>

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

// The session answers as collection and filter would at each step, and walks the drawing only
// when something other than an erasure happened.
TEST(NestedPurgeSession, AnswersLikeCollectAndFilterAndWalksOnlyAfterOtherChanges) {
    PurgeDrawing d;
    buildNestedDrawing(d, 3);
    KxDbPurgeFilterSession session(d.db.get(), kPurgeAllTypesMask, nullptr);
    auto expected = [&] {
        KxDbObjectIdArray ids, none;
        int index = -1;
        DbPurgeHelper::collectIdsForPurging(d.db.get(), kPurgeAllTypesMask, none, nullptr, ids, index);
        d.db->purge(ids);
        return ids.vec();
    };
    auto answer = [&] {
        KxDbObjectIdArray ids;
        int index = -1;
        EXPECT_TRUE(session.collectUnreferenced(ids, index));
        return ids.vec();
    };
    EXPECT_EQ(answer(), expected());
    // Erase what is free, as a pass does, three times: the chain frees one level each time.
    for (int pass = 0; pass < 3; ++pass) {
        for (KxDbObjectId id : answer()) {
            KxDbObjectPointer<KxDbObject> obj(id, KxDb::kForWrite);
            kxediEraseBTRContents(obj.object());
            obj->erase();
        }
        EXPECT_EQ(answer(), expected()) << "pass " << pass;
        // Erasures need no new walk; the last pass empties the group, a new candidate.
        EXPECT_EQ(session.rebuilds(), pass < 2 ? 1 : 2) << "pass " << pass;
    }
    // A new object: the session walks again, and still agrees.
    KxDbObjectId fresh = d.layer(L"Fresh");
    std::vector<KxDbObjectId> now = answer();
    EXPECT_EQ(now, expected());
    EXPECT_NE(std::find(now.begin(), now.end(), fresh), now.end());
    EXPECT_EQ(session.rebuilds(), 3);
}
}  // namespace
