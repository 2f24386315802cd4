// A broken invariant of the database inside -PURGE ends the command, not the process: the place
// and reason are reported, everything the command erased comes back, and the next command runs.
#include <gtest/gtest.h>

#include "PurgeCommandFixture.h"
#include "db/KxDbDictionary.h"
#include "db/KxDbGroup.h"
#include "db/KxDbSymbolTable.h"
#include "purge_cmd/PurgeInternalError.h"

namespace {
using kxtest::PurgeCommandTest;

class PurgeInternalErrorTest : public PurgeCommandTest {
  protected:
    void SetUp() override {
        PurgeCommandTest::SetUp();
        kxedSetErrorHook([this](const KxString& line) { errors += line + L"\n"; });
        // One of each kind the failing places touch: a block (purged first), a layer, an empty
        // group (a dictionary kind, named through its dictionary) and zero-length geometry (erased
        // before the named kinds).
        block = drawing->block(L"Unused");
        layer = drawing->layer(L"UnusedLayer");
        group = drawing->dictionaryEntry(KXDB_GROUP_DICTIONARY, L"EMPTY", new KxDbGroup);
        zero = drawing->append(new KxDbLine(KxGePoint3d(1, 1, 0), KxGePoint3d(1, 1, 0)));
    }
    void TearDown() override {
        clearPurgeFaultForTest();
        kxedSetErrorHook(nullptr);
        PurgeCommandTest::TearDown();
    }
    void expectNothingErased() const {
        for (KxDbObjectId id : {block, layer, group, zero}) EXPECT_FALSE(id.isErased());
    }

    KxString errors;
    KxDbObjectId block, layer, group, zero;
};

TEST_F(PurgeInternalErrorTest, EveryFailingPlaceCancelsTheCommandAndRestoresTheDrawing) {
    const PurgeInternalErrorLine places[] = {
        kPurgeErrorOpenSymbolTable,       kPurgeErrorCloseSymbolTable, kPurgeErrorOpenDictionary,
        kPurgeErrorCloseDictionary,       kPurgeErrorReopenDictionary, kPurgeErrorDictionaryKey,
        kPurgeErrorCloseNamingDictionary, kPurgeErrorCloseCandidate,
    };
    for (PurgeInternalErrorLine place : places) {
        SCOPED_TRACE(static_cast<int>(place));
        errors.clear();
        kxcipUtil()->clearRecords();
        setPurgeFaultForTest(place, Kxen::eInvalidOpenState);
        KxString out = run({L"_All", L"", L"_No"});
        const KxString where = KxString(L"components/global/src/crxapps/KxPurge/purge_cmd:") +
                               std::to_wstring(static_cast<int>(place)) + L": ";
        EXPECT_NE(errors.find(where + kxenErrorStatusText(Kxen::eInvalidOpenState)), KxString::npos)
            << errors.toUtf8();
        EXPECT_NE(out.find(L"*Cancel*"), KxString::npos) << out.toUtf8();
        expectNothingErased();
        EXPECT_TRUE(records(L"WPurgeObjectCount").empty());  // a cancelled command reports no counts
    }
    // The session goes on: with the fault gone the same purge succeeds.
    clearPurgeFaultForTest();
    errors.clear();
    run({L"_All", L"", L"_No"});
    EXPECT_TRUE(errors.empty()) << errors.toUtf8();
    for (KxDbObjectId id : {block, layer, group, zero}) EXPECT_TRUE(id.isErased());
}

// Without any injected fault: a layer table that someone holds open for write cannot be read.
// The block purged before the layers comes back.
TEST_F(PurgeInternalErrorTest, TableHeldOpenElsewhereIsReportedAndUndone) {
    KxDbLayerTable* table = nullptr;
    ASSERT_EQ(db()->getSymbolTable(table, KxDb::kForWrite), Kxen::eOk);
    KxString out;
    {
        KxEdOutputCapture capture;
        KxEdScriptedInput input({L"_All", L"", L"_No"});
        purge_commandLine();
        out = capture.text();
    }
    table->close();
    EXPECT_NE(out.find(L"Purging block \"Unused\"."), KxString::npos) << out.toUtf8();
    EXPECT_NE(errors.find(L"purge_cmd:457: "), KxString::npos) << errors.toUtf8();
    expectNothingErased();
    KX_EXPECT_NO_OPEN_OBJECTS(db());
}

// A drawing whose tables lack one (R12 has no dimension styles) or whose named-objects dictionary
// holds something else under a dictionary's name is no broken invariant: the type is skipped and
// the others are purged.
TEST_F(PurgeInternalErrorTest, MissingTableOrDictionaryIsSkipped) {
    KxDbObjectId dimStyles = db()->tableId(KxDbNameTable::DimStyle);
    drawing->erase(dimStyles);
    {
        KxDbObjectPointer<KxDbDictionary> nod(db()->namedObjectsDictionaryId(), KxDb::kForWrite);
        ASSERT_TRUE(nod);
        nod->remove(KXDB_MLINESTYLE_DICTIONARY);
        KxDbObjectId notADictionary;
        ASSERT_EQ(nod->setAt(KXDB_MLINESTYLE_DICTIONARY, new KxDbXrecord, notADictionary), Kxen::eOk);
    }
    run({L"_All", L"", L"_No"});
    EXPECT_TRUE(errors.empty()) << errors.toUtf8();
    for (KxDbObjectId id : {block, layer, group, zero}) EXPECT_TRUE(id.isErased());
}
}  // namespace
