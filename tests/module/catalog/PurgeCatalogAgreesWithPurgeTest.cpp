// What the purge dialog's lists mark purgeable is what "-PURGE" All would take in one pass.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "KxTestDrawing.h"
#include "KxTestSupport.h"
#include "KxTestVariables.h"
#include "catalog/KxPurgeObjInfo.h"
#include "db/KxDbHostApplicationServices.h"
#include "dxf/KxDxfFile.h"
#include "purge_cmd/PurgeExecution.h"
#include "rx/KxRxVariablesDictionary.h"

namespace {

// Returns null when the script fails, which makes the test skip. A drawing that was made but
// cannot be read also records a failure.
std::unique_ptr<KxDbDatabase> readFixture(const std::string& script) {
    const std::string dir = kxtest::makeTempDir();
    const std::string out = dir + "/catalog.dxf";
    const std::string cmd =
        "/usr/bin/python3 '" + kxtest::sourceDir() + "/tests/e2e/fixtures/" + script + "' '" + out + "'";
    if (std::system(cmd.c_str()) != 0) return nullptr;
    KxDxfReadResult read = kxdxfReadFile(out);
    EXPECT_TRUE(read.database) << read.error.toUtf8();
    return std::move(read.database);
}

// Ids without a catalog entry are left out, and equal names merge, so the result can be smaller
// than ids.
std::set<std::wstring> names(KxDbDatabase* db, const std::set<KxDbObjectId>& ids,
                             const std::vector<KxPurgeObjInfo*>& infos) {
    std::set<std::wstring> out;
    for (const KxPurgeObjInfo* info : infos)
        if (ids.count(info->objectId())) out.insert(info->name());
    return out;
}

}  // namespace

// The parameter is the value given to PURGEXREF.
class PurgeCatalogAgreement : public ::testing::TestWithParam<int> {};

TEST_P(PurgeCatalogAgreement, CatalogMarksWhatPurgeAllTakes) {
    std::unique_ptr<KxDbDatabase> db = readFixture("catalog_drawing.py");
    if (!db) GTEST_SKIP() << "the fixture drawing could not be made (python3 with ezdxf)";
    // Declared after db, so both scopes end before the database is destroyed.
    const kxtest::WorkingDatabaseScope working(db.get());
    const kxtest::ScopedInt16Variable xref(L"PURGEXREF", static_cast<int16_t>(GetParam()));

    // The test owns these entries and deletes them at the end; every lookup of names needs them
    // until then.
    std::vector<KxPurgeObjInfo*> infos;
    ASSERT_TRUE(getArrPurgeObjects(infos));
    std::set<KxDbObjectId> marked;
    for (const KxPurgeObjInfo* info : infos)
        if (info->isPurgeable()) marked.insert(info->objectId());

    KxDbObjectIdArray collected;
    collectPurgeableIds(db.get(), kPurgeAllTypesMask, nullptr, false, 100000, collected);
    // Records of external references are listed but never offered in the lists, while the
    // command takes them when "PURGEXREF" is 1: they are left out of the comparison.
    std::set<KxDbObjectId> dependent;
    for (const KxPurgeObjInfo* info : infos)
        if (info->isDependent()) dependent.insert(info->objectId());
    // Only the command's side is filtered. A dependent record marked purgeable would therefore
    // show up in onlyMarked and fail the test.
    std::set<KxDbObjectId> taken;
    for (KxDbObjectId id : collected)
        if (!dependent.count(id)) taken.insert(id);

    // The difference is taken both ways so that a failure names its direction: marked {A, B}
    // against taken {B, C} gives A only marked and C only taken.
    std::set<KxDbObjectId> onlyMarked, onlyTaken;
    for (KxDbObjectId id : marked)
        if (!taken.count(id)) onlyMarked.insert(id);
    for (KxDbObjectId id : taken)
        if (!marked.count(id)) onlyTaken.insert(id);
    // The count is of ids, not names, so an id the catalog does not list still shows in the
    // message.
    auto show = [&](const std::set<KxDbObjectId>& ids) {
        std::string s;
        for (const auto& n : names(db.get(), ids, infos)) s += KxString(n).toUtf8() + " ";
        return s + "(" + std::to_string(ids.size()) + ")";
    };
    EXPECT_TRUE(onlyMarked.empty()) << "marked purgeable but not purged: " << show(onlyMarked);
    EXPECT_TRUE(onlyTaken.empty()) << "purged but not marked: " << show(onlyTaken);
    // Two empty sets would agree as well, so this keeps the comparison from passing on nothing.
    EXPECT_FALSE(marked.empty());

    // A few items the drawing was made to have.
    std::set<std::wstring> purgeableNames = names(db.get(), marked, infos);
    // Agreement alone would not notice both sides making the same mistake, so known unused and
    // used items are checked by name.
    EXPECT_TRUE(purgeableNames.count(L"UNUSED_LAYER"));
    EXPECT_TRUE(purgeableNames.count(L"UNUSED_BLOCK"));
    EXPECT_TRUE(purgeableNames.count(L"EMPTY_GROUP"));
    EXPECT_TRUE(purgeableNames.count(L"unused.shx"));  // a shape file's record has no name
    EXPECT_FALSE(purgeableNames.count(L"USED_LAYER"));
    EXPECT_FALSE(purgeableNames.count(L"FULL_GROUP"));
    EXPECT_FALSE(purgeableNames.count(L"defpoints"));
    EXPECT_FALSE(purgeableNames.count(L"XREF|WALLS"));
    for (KxPurgeObjInfo* info : infos) delete info;
    // Neither listing nor collecting may leave an object of the drawing open.
    KX_EXPECT_NO_OPEN_OBJECTS(db.get());
}

// Both values must give the same agreement, since the records that PURGEXREF affects are filtered
// out.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutExternalRecords, PurgeCatalogAgreement, ::testing::Values(0, 1));
