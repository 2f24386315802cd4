/*
 * Runs the purge command on a drawing in memory and checks what it erased, printed and recorded.
 * Scripted answers follow the order of the prompts: an option, a name pattern (empty for the
 * default), whether to verify, and then one answer per item if verifying; zero-length and
 * orphaned-data purges take the option alone. The fixture's run() fails when answers are left over
 * or run out, so each list also fixes which prompts appear. Object ids are taken before the
 * command, and isErased tells their fate afterwards.
 */
#include <gtest/gtest.h>

#include "PurgeCommandFixture.h"
#include "db/purge/KxDbPurgeMarker.h"
#include "ed/purge/KxEdOrphanData.h"
#include "ed/purge/KxEdPurgeServices.h"

namespace {
using kxtest::PurgeCommandTest;

bool contains(const KxString& text, const wchar_t* part) {
    return text.find(part) != KxString::npos;
}

// A DGN linetype component that no linetype uses.
KxDbObjectId orphanComponent(kxtest::PurgeDrawing& d) {
    return d.dictionaryEntry(KXDB_DGN_LINESTYLE_DICTIONARY, L"orphan",
                             new KxDbRawObject("ACDBLINESTYLECOMP"));
}

TEST_F(PurgeCommandTest, AllWithoutSettingsPurgesEveryTypeButRegappsAndOrphans) {
    KxDbObjectId layer = drawing->layer(L"Unused");
    KxDbObjectId app = drawing->regApp(L"MYAPP");
    // Both ends are the same point, which makes the line zero-length; the text below holds a
    // single blank and counts as empty.
    KxDbObjectId zero = drawing->append(new KxDbLine(KxGePoint3d(1, 1, 0), KxGePoint3d(1, 1, 0)));
    KxDbObjectId empty = drawing->text(L" ");
    KxDbObjectId orphan = orphanComponent(*drawing);
    KxDbObjectId kept = drawing->line();

    // The fixture does not reset this counter, so only the difference is compared.
    const int oopsClears = kxedOopsSetClearCount();
    KxString out = run({L"_All", L"", L"_No"});
    // One marker stands for the whole pass, however many objects went. A purge that erases no
    // named object leaves none, as the zero-length test shows.
    EXPECT_EQ(kxdbPurgeMarkerCount(db()), 1);
    EXPECT_EQ(kxedOopsSetClearCount(), oopsClears + 1);  // once per pass that erased something
    EXPECT_TRUE(layer.isErased());
    EXPECT_TRUE(zero.isErased());
    EXPECT_TRUE(empty.isErased());
    EXPECT_FALSE(app.isErased());
    EXPECT_FALSE(orphan.isErased());
    EXPECT_FALSE(kept.isErased());
    EXPECT_TRUE(contains(out, L"Purging layer \"Unused\"")) << out.toUtf8();
    EXPECT_EQ(count(L"APurgeLayersCount"), 1);
    EXPECT_EQ(count(L"APurgeZerolengthGeometryCount"), 1);
    EXPECT_EQ(count(L"APurgeEmptyTextCount"), 1);
    // This is 0 and not -1, so the record does carry the key for registered applications although
    // this purge leaves them alone.
    EXPECT_EQ(count(L"APurgeRegappsCount"), 0);
    ASSERT_EQ(records(L"WayPoint.Purge").size(), 1u);
    EXPECT_EQ(records(L"WayPoint.Purge")[0].attributes.at(0).text, L"All");
    ASSERT_EQ(records(L"WPurgeVerifyName").size(), 1u);
    EXPECT_FALSE(records(L"WPurgeVerifyName")[0].attributes.at(0).boolValue);
}

// Block B draws on layer LB and uses linetype LT; nothing inserts B.
struct NestedChain {
    KxDbObjectId block, layer, linetype;
    explicit NestedChain(kxtest::PurgeDrawing& d) {
        layer = d.layer(L"LB");
        linetype = d.linetype(L"LT");
        block = d.block(L"B");
        // This line is what refers to the layer and the linetype, so both stay in use until the
        // block goes together with its contents.
        auto* l = new KxDbLine(KxGePoint3d(0, 0, 0), KxGePoint3d(1, 0, 0));
        l->setLayer(layer);
        l->setLinetype(linetype);
        d.append(l, block);
    }
};

TEST_F(PurgeCommandTest, NestedPurgeRepeatsUntilNothingIsLeft) {
    enablePurgeSettings();
    setNested(true);
    NestedChain chain(*drawing);
    // The first pass can take only B; that frees LB and LT for the next one. The counts below add
    // up over the passes.
    run({L"_All", L"", L"_No"});
    EXPECT_TRUE(chain.block.isErased());
    EXPECT_TRUE(chain.layer.isErased());
    EXPECT_TRUE(chain.linetype.isErased());
    EXPECT_EQ(count(L"APurgeBlocksCount"), 1);
    EXPECT_EQ(count(L"APurgeLayersCount"), 1);
    EXPECT_EQ(count(L"APurgeLineTypesCount"), 1);
}

TEST_F(PurgeCommandTest, WithoutNestedPurgeOnePassRuns) {
    NestedChain chain(*drawing);
    run({L"_All", L"", L"_No"});
    EXPECT_TRUE(chain.block.isErased());
    // The layer was still in use when the only pass chose its candidates, so it survives although
    // B is gone by the end.
    EXPECT_FALSE(chain.layer.isErased());
}

TEST_F(PurgeCommandTest, SingleTypeWithNestedPurgeRunsOnePass) {
    enablePurgeSettings();
    setNested(true);
    KxDbObjectId inner = drawing->block(L"Inner");
    drawing->line(KxDbObjectId(), inner);
    KxDbObjectId outer = drawing->block(L"Outer");
    drawing->insert(inner, outer);
    // Nested purge is on, yet a purge of blocks alone does not repeat. Inner is still inserted in
    // Outer when candidates are chosen, so only Outer goes.
    KxString out = run({L"_Blocks", L"", L"_No"});
    EXPECT_TRUE(outer.isErased());
    EXPECT_FALSE(inner.isErased());  // freed by this pass, left for the next purge
    EXPECT_TRUE(contains(out, L"1 block purged.")) << out.toUtf8();
}

TEST_F(PurgeCommandTest, SettingsChangeAndTheMainPromptComesBack) {
    enablePurgeSettings();
    // Once the setting is stored, the main prompt returns and takes the last, empty answer.
    KxString out = run({L"_Settings", L"_Nested", L"_Yes", L""});
    EXPECT_TRUE(isNestedPurgeEnabled());
    size_t first = out.find(L"Purge nested items = Off");
    ASSERT_NE(first, KxString::npos) << out.toUtf8();
    // The search starts at the first hit, so On has to be printed after Off.
    EXPECT_NE(out.find(L"Purge nested items = On", first), KxString::npos) << out.toUtf8();
    ASSERT_EQ(records(L"WPurgeSettings").size(), 1u);
    EXPECT_EQ(records(L"WPurgeSettings")[0].attributes.at(0).text, L"NestedItems");
    EXPECT_TRUE(records(L"WPurgeObjectCount").empty());  // the empty reply ended the command
    std::vector<KxUsageRecord> options = records(L"WayPoint.Purge");
    // Both answers at the main prompt leave a record; the second is the empty reply.
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[1].attributes.at(0).text, L"Null input");
}

TEST_F(PurgeCommandTest, SettingsKeywordNeedsPurgeSettingsEnabled) {
    // Without "EnablePurgeSettings" the keyword list has no Settings: the answer is asked again.
    run({L"_Settings", L"^C"});
    EXPECT_FALSE(isNestedPurgeEnabled());
    // The rejected keyword left no record, so the first one is already the cancel.
    EXPECT_EQ(records(L"WayPoint.Purge").at(0).attributes.at(0).text, L"Cancel");
}

TEST_F(PurgeCommandTest, CancelAtTheNamePromptSendsNoCounts) {
    KxDbObjectId layer = drawing->layer(L"Unused");
    // The cancel comes before the purge has a name pattern. One prompt later, as in the next test,
    // a counts record is sent.
    run({L"_Layers", L"^C"});
    EXPECT_FALSE(layer.isErased());
    EXPECT_TRUE(records(L"WPurgeObjectCount").empty());
    EXPECT_TRUE(records(L"WPurgeVerifyName").empty());
}

TEST_F(PurgeCommandTest, CancelAtTheVerifyQuestionSendsCounts) {
    KxDbObjectId layer = drawing->layer(L"Unused");
    run({L"_Layers", L"", L"^C"});
    EXPECT_FALSE(layer.isErased());
    EXPECT_EQ(records(L"WPurgeObjectCount").size(), 1u);
    EXPECT_EQ(count(L"APurgeLayersCount"), 0);
    // The question was cancelled rather than answered, so there is no verify choice to record.
    EXPECT_TRUE(records(L"WPurgeVerifyName").empty());
}

TEST_F(PurgeCommandTest, ZeroLengthAloneAsksNoNameAndNoVerify) {
    drawing->append(new KxDbLine(KxGePoint3d(1, 1, 0), KxGePoint3d(1, 1, 0)));
    const int regens = kxedRegenCount();
    // The option is the only answer scripted: a name or verify question would run out of answers
    // and fail the test.
    KxString out = run({L"_Zerolength"});
    EXPECT_EQ(kxedRegenCount(), regens + 1);   // the drawing changed on screen
    EXPECT_EQ(kxdbPurgeMarkerCount(db()), 0);  // no named object was purged
    EXPECT_TRUE(contains(out, L"1 zero-length object purged.")) << out.toUtf8();
    EXPECT_EQ(count(L"APurgeZerolengthGeometryCount"), 1);
}

TEST_F(PurgeCommandTest, NothingPurgedStillSendsTheCountsButNoActivity) {
    KxString out = run({L"_Zerolength"});
    EXPECT_EQ(out.find(L"purged"), KxString::npos) << out.toUtf8();
    ASSERT_EQ(records(L"WPurgeObjectCount").size(), 1u);
    // The record keeps its full set of attributes even when nothing was purged.
    EXPECT_EQ(records(L"WPurgeObjectCount")[0].attributes.size(), 19u);
    EXPECT_TRUE(kxedActivityRecords().empty());
}

TEST_F(PurgeCommandTest, ActivityNotificationCarriesTheCounts) {
    for (const wchar_t* n : {L"A", L"B", L"C"}) drawing->layer(n);
    drawing->text(L"");
    run({L"_All", L"", L"_No"});
    ASSERT_EQ(kxedActivityRecords().size(), 1u);
    const KxEdPurgeActivity& a = kxedActivityRecords()[0].data;
    EXPECT_EQ(a.counts[4], 3);   // layers
    EXPECT_EQ(a.counts[17], 1);  // empty text
    // 3 layers + 1 empty text = 4, so the total covers named objects and drawing entities alike.
    EXPECT_EQ(a.counts[19], 4);  // total
}

TEST_F(PurgeCommandTest, NoActivityNotificationWithoutOrdalisSupport) {
    // SetUp adds this variable with the value 1. Setting it to 0 stops the activity record but not
    // the usage counts, as the checks below show.
    KxRxVariablesDictionary::setInt16(L"ORDALISSUPPORT", 0);
    drawing->layer(L"A");
    run({L"_Layers", L"", L"_No"});
    EXPECT_EQ(count(L"APurgeLayersCount"), 1);
    EXPECT_TRUE(kxedActivityRecords().empty());
}

TEST_F(PurgeCommandTest, VerifyAsksEachNameInNameOrder) {
    // Made before A-layer on purpose: asking in creation order would fail the comparison of
    // positions below.
    KxDbObjectId b = drawing->layer(L"b-layer");
    KxDbObjectId a = drawing->layer(L"A-layer");
    // The first Yes turns verifying on; the Yes and No after it answer for A-layer and b-layer.
    KxString out = run({L"_Layers", L"", L"_Yes", L"_Yes", L"_No"});
    EXPECT_TRUE(a.isErased());
    EXPECT_FALSE(b.isErased());
    size_t qa = out.find(L"Purge layer \"A-layer\"?"), qb = out.find(L"Purge layer \"b-layer\"?");
    ASSERT_NE(qa, KxString::npos) << out.toUtf8();
    ASSERT_NE(qb, KxString::npos) << out.toUtf8();
    EXPECT_LT(qa, qb);
    EXPECT_TRUE(records(L"WPurgeVerifyName").at(0).attributes.at(0).boolValue);
    EXPECT_EQ(count(L"APurgeLayersCount"), 1);
}

TEST_F(PurgeCommandTest, PatternThatMatchesNothingSaysSoOnce) {
    drawing->layer(L"Walls");
    KxString out = run({L"_Layers", L"DOOR*", L"_No"});
    EXPECT_TRUE(contains(out, L"No unreferenced layers found.")) << out.toUtf8();
    // The first and last hit coincide, so the message appears once. If it were missing, both would
    // be npos and equal, which the check above rules out.
    EXPECT_EQ(out.find(L"No unreferenced"), out.rfind(L"No unreferenced"));
}

TEST_F(PurgeCommandTest, ShapeFileStyleGoesOnlyAsShape) {
    KxDbObjectId shape = drawing->textStyle(L"ShapeStyle", L"ltypeshp.shx", true);
    KxDbObjectId style = drawing->textStyle(L"Notes");
    // Both records are unused, so only the chosen option decides which one goes: this run must
    // pass over the shape file, and the next one takes it.
    run({L"_Textstyles", L"", L"_No"});
    EXPECT_TRUE(style.isErased());
    EXPECT_FALSE(shape.isErased());
    KxString out = run({L"_Shapes", L"", L"_No"});
    EXPECT_TRUE(shape.isErased());
    EXPECT_TRUE(contains(out, L"ltypeshp.shx")) << out.toUtf8();
}

// The shape purge erases the candidate only: another style of the same file, found by a lookup by
// file name, is no candidate and stays while something uses it.
TEST_F(PurgeCommandTest, ShapePurgeErasesOnlyTheCandidate) {
    // The usual form of a shape file read from DXF: a record without a name.
    KxDbObjectId used = drawing->textStyle(L"ToBeUnnamed", L"x.shx", true);
    drawing->modify<KxDbTextStyleTableRecord>(used, [](KxDbTextStyleTableRecord* r) { r->setName(L""); });
    // This text keeps the unnamed record in use, so of the two records for x.shx only the named
    // one is a candidate.
    drawing->text(L"uses the shape file", used);
    KxDbObjectId candidate = drawing->textStyle(L"NamedShape", L"x.shx", true);
    KxString out = run({L"_Shapes", L"", L"_No"});
    EXPECT_TRUE(candidate.isErased());
    EXPECT_FALSE(used.isErased());
    EXPECT_TRUE(contains(out, L"1 shape purged.")) << out.toUtf8();
}

TEST_F(PurgeCommandTest, PurgingTheLastInsertedBlockResetsInsname) {
    KxRxVariablesDictionary::addString(L"INSNAME", L"Door");
    drawing->block(L"Door");
    run({L"_Blocks", L"", L"_No"});
    // The fallback "?" tells a variable that was emptied from one that does not exist.
    EXPECT_EQ(KxRxVariablesDictionary::getString(L"INSNAME", L"?"), L"");
}

// An object that cannot be erased is not counted, and nested purge does not try it forever.
TEST_F(PurgeCommandTest, AnObjectThatCannotBeErasedIsNotCountedAndNestedPurgeEnds) {
    enablePurgeSettings();
    setNested(true);
    KxDbObjectId stuck = drawing->layer(L"Stuck");
    KxDbObjectId free = drawing->layer(L"Free");
    KxString out;
    {
        // While this pointer keeps the layer open, the purge cannot erase it, so Stuck is still
        // unreferenced after each pass. run() is not used here because it ends by checking that no
        // object is open, which this pointer would fail.
        KxDbObjectPointer<KxDbLayerTableRecord> holder(stuck, KxDb::kForRead);  // in use elsewhere
        KxEdOutputCapture capture;
        KxEdScriptedInput input({L"_All", L"", L"_No"});
        purge_commandLine();
        out = capture.text();
    }
    EXPECT_FALSE(stuck.isErased());
    EXPECT_TRUE(free.isErased());
    EXPECT_EQ(count(L"APurgeLayersCount"), 1);
    EXPECT_TRUE(contains(out, L"1 layer purged.")) << out.toUtf8();
    // The check has to wait until the scope above has closed the layer.
    KX_EXPECT_NO_OPEN_OBJECTS(db());
}

TEST_F(PurgeCommandTest, PurgeWithoutTheDialogModuleIsTheCommandLinePurge) {
    drawing->layer(L"Unused");
    KxString viaPurge = run({L"_Layers", L"", L"_No"}, &purge_launcher);
    // auto makes a copy here, so the first run's records outlive the clearing on the next line.
    auto first = kxcipUtil()->records();
    kxcipUtil()->clearRecords();
    drawing.reset();  // restores the working database before the next drawing takes its place
    drawing = std::make_unique<kxtest::PurgeDrawing>();
    drawing->layer(L"Unused");
    KxString viaDashPurge = run({L"_Layers", L"", L"_No"});
    // The two drawings have the same content, so the whole output can be compared, prompts
    // included.
    EXPECT_EQ(viaPurge, viaDashPurge);
    EXPECT_EQ(first.size(), kxcipUtil()->records().size());
}

TEST_F(PurgeCommandTest, OrphanedDataWithItsOwnOption) {
    KxDbObjectId orphan = orphanComponent(*drawing);
    KxString out = run({L"_Orphaned"});
    EXPECT_TRUE(orphan.isErased());
    EXPECT_TRUE(contains(out, L"Orphaned DGN data was purged.")) << out.toUtf8();
    // count() reads the latest counts record, so this check comes before the command runs again.
    EXPECT_EQ(count(L"APurgeOrphanedDataCount"), 1);
    // The first run erased the only component, so this one has nothing to purge and must say so.
    out = run({L"_Orphaned"});
    EXPECT_TRUE(contains(out, L"No orphaned data found.")) << out.toUtf8();
}

}  // namespace
