// The hard purge and nested purge of chosen objects and their command-line reports.
#include <gtest/gtest.h>

#include "../../platform/db/purge/PurgeTestDrawing.h"
#include "db/KxDbSymbolTable.h"
#include "db/catalog/KxDbCatalogServices.h"
#include "db/hardpurge/KxObjectHardPurgeHandler.h"
#include "ed/KxEdFormat.h"
#include "ed/KxEdOutput.h"
#include "ed/display/KxenInternalServices.h"
#include "ed/purge/KxEdOrphanData.h"
#include "frame/KxPurgeResources.h"
#include "hardpurge/KxPurgeHardDbUtil.h"

namespace {
using kxtest::PurgeDrawing;
using U = KxPurgeHardDbUtil;

KxString res(unsigned id) {
    return loadKxPurgeResourceString(id);
}
// A resource text as the capture shows it at the start of the output: its leading break dropped.
KxString atStart(const KxString& s) {
    return !s.empty() && s[0] == L'\n' ? KxString(s.substr(1)) : s;
}

KxDbObjectIdArray idsOf(std::initializer_list<KxDbObjectId> ids) {
    KxDbObjectIdArray a;
    for (KxDbObjectId id : ids) a.append(id);
    return a;
}

// A failed open returns from this helper only, not from the test. The pointer object closes what
// it opened on return, which the check in TearDown needs.
void erase(KxDbObjectId id) {
    KxDbObjectPointer<KxDbObject> obj(id, KxDb::kForWrite);
    ASSERT_TRUE(obj);
    obj->erase();
}

// Builds the expected summary line from the number of objects and their total size. The sizes are
// added up as long long and narrowed only for the rounding call. Both callers pass objects that
// are already erased, so their sizes must still be readable then.
KxString summaryOf(const KxDbObjectIdArray& ids) {
    long long total = 0;
    for (KxDbObjectId id : ids) total += static_cast<long long>(kxdbGetObjectSize(id));
    return kxutFormat(res(62618).c_str(), ids.length(), U::getRoundSizeStr(static_cast<int>(total)).c_str());
}

class HardPurgeReportTest : public ::testing::Test {
  protected:
    // Runs after each test while the drawing still exists, so a test that leaves an object open
    // fails here.
    void TearDown() override { KX_EXPECT_NO_OPEN_OBJECTS(d.db.get()); }
    PurgeDrawing d;
};

TEST_F(HardPurgeReportTest, EmptyArrayPrintsNothingAndTouchesNothing) {
    // The counter runs on across tests, so only its change is compared.
    const int regens = kxedCregenCount();
    KxEdOutputCapture out;
    U::hardPurgeObjects(KxDbObjectIdArray());
    EXPECT_EQ(out.text(), L"");
    EXPECT_EQ(kxedCregenCount(), regens);
}

// Layer 0 and model space cannot be purged, so a filled array can still come to nothing; that case
// prints its own line but must not cost a regeneration.
TEST_F(HardPurgeReportTest, NothingErasedPrintsTheNothingLineWithoutRegeneration) {
    const int regens = kxedCregenCount();
    KxEdOutputCapture out;
    U::hardPurgeObjects(idsOf({d.db->layerZero(), d.db->modelSpaceId()}));
    EXPECT_EQ(out.text(), atStart(res(62619)) + L"\n");
    EXPECT_EQ(kxedCregenCount(), regens);
    EXPECT_FALSE(d.db->layerZero().isErased());
}

// The objects are erased by hand and the report is called directly, so its format is checked apart
// from the purge. Places 0 to 2 of the array are the layers and 3 to 7 the lines, which is why the
// class names are taken from 0 and 3.
TEST_F(HardPurgeReportTest, NamedObjectsOneByOneThenUnnamedCountedPerClass) {
    KxDbObjectIdArray erased;
    for (const wchar_t* name : {L"A", L"B", L"C"}) erased.append(d.layer(name));
    for (int i = 0; i < 5; ++i) erased.append(d.line());
    for (KxDbObjectId id : erased) erase(id);

    KxEdOutputCapture out;
    U::reportPurgedObjects(erased);
    const KxString layerClass = U::getLocalizedObjectClassName(erased[0]);
    const KxString lineClass = U::getLocalizedObjectClassName(erased[3]);
    KxString expected = atStart(summaryOf(erased));
    for (const wchar_t* name : {L"A", L"B", L"C"}) expected += L"\n" + layerClass + L" : " + name;
    // The five lines have no names, so they share one entry that ends in their count.
    expected += L"\n" + lineClass + L" : 5";
    EXPECT_EQ(out.text(), expected);
}

TEST_F(HardPurgeReportTest, IdenticalReplacementsArePrintedOnceWithTheirCount) {
    KxDbObjectId block = d.block(L"Arrow");
    auto dimStyle = [&](const wchar_t* name) {
        return d.addRecord<KxDbDimStyleTable>(new KxDbDimStyleTableRecord, name);
    };
    KxDbObjectId ds1 = dimStyle(L"D1"), ds2 = dimStyle(L"D2");
    KxDbObjectId layer = d.layer(L"Walls");
    KxDbObjectId line1 = d.line(layer), line2 = d.line(layer);
    // Block and layer are erased before the report, as after a real purge, and their names must
    // still be found.
    erase(block);
    erase(layer);

    KxEdOutputCapture out;
    // Three replacements give two printed lines: line1 and line2 both went from Walls to layer 0
    // and read the same, so they count as 2, while the dimension style stands alone with 1.
    U::reportReplacedDependencies(
        {{line1, layer, d.db->layerZero()}, {ds1, block, KxDbObjectId()}, {line2, layer, d.db->layerZero()}});
    const KxString blockName = U::getLocalizedObjectClassName(block) + L": Arrow";
    const KxString layerName = U::getLocalizedObjectClassName(layer) + L": Walls";
    // A null replacement selects the text with two names, the user and the block that went. The
    // layer's text takes a third name, that of the replacement.
    const KxString arrowLine =
        kxutFormat(res(62621).c_str(), U::getLocalizedObjectClassName(ds1).c_str(), blockName.c_str());
    const KxString layerLine =
        kxutFormat(res(62622).c_str(), U::getLocalizedObjectClassName(line1).c_str(), layerName.c_str(),
                   U::getObjectItemName(d.db->layerZero(), false, true).c_str());
    // One line per distinct (before name, line) key, in key order.
    std::map<std::wstring, KxString> byKey{
        {blockName + L"|" + arrowLine, kxutFormat(L"\n%-4ld %s", 1L, arrowLine.c_str())},
        {layerName + L"|" + layerLine, kxutFormat(L"\n%-4ld %s", 2L, layerLine.c_str())}};
    KxString expected = atStart(res(62620));
    // The map sorts by key, so the expected order follows from the class names, whatever the
    // language makes of them.
    for (const auto& [key, line] : byKey) expected += line;
    EXPECT_EQ(out.text(), expected);
    EXPECT_EQ(arrowLine.find(U::getObjectItemName(KxDbObjectId(), false, true)), KxString::npos)
        << "a removed arrow block names no replacement";
    (void)ds2;
}

TEST_F(HardPurgeReportTest, HardPurgeOfAUsedLayerReportsAndRegenerates) {
    KxDbObjectId layer = d.layer(L"Walls");
    // Without this line the layer would be unused and there would be no replacement to report.
    KxDbObjectId line = d.line(layer);
    const int regens = kxedCregenCount();
    KxEdOutputCapture out;
    U::hardPurgeObjects(idsOf({layer}));
    EXPECT_TRUE(layer.isErased());
    // One purge call regenerates once.
    EXPECT_EQ(kxedCregenCount(), regens + 1);
    const KxString text = out.text();
    EXPECT_NE(text.find(U::getLocalizedObjectClassName(layer) + L" : Walls"), KxString::npos)
        << text.toUtf8();
    EXPECT_NE(text.find(atStart(res(62620))), KxString::npos) << text.toUtf8();
    // The count is padded to four characters and followed by a blank, so 1 is printed as the digit
    // and four blanks.
    EXPECT_NE(
        text.find(L"1    " + kxutFormat(res(62622).c_str(), U::getLocalizedObjectClassName(line).c_str(),
                                        (U::getLocalizedObjectClassName(layer) + L": Walls").c_str(),
                                        U::getObjectItemName(d.db->layerZero(), false, true).c_str())),
        KxString::npos)
        << text.toUtf8();
    EXPECT_EQ(text.back(), L'\n');
}

// The only line on the layer lies inside the block, so the layer becomes unused once the block
// goes. Only the block is passed in, yet both must come back as purged.
TEST_F(HardPurgeReportTest, NestedPurgeReportsWhatWentAndCountsOrphans) {
    KxDbObjectId layer = d.layer(L"OnlyInBlock");
    KxDbObjectId block = d.block(L"B");
    d.line(layer, block);
    KxDbObjectIdArray purged;
    // Starts at -1 so that the 0 expected below must have been written by the call.
    int orphans = -1;
    KxEdOutputCapture out;
    EXPECT_TRUE(U::purgeNested(idsOf({block}), purged, orphans, false, true));
    EXPECT_EQ(orphans, 0);
    EXPECT_EQ(purged.vec(), (std::vector<KxDbObjectId>{block, layer})) << "BLOCK_RECORD sorts before LAYER";
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // output begins with the summary.
    EXPECT_EQ(out.text().rfind(atStart(summaryOf(purged)), 0), 0u) << out.text().toUtf8();

    // A used block: nothing goes.
    KxDbObjectId used = d.block(L"Used");
    // The insert is what keeps this block in use.
    d.insert(used);
    // Emptied so that the check below sees only what the second call adds.
    purged.removeAll();
    EXPECT_FALSE(U::purgeNested(idsOf({used}), purged, orphans, true, false));
    EXPECT_TRUE(purged.isEmpty());
    EXPECT_FALSE(used.isErased());
}

// With orphans, nested purge takes the DGN data nothing needs any more, and never what a used
// linetype still reaches (through the soft pointers of its extended data).
TEST_F(HardPurgeReportTest, NestedPurgeWithOrphansKeepsDgnDataOfUsedLinetypes) {
    KxDbObjectId app = d.regApp(L"DGNLSDEF");
    // Makes a linetype that reaches its component through extended data: tag 1001 names the
    // registered application and tag 1005 holds the reference to the component. The component
    // itself is stored in the DGN dictionary under the given key. The record is closed when the
    // lambda returns, before any purge runs.
    auto dgnLinetype = [&](const wchar_t* name, const wchar_t* key) {
        auto* raw = new KxDbRawObject("ACDBLINESTYLECOMP");
        KxDbObjectId comp = d.dictionaryEntry(KXDB_DGN_LINESTYLE_DICTIONARY, key, raw);
        KxDbObjectId lt = d.linetype(name);
        KxDbObjectPointer<KxDbLinetypeTableRecord> rec(lt, KxDb::kForWrite);
        rec->setXData({KxDbDxfTag(1001, app), KxDbDxfTag(1005, comp)});
        return std::make_pair(lt, comp);
    };
    auto [usedLt, usedComp] = dgnLinetype(L"UsedDgn", L"used");
    auto [freeLt, freeComp] = dgnLinetype(L"FreeDgn", L"free");
    // This line is the only difference between the two linetypes: it uses the first, and nothing
    // uses the second.
    d.modify<KxDbEntity>(d.line(), [&](KxDbEntity* e) { e->setLinetype(usedLt); });
    KxDbObjectIdArray purged;
    int orphans = -1;
    KxEdOutputCapture out;
    // Both linetypes are asked for and only one can go; the call still returns true because
    // something was purged.
    EXPECT_TRUE(U::purgeNested(idsOf({usedLt, freeLt}), purged, orphans, true, false));
    EXPECT_EQ(orphans, 0);
    EXPECT_TRUE(freeLt.isErased());
    EXPECT_TRUE(freeComp.isErased());  // only the purged linetype used it
    EXPECT_FALSE(usedLt.isErased());
    EXPECT_FALSE(usedComp.isErased());
}

// Only collects what a nested purge would take. The block is empty, so the list holds the block
// alone, and it must still be there afterwards.
TEST_F(HardPurgeReportTest, NestedPreviewErasesNothing) {
    KxDbObjectId block = d.block(L"B");
    KxDbObjectIdArray purgeable;
    U::getNestedPurgeableObjects(idsOf({block}), nullptr, purgeable);
    EXPECT_EQ(purgeable.vec(), std::vector<KxDbObjectId>{block});
    EXPECT_FALSE(block.isErased());
}
}  // namespace
