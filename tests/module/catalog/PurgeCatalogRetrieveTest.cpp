/*
 * Builds small drawings and checks what the purge categories, the proxy grouping and the purge
 * object listing report for them. A category reads the working database when retrieve() is called,
 * so the drawing has to be set up first. The records are then looked up by name and their flags
 * compared with how the objects are used. Because retrieve() appends, the tests use a new category
 * for a new setting. Many end by checking that the listing left no database object open.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CatalogDrawing.h"
#include "KxTestSupport.h"
#include "KxTestVariables.h"
#include "catalog/KxDbPurgeCategory.h"
#include "catalog/KxPurgeObjInfo.h"
#include "catalog/KxPurgeReservedNames.h"
#include "db/KxDbCurves.h"
#include "db/KxDbGroup.h"
#include "db/KxDbProxy.h"
#include "db/KxDbStyles.h"
#include "db/catalog/KxDbCatalogServices.h"
#include "rx/KxRxVariablesDictionary.h"

using catalogtest::Drawing;

namespace {

// name -> record of a retrieved category.
std::map<std::wstring, const DBOBJECTINFO*> byName(const KxDbPurgeCategory& category) {
    // Records of equal name collapse into one entry, the last. The pointers still belong to the
    // category, so the map must not be used after the category is gone. Looking up a missing name
    // with [] inserts a null pointer, which is why many lookups below are guarded by an ASSERT on
    // count() first.
    std::map<std::wstring, const DBOBJECTINFO*> out;
    for (const DBOBJECTINFO* info : category.dataArray()) out[info->name] = info;
    return out;
}

// Recounts from the records' flags, giving a figure that does not depend on the counter the
// category keeps itself.
int countPurgeable(const KxDbPurgeCategory& category) {
    int n = 0;
    for (const DBOBJECTINFO* info : category.dataArray()) n += info->isPurgeable ? 1 : 0;
    return n;
}

using VarGuard = kxtest::ScopedInt16Variable;
using StringVarGuard = kxtest::ScopedStringVariable;

// A single entity is enough to turn the layer into one that is in use.
KxDbObjectId addLineOn(Drawing& d, KxDbObjectId layer) {
    return d.line(0, 0, 1, 0, layer);
}

// Creates a named group and fills it with the members; an empty list leaves an empty group. The
// function returns a value, so it can't use the ASSERT macros, which need a void function; if the
// dictionary does not open it returns a null id instead.
KxDbObjectId addGroup(Drawing& d, const wchar_t* name, std::initializer_list<KxDbObjectId> members) {
    KxDbObjectId id;
    {
        // The inner braces close the group dictionary before the group itself is opened for
        // writing.
        KxDbObjectPointer<KxDbDictionary> dict(d.db()->groupDictionaryId(), KxDb::kForWrite);
        EXPECT_TRUE(dict);
        if (!dict) return id;
        EXPECT_EQ(dict->setAt(name, new KxDbGroup, id), Kxen::eOk);
    }
    // Members are appended through the id that setAt handed back, once the group is in the
    // dictionary.
    d.modify<KxDbGroup>(id, [&](KxDbGroup* g) {
        for (KxDbObjectId m : members) EXPECT_EQ(g->append(m), Kxen::eOk);
    });
    return id;
}

}  // namespace

// The two space blocks are left out of the list, while an anonymous block is listed and can be
// purged like a named one. Two blocks differ only in having an insert.
TEST(PurgeCatalog, BlocksListAnonymousAndLayoutsButNeverModelSpace) {
    Drawing d;
    KxDbDatabase* db = d.db();
    const KxDbObjectId used = d.addBlock(L"USED"), unused = d.addBlock(L"UNUSED");
    const KxDbObjectId anon = d.addBlock(L"*U1", true);
    // This insert is the only thing that sets USED apart from UNUSED.
    d.insert(used);
    KxDbPurgeCategory_Block blocks;
    blocks.retrieve();
    // The category remembers which database it read.
    EXPECT_EQ(blocks.getCurrentDatabase(), db);
    auto items = byName(blocks);
    EXPECT_EQ(items.count(L"*Model_Space"), 0u);
    EXPECT_EQ(items.count(L"*Paper_Space"), 0u);
    ASSERT_EQ(items.count(L"USED"), 1u);
    EXPECT_FALSE(items[L"USED"]->isPurgeable);
    EXPECT_TRUE(items[L"UNUSED"]->isPurgeable);
    ASSERT_EQ(items.count(L"*U1"), 1u);
    EXPECT_TRUE(items[L"*U1"]->isAnonymous);
    EXPECT_TRUE(items[L"*U1"]->isPurgeable);
    EXPECT_EQ(items[L"UNUSED"]->objectId, unused);
    EXPECT_EQ(items[L"*U1"]->objectId, anon);
    // Which layout blocks are listed depends on the default drawing, so the loop checks the ones
    // present and passes if there are none.
    for (const auto& [name, info] : items)
        if (info->isLayout) {
            EXPECT_FALSE(info->isPurgeable) << "layout block " << std::string(name.begin(), name.end());
        }
    // The category's own counter has to agree with the flags on its records.
    EXPECT_EQ(blocks.purgeableCount(), countPurgeable(blocks));
    KX_EXPECT_NO_OPEN_OBJECTS(db);

    // The map was built before this second call, so its size is the number of blocks one pass
    // lists. Nothing is cleared in between, and each block therefore ends up with two records.
    blocks.retrieve();
    EXPECT_EQ(blocks.size(), 2 * items.size()) << "retrieve appends";
}

// Covers three things that affect a layer's record: a reserved name, the hidden flag and an
// external origin. The last depends on PURGEXREF, so the same drawing is read once with each
// value.
TEST(PurgeCatalog, LayersStandardHiddenAndExternal) {
    Drawing d;
    KxDbDatabase* db = d.db();
    // Nothing is drawn on this layer, yet it is expected not to be purgeable, so its name alone
    // has to protect it.
    d.addLayer(L"defpoints");
    const KxDbObjectId used = d.addLayer(L"USED"), hiddenUsed = d.addLayer(L"HIDDEN_USED");
    d.addLayer(L"UNUSED");
    const KxDbObjectId hiddenUnused = d.addLayer(L"HIDDEN_UNUSED");
    const KxDbObjectId xref = d.addLayer(L"XREF|WALLS");
    d.modify<KxDbLayerTableRecord>(hiddenUsed, [](KxDbLayerTableRecord* l) { l->setIsHidden(true); });
    d.modify<KxDbLayerTableRecord>(hiddenUnused, [](KxDbLayerTableRecord* l) { l->setIsHidden(true); });
    // This record is the one expected to come out as dependent when PURGEXREF is 1.
    d.modify<KxDbLayerTableRecord>(xref, [](KxDbLayerTableRecord* l) { l->setFlags(16); });
    addLineOn(d, used);
    addLineOn(d, hiddenUsed);

    {
        // The braces end this guard before the second half sets the variable to 1.
        VarGuard xrefs(L"PURGEXREF", 0);
        KxDbPurgeCategory_Layer layers;
        layers.retrieve();
        auto items = byName(layers);
        EXPECT_EQ(items.count(L"XREF|WALLS"), 0u) << "external layers are not listed with PURGEXREF 0";
        ASSERT_EQ(items.count(L"defpoints"), 1u);
        EXPECT_FALSE(items[L"defpoints"]->isPurgeable);
        EXPECT_FALSE(items[L"0"]->isPurgeable);
        EXPECT_FALSE(items[L"USED"]->isPurgeable);
        EXPECT_TRUE(items[L"UNUSED"]->isPurgeable);
        ASSERT_EQ(items.count(L"HIDDEN_UNUSED"), 1u) << "a hidden layer nothing uses stays listed";
        // For layers isAnonymous reports the hidden flag; for blocks the same field marks names
        // such as *U1.
        EXPECT_TRUE(items[L"HIDDEN_UNUSED"]->isAnonymous);
        EXPECT_TRUE(items[L"HIDDEN_UNUSED"]->isPurgeable);
        EXPECT_EQ(items.count(L"HIDDEN_USED"), 0u) << "a hidden layer in use is not shown";
        // The rebuild leaves the records in reverse table order.
        std::vector<std::wstring> names;
        for (const DBOBJECTINFO* info : layers.dataArray()) names.push_back(info->name);
        ASSERT_FALSE(names.empty());
        // Layer 0 comes first in the table, so after the reversal it must be last.
        EXPECT_EQ(names.back(), L"0");
        // The two are UNUSED and HIDDEN_UNUSED. Layer 0, defpoints and USED are listed but kept,
        // and HIDDEN_USED and the external layer have no record to count.
        EXPECT_EQ(layers.purgeableCount(), 2);
    }
    {
        VarGuard xrefs(L"PURGEXREF", 1);
        // A new category is needed, since retrieving into the old one would add to its records.
        KxDbPurgeCategory_Layer layers;
        layers.retrieve();
        auto items = byName(layers);
        ASSERT_EQ(items.count(L"XREF|WALLS"), 1u);
        EXPECT_TRUE(items[L"XREF|WALLS"]->isDependent);
        EXPECT_FALSE(items[L"XREF|WALLS"]->isPurgeable) << "external records are never purgeable";
    }
    KX_EXPECT_NO_OPEN_OBJECTS(db);
}

// Reserved linetypes are listed under their localized names, so a lookup has to use the same text
// that kxdbGetReservedString returns.
TEST(PurgeCatalog, LinetypesShowLocalizedReservedNames) {
    Drawing d;
    d.linetype(L"DASHED_X");
    kxpurge::fillLocalizedReservedNames();
    KxDbPurgeCategory_LineType ltypes;
    ltypes.retrieve();
    auto items = byName(ltypes);
    // Kinds 0, 1 and 3 are ByLayer, ByBlock and Continuous, as the comparison with getGlobalString
    // further down shows. All three must be listed and none may be purged.
    for (int kind : {0, 1, 3}) {
        const KxString shown = kxdbGetReservedString(kind, true);
        ASSERT_EQ(items.count(shown), 1u) << "kind " << kind;
        EXPECT_FALSE(items[shown]->isPurgeable);
    }
    ASSERT_EQ(items.count(L"DASHED_X"), 1u);
    EXPECT_TRUE(items[L"DASHED_X"]->isPurgeable);

    KxString byLayer, byBlock, continuous;
    getGlobalString(byLayer, byBlock, continuous);
    EXPECT_EQ(byLayer, kxdbGetReservedString(0, true));
    EXPECT_EQ(byBlock, kxdbGetReservedString(1, true));
    EXPECT_EQ(continuous, kxdbGetReservedString(3, true));
    KX_EXPECT_NO_OPEN_OBJECTS(d.db());
}

// Whether a text style can be purged depends on FONTALT as well as on its use, and shape files are
// moved to a category of their own.
TEST(PurgeCatalog, TextStylesFollowTheAlternateFont) {
    Drawing d;
    // Both styles use the same font file and neither is referenced, so the different results below
    // can only come from the style name.
    for (const wchar_t* name : {L"ALTFONT", L"FREE"}) {
        auto* style = new KxDbTextStyleTableRecord;
        style->setName(name);
        style->setFileName(L"arial.ttf");
        d.addRecord<KxDbTextStyleTable>(style);
    }
    auto* shape = new KxDbTextStyleTableRecord;
    shape->setName(L"SHAPES");
    shape->setIsShapeFile(true);
    shape->setFileName(L"symbols.shx");
    d.addRecord<KxDbTextStyleTable>(shape);
    {
        StringVarGuard alt(L"FONTALT", L"");
        KxDbPurgeCategory_TextStyle styles;
        styles.retrieve();
        EXPECT_EQ(styles.purgeableCount(), 0) << "no alternate font known: nothing is purgeable";
        EXPECT_EQ(byName(styles).count(L"SHAPES"), 0u) << "shape files are listed as shapes";
    }
    {
        // The value differs from the style name ALTFONT in case only, so the match has to ignore
        // case.
        StringVarGuard alt(L"FONTALT", L"altfont");
        KxDbPurgeCategory_TextStyle styles;
        styles.retrieve();
        auto items = byName(styles);
        EXPECT_FALSE(items[L"ALTFONT"]->isPurgeable);
        EXPECT_TRUE(items[L"FREE"]->isPurgeable);
        // The spelling of the standard style is left to the default drawing, hence a search that
        // ignores case instead of a lookup by key.
        for (const auto& [name, info] : items)
            if (kxutEqualNoCase(name, L"STANDARD")) {
                EXPECT_FALSE(info->isPurgeable);
            }
    }
    KxDbPurgeCategory_Shape shapes;
    shapes.retrieve();
    auto items = byName(shapes);
    // A shape is listed under its file name, not under the style name SHAPES.
    ASSERT_EQ(items.count(L"symbols.shx"), 1u);
    EXPECT_TRUE(items[L"symbols.shx"]->isPurgeable);
    KX_EXPECT_NO_OPEN_OBJECTS(d.db());
}

// A group's own members decide: one line keeps FULL, while EMPTY can go.
TEST(PurgeCatalog, GroupsOnlyEmptyOnesArePurgeable) {
    Drawing d;
    const KxDbObjectId line = addLineOn(d, d.db()->layerZero());
    addGroup(d, L"FULL", {line});
    addGroup(d, L"EMPTY", {});
    KxDbPurgeCategory_Group groups;
    groups.retrieve();
    auto items = byName(groups);
    // Exactly two records also means that the default drawing brings no listed group of its own.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FALSE(items[L"FULL"]->isEmpty);
    EXPECT_FALSE(items[L"FULL"]->isPurgeable);
    EXPECT_TRUE(items[L"EMPTY"]->isEmpty);
    EXPECT_TRUE(items[L"EMPTY"]->isPurgeable);
    KX_EXPECT_NO_OPEN_OBJECTS(d.db());
}

// Runs the categories for dictionary styles, along with dimension styles, over one drawing. Only
// the multileader styles are added here; the others are checked on whatever the default drawing
// contains, so a check inside a loop applies only if the entry exists.
TEST(PurgeCatalog, StylesOfTheDictionaries) {
    Drawing d;
    KxDbDatabase* db = d.db();
    KxDbObjectId current, spare;
    {
        // The dictionary is closed at the end of this block, before the database setting is
        // changed and the category opens objects to read them.
        KxDbObjectPointer<KxDbDictionary> dict(db->mleaderStyleDictionaryId(), KxDb::kForWrite);
        ASSERT_TRUE(dict);
        ASSERT_EQ(dict->setAt(L"CURRENT_ML", new KxDbMLeaderStyle, current), Kxen::eOk);
        ASSERT_EQ(dict->setAt(L"SPARE_ML", new KxDbMLeaderStyle, spare), Kxen::eOk);
    }
    // Being current is the only difference between the two styles, and it alone has to protect the
    // first.
    ASSERT_EQ(db->setMLeaderstyle(current), Kxen::eOk);
    KxDbPurgeCategory_MLeaderStyle mleaders;
    mleaders.retrieve();
    auto items = byName(mleaders);
    ASSERT_EQ(items.count(L"CURRENT_ML"), 1u);
    EXPECT_FALSE(items[L"CURRENT_ML"]->isPurgeable) << "the current multileader style stays";
    EXPECT_TRUE(items[L"SPARE_ML"]->isPurgeable);

    KxDbPurgeCategory_DimensionStyle dims;
    dims.retrieve();
    for (const DBOBJECTINFO* info : dims.dataArray())
        if (kxutEqualNoCase(info->name, L"STANDARD")) {
            EXPECT_FALSE(info->isPurgeable);
        }

    KxDbPurgeCategory_Material materials;
    materials.retrieve();
    // The reserved materials are recognized by the ids the database holds for them, so their names
    // do not matter.
    for (const DBOBJECTINFO* info : materials.dataArray())
        if (info->objectId == db->byLayerMaterial() || info->objectId == db->byBlockMaterial() ||
            info->objectId == db->globalMaterial()) {
            EXPECT_FALSE(info->isPurgeable) << "reserved material";
        }

    KxDbPurgeCategory_PlotStyle plots;
    plots.retrieve();
    for (const DBOBJECTINFO* info : plots.dataArray())
        if (kxutEqualNoCase(info->name, L"Normal")) {
            EXPECT_FALSE(info->isPurgeable);
        }

    KxDbPurgeCategory_MLineStyle mlines;
    mlines.retrieve();
    KxDbPurgeCategory_TableStyle tables;
    tables.retrieve();
    KxDbPurgeCategory_VisualStyle visuals;
    visuals.retrieve();
    // The detail and section view styles are only retrieved; what is checked for them is that no
    // object stays open.
    KxDbPurgeCategory_DetailViewStyle details;
    details.retrieve();
    KxDbPurgeCategory_SectionViewStyle sections;
    sections.retrieve();
    // The loop goes through base class pointers, and typeName() tells which category failed.
    for (const KxDbPurgeCategory* c :
         std::initializer_list<const KxDbPurgeCategory*>{&mlines, &tables, &visuals})
        for (const DBOBJECTINFO* info : c->dataArray())
            if (kxutEqualNoCase(info->name, L"STANDARD")) {
                EXPECT_FALSE(info->isPurgeable) << c->typeName();
            }
    KX_EXPECT_NO_OPEN_OBJECTS(db);
}

// Having no database is a valid state, not an error: the list stays empty and both free functions
// still return true.
TEST(PurgeCatalog, NoWorkingDatabaseListsNothing) {
    const kxtest::WorkingDatabaseScope none(nullptr);
    KxDbPurgeCategory_Layer layers;
    layers.retrieve();
    EXPECT_EQ(layers.size(), 0u);
    EXPECT_EQ(layers.getCurrentDatabase(), nullptr);
    std::vector<KxPurgeObjInfo*> infos;
    EXPECT_TRUE(getArrPurgeObjects(infos));
    EXPECT_TRUE(infos.empty());
    // The vector starts with one element, so finding it empty proves that this function clears its
    // output. getArrPurgeObjects, in contrast, adds to what is there.
    std::vector<KxDbProxyPurgeCategory> proxies(1);
    EXPECT_TRUE(getProxyPurgeCategories(proxies));
    EXPECT_TRUE(proxies.empty());
}

// Proxies are grouped by the exact name of their original class, and a proxy that something refers
// to is left out.
TEST(PurgeCatalog, ProxyGroupsByReportedName) {
    Drawing d;
    auto proxy = [&](const wchar_t* name) {
        auto* p = new KxDbProxyEntity;
        p->setOriginalClass(name, L"GADGET");
        return d.append(p);
    };
    const KxDbObjectId a = proxy(L"Gadget"), b = proxy(L"Gadget"), c = proxy(L"gadget");
    // Has the same class name as a and b, but is held by a group. That is why the first group
    // below has two ids instead of three.
    const KxDbObjectId referenced = proxy(L"Gadget");
    addGroup(d, L"HOLDS_PROXY", {referenced});

    std::vector<KxDbProxyPurgeCategory> groups;
    ASSERT_TRUE(getProxyPurgeCategories(groups));
    ASSERT_EQ(groups.size(), 2u) << "names that differ in case form two groups";
    EXPECT_EQ(groups[0].name, L"Gadget");
    ASSERT_EQ(groups[0].ids.length(), 2);
    EXPECT_EQ(groups[0].ids[0], a);
    EXPECT_EQ(groups[0].ids[1], b);
    EXPECT_EQ(groups[1].name, L"gadget");
    EXPECT_EQ(groups[1].ids[0], c);

    // Moving takes the id array out of the vector's element. The element itself stays in the
    // vector, with an empty array that has a grow length of 8.
    KxDbProxyPurgeCategory moved(std::move(groups[0]));
    EXPECT_EQ(moved.ids.length(), 2);
    EXPECT_TRUE(groups[0].ids.isEmpty());
    EXPECT_EQ(groups[0].ids.growLength(), 8);
    KX_EXPECT_NO_OPEN_OBJECTS(d.db());
}

// Covers the flat listing, which returns separately allocated records that the caller has to
// delete, and then a single record built from an id.
TEST(PurgeCatalog, PurgeObjectListing) {
    Drawing d;
    const KxDbObjectId unused = d.addLayer(L"UNUSED_LAYER");
    const KxDbObjectId used = d.addLayer(L"USED_LAYER");
    const KxDbObjectId line = addLineOn(d, used);
    std::vector<KxPurgeObjInfo*> infos;
    ASSERT_TRUE(getArrPurgeObjects(infos));
    const size_t once = infos.size();
    ASSERT_GT(once, 0u);
    ASSERT_TRUE(getArrPurgeObjects(infos));
    EXPECT_EQ(infos.size(), 2 * once) << "the vector is appended to";
    const KxPurgeObjInfo* unusedInfo = nullptr;
    const KxPurgeObjInfo* usedInfo = nullptr;
    // The vector holds two records for each object by now. A later match replaces an earlier one,
    // so both pointers end up on records from the second call.
    for (const KxPurgeObjInfo* info : infos) {
        EXPECT_EQ(info->category(), 0);
        EXPECT_FALSE(info->isEntity());
        if (info->objectId() == unused) unusedInfo = info;
        if (info->objectId() == used) usedInfo = info;
    }
    ASSERT_NE(unusedInfo, nullptr);
    ASSERT_NE(usedInfo, nullptr);
    EXPECT_TRUE(unusedInfo->isPurgeable());
    EXPECT_TRUE(unusedInfo->dependences().isEmpty());
    EXPECT_FALSE(usedInfo->isPurgeable());
    // The dependences name the referring object itself: here, the line drawn on the layer.
    EXPECT_TRUE(usedInfo->dependences().contains(line));
    EXPECT_EQ(usedInfo->name(), L"USED_LAYER");
    // Both calls allocated records of their own, so the whole vector is deleted. The two pointers
    // found above must not be used after this.
    for (KxPurgeObjInfo* info : infos) delete info;

    KxPurgeObjInfo info(used);
    info.setObjectId(KxDbObjectId());
    EXPECT_EQ(info.objectId(), used) << "a null id is ignored";
    EXPECT_TRUE(info.retrieveDependences());
    // The braces matter: with KxDbObjectId() the line would declare a function instead of an
    // object.
    KxPurgeObjInfo none(KxDbObjectId{});
    EXPECT_TRUE(none.objectId().isNull());
    // Without an object there is nothing to search for, and the call reports that by returning
    // false.
    EXPECT_FALSE(none.retrieveDependences());
    KX_EXPECT_NO_OPEN_OBJECTS(d.db());
}
