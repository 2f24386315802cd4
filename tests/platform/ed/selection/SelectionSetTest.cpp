/*
 * Drives the interactive selection of kxedSSGet with scripted answers and checks which objects
 * come back, in what order, with what status and what printed text. The fixture gives each test
 * its own drawing of three lines, set as the working database; select() feeds in the answers,
 * turns the resulting set into object ids and frees it. After each test the fixture checks that no
 * object is still open and that the count of live sets is back where it began, so a test that
 * makes a set itself has to free it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "KxTestDrawing.h"
#include "KxTestSupport.h"
#include "db/KxDbCurves.h"
#include "db/KxDbDatabase.h"
#include "db/KxDbEntityData.h"
#include "db/KxDbHostApplicationServices.h"
#include "db/KxDbSymbolTable.h"
#include "db/KxDbSymbolTableRecord.h"
#include "ed/KxEdCommandLine.h"
#include "ed/KxEdOutput.h"
#include "ed/selection/KxEdSelectionSet.h"

namespace {
class SelectionTest : public ::testing::Test {
  protected:
    // The positions decide the window tests: a window from -1,-1 to 2,2 holds a whole, misses b,
    // and holds just the start of c, which runs on to x = 20.
    void SetUp() override {
        a = line(0, 0, 1, 1);
        b = line(5, 5, 6, 6);
        c = line(0, 0, 20, 0);
    }
    void TearDown() override {
        KX_EXPECT_NO_OPEN_OBJECTS(&db);
        EXPECT_EQ(kxedSSLiveCount(), m_sets);
    }
    KxDbObjectId line(double x0, double y0, double x1, double y1) {
        return kxtest::DrawingBuilder(&db).line(x0, y0, x1, y1);
    }
    // Runs kxedSSGet on the answers; returns the status and the selected ids (the set is freed).
    int select(std::vector<KxString> answers, std::vector<KxDbObjectId>& ids,
               const wchar_t* mode = L"_:L:C") {
        // The capture starts before the call and is read after it, so m_output holds the prompts
        // and complaints of the latest run alone.
        KxEdOutputCapture out;
        KxEdScriptedInput input(std::move(answers));
        kx_name ss = {0, 0};
        int rc = kxedSSGet(mode, nullptr, nullptr, nullptr, ss);
        // Cleared before the status is looked at, so after an error or a cancel the caller sees an
        // empty list and not the ids of the previous run.
        ids.clear();
        // Only RTNORM yields a set to read and free. If another status left one behind, the count
        // in TearDown would show it.
        if (rc == RTNORM) {
            int32_t n = 0;
            EXPECT_EQ(kxedSSLength(ss, &n), RTNORM);
            for (int32_t i = 0; i < n; ++i) {
                kx_name e;
                EXPECT_EQ(kxedSSName(ss, i, e), RTNORM);
                KxDbObjectId id;
                EXPECT_EQ(kxdbGetObjectId(id, e), Kxen::eOk);
                ids.push_back(id);
            }
            EXPECT_EQ(kxedSSFree(ss), RTNORM);
        }
        m_output = out.text();
        return rc;
    }

    KxDbDatabase db;
    KxDbObjectId a, b, c;
    KxString m_output;
    // Taken when the fixture is built, before SetUp, so the check in TearDown is about sets made
    // during this test, whatever was alive before.
    int m_sets = kxedSSLiveCount();
    // Declared after db because it holds its address: members are destroyed in reverse order, so
    // the scope ends while the database still exists.
    kxtest::WorkingDatabaseScope m_working{&db};
};
}  // namespace

TEST_F(SelectionTest, AnswersAddToTheSelectionUntilAnEmptyLine) {
    std::vector<KxDbObjectId> ids;
    // Expected ids are in order of selection, not of drawing: c by its handle and then a by a
    // window gives {c, a}. W takes only what lies wholly inside, C also what it crosses: b runs
    // from 5,5 to 6,6, so the box 4,4 to 5.5,5.5 gets it with C and nothing with W.
    struct Case {
        std::vector<KxString> answers;
        std::vector<KxDbObjectId> expected;
    } cases[] = {
        {{L"ALL", L""}, {a, b, c}},
        {{L"all", L"ALL", L""}, {a, b, c}},  // nothing twice
        {{L"W -1,-1 2,2", L""}, {a}},
        {{L"C 4,4 5.5,5.5", L""}, {b}},
        {{L"W 4,4 5.5,5.5", L""}, {}},
        {{L"#" + c.handle().toString(), L"W -1,-1 2,2", L""}, {c, a}},
        {{L"nonsense", L"W -1,-1 7,7", L""}, {a, b}},
    };
    for (const Case& k : cases) {
        int rc = select(k.answers, ids);
        // A selection that ends with nothing in it is reported as RTERROR, not as an empty set.
        if (k.expected.empty()) {
            EXPECT_EQ(rc, RTERROR);
        } else {
            EXPECT_EQ(rc, RTNORM);
            EXPECT_EQ(ids, k.expected) << m_output.toUtf8();
        }
    }
}

TEST_F(SelectionTest, WindowsAskForTheirCornersWhenTheyComeAlone) {
    std::vector<KxDbObjectId> ids;
    // A refused answer repeats only the question at hand: after "x" the first corner is asked
    // again, and after "1e999,1", beyond the range of a double, the second, while -1,-1 stands.
    // Enter at either corner gives up that window but not the selection, so a following ALL still
    // counts.
    struct Case {
        std::vector<KxString> answers;
        std::vector<KxDbObjectId> expected;
    } cases[] = {
        {{L"W", L"-1,-1", L"2,2", L""}, {a}},
        {{L"_c", L"4,4", L"5.5,5.5", L""}, {b}},
        {{L"W", L"2,2", L"-1,-1", L""}, {a}},                    // corners in either order
        {{L"W", L"x", L"-1,-1", L"1e999,1", L"2,2", L""}, {a}},  // not a point: asked again
        {{L"C", L"", L"ALL", L""}, {a, b, c}},                   // Enter drops the window
        {{L"W", L"0,0", L"", L"ALL", L""}, {a, b, c}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(select(k.answers, ids), RTNORM) << m_output.toUtf8();
        EXPECT_EQ(ids, k.expected) << m_output.toUtf8();
    }
    // The loop left only its last case in m_output, so a plain window is run once more to look at
    // both prompts.
    select({L"W", L"-1,-1", L"2,2", L""}, ids);
    EXPECT_NE(m_output.find(L"Specify first corner: "), KxString::npos) << m_output.toUtf8();
    EXPECT_NE(m_output.find(L"Specify opposite corner: "), KxString::npos) << m_output.toUtf8();
    EXPECT_EQ(select({L"C", L"0,0", L"^C"}, ids), RTCAN) << "a cancel at a corner cancels the selection";
}

TEST_F(SelectionTest, BadHandlesAreNamedForWhatIsWrong) {
    std::vector<KxDbObjectId> ids;
    // The limit is 64 bits, sixteen hexadecimal digits: 10000000000000000 has seventeen and is one
    // more than the largest, FFFFFFFFFFFFFFFF. It is the value that counts, not the length of the
    // text, so padding with zeros is accepted.
    struct Case {
        KxString answer;
        const wchar_t* complaint;  // null: taken as a handle
    } cases[] = {
        {L"#zz", L"zz is not a handle."},
        {L"#1G", L"1G is not a handle."},
        {L"#-1", L"-1 is not a handle."},
        {L"#10000000000000000", L"10000000000000000 is too large for a handle."},
        {L"#FFFFFFFFFFFFFFFFF", L"FFFFFFFFFFFFFFFFF is too large for a handle."},
        {L"#0000000000000000000" + c.handle().toString(), nullptr},  // leading zeros are no digits
        {L"#FFFFFFFFFFFFFFFF", nullptr},                             // the largest: no such object
    };
    for (const Case& k : cases) {
        // The status is not checked, since a well-formed handle without an object selects nothing
        // either; the printed text tells the two apart.
        select({k.answer, L""}, ids);
        if (k.complaint) {
            EXPECT_NE(m_output.find(k.complaint), KxString::npos) << m_output.toUtf8();
            EXPECT_EQ(m_output.find(L"found"), KxString::npos) << m_output.toUtf8();
        } else {
            EXPECT_NE(m_output.find(L"found"), KxString::npos) << m_output.toUtf8();
            // Both complaints end in "handle.", so this one search rules out either of them.
            EXPECT_EQ(m_output.find(L"handle."), KxString::npos) << m_output.toUtf8();
        }
    }
    select({L"#0" + c.handle().toString(), L""}, ids);
    EXPECT_EQ(ids, (std::vector<KxDbObjectId>{c}));
}

TEST_F(SelectionTest, ACancelSelectsNothing) {
    std::vector<KxDbObjectId> ids;
    // The cancel comes after ALL has already picked the three lines, so it has to throw away a
    // selection and not just end an empty one.
    EXPECT_EQ(select({L"ALL", L"^C"}, ids), RTCAN);
}

TEST_F(SelectionTest, ObjectsOnLockedLayersAreRefused) {
    KxDbObjectId locked;
    {
        // The blocks close the layer table and then the entity before the selection runs; an
        // object still open would also fail the check in TearDown.
        KxDbObjectPointer<KxDbLayerTable> table(db.layerTableId(), KxDb::kForWrite);
        auto* rec = new KxDbLayerTableRecord;
        rec->setName(L"LOCKED");
        rec->setIsLocked(true);
        ASSERT_EQ(table->add(locked, rec), Kxen::eOk);
        // The record may still be open for writing after add, and it is closed here only in that
        // case.
        if (rec->isWriteEnabled()) rec->close();
    }
    {
        KxDbObjectPointer<KxDbEntity> e(b, KxDb::kForWrite);
        e->setLayer(locked);
    }
    std::vector<KxDbObjectId> ids;
    EXPECT_EQ(select({L"ALL", L""}, ids), RTNORM);
    EXPECT_EQ(ids, (std::vector<KxDbObjectId>{a, c}));
    EXPECT_NE(m_output.find(L"locked"), KxString::npos) << m_output.toUtf8();
    EXPECT_EQ(select({L"ALL", L""}, ids, L""), RTNORM);
    EXPECT_EQ(ids.size(), 3u) << "without :L locked layers are selectable";
}

TEST_F(SelectionTest, SetsAreBuiltAddedToAndFreed) {
    kx_name none = {0, 0}, ss = {0, 0}, ename = {0, 0}, same = {0, 0};
    // Without an entity and with a zero set name, the call makes a new, empty set. n starts at -1,
    // so the 0 below must come from kxedSSLength.
    ASSERT_EQ(kxedSSAdd(nullptr, none, ss), RTNORM);
    int32_t n = -1;
    EXPECT_EQ(kxedSSLength(ss, &n), RTNORM);
    EXPECT_EQ(n, 0);
    ASSERT_EQ(kxdbGetAdsName(ename, a), Kxen::eOk);
    EXPECT_EQ(kxedSSAdd(ename, ss, same), RTNORM);
    // Adding the same entity again succeeds but leaves the length at 1, and the result names the
    // same set, so one kxedSSFree is enough for ss and same.
    EXPECT_EQ(kxedSSAdd(ename, ss, same), RTNORM);
    EXPECT_EQ(same[0], ss[0]);
    EXPECT_EQ(kxedSSLength(ss, &n), RTNORM);
    EXPECT_EQ(n, 1);
    kx_name out;
    // Indexes start at 0, so in a set of one entity, index 1 is the first past the end.
    EXPECT_EQ(kxedSSName(ss, 1, out), RTERROR);
    EXPECT_EQ(kxedSSName(ss, 0, out), RTNORM);
    EXPECT_TRUE(kxdbNameEqual(out, ename));
    EXPECT_EQ(kxedSSFree(ss), RTNORM);
    // After the free, the old name is refused by both calls and does not pass for an empty set.
    EXPECT_EQ(kxedSSFree(ss), RTERROR);
    EXPECT_EQ(kxedSSLength(ss, &n), RTERROR);
    EXPECT_EQ(kxedSSLength(ename, &n), RTERROR) << "an entity name is not a set";
}
