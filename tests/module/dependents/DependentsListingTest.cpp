// How the dependents of a layer, a block and any other named object are grouped and counted.
#include "DependentsFixture.h"
#include "db/KxDbViewport.h"
#include "dependents/KxDependentText.h"
#include "hardpurge/KxPurgeHardDbUtil.h"

namespace depstest {
namespace {

using DependentsListingTest = DependentsTest;

// Matches the whole name and returns null if there is none. The result points into the vector, so
// it is valid only as long as the vector is unchanged.
const KxObjectDependencyGroup* findGroup(const std::vector<KxObjectDependencyGroup>& groups,
                                         const std::wstring& name) {
    for (const KxObjectDependencyGroup& g : groups)
        if (g.groupName() == name) return &g;
    return nullptr;
}

// Draws three lines directly in the drawing and two inside a block, all on one layer. The layer
// must report them as two items of one group, and the block in a second group.
TEST_F(DependentsListingTest, LayerCountsItsObjectsByKindAndPlace) {
    const KxDbObjectId layer = drawing->addLayer(L"Walls");
    const KxDbObjectId a = addLine(layer), b = addLine(layer), c = addLine(layer);
    const KxDbObjectId block = drawing->addBlock(L"Door");
    const KxDbObjectId inBlock1 = addLine(layer, block), inBlock2 = addLine(layer, block);
    // The expected texts are built from the localized class name and the resource strings, so the
    // test does not depend on the language.
    const std::wstring lineName = KxPurgeHardDbUtil::getLocalizedObjectClassName(a);
    ASSERT_FALSE(lineName.empty());

    const std::vector<KxObjectDependencyGroup>& groups = getDependencyGroups(layer);
    KX_EXPECT_NO_OPEN_OBJECTS(db);
    const KxObjectDependencyGroup* objects = findGroup(groups, res(62606));
    ASSERT_NE(objects, nullptr);
    EXPECT_EQ(objects->groupSortString(), L"1");
    EXPECT_FALSE(objects->expandByDefault());
    // The count adds up the objects behind the items, 3 + 2, and is not the number of items, which
    // is 2.
    EXPECT_EQ(objects->referenceCount(), 5);
    ASSERT_EQ(objects->parentObjectItems().size(), 2u);
    // Items follow the text after the count; both start with the line's class name.
    const KxObjectDependencyInfo* model = nullptr;
    const KxObjectDependencyInfo* nested = nullptr;
    // Tells the items apart by their number of ids, three for the lines in the drawing and two for
    // those in the block, so their order does not matter.
    for (const KxObjectDependencyInfo& item : objects->parentObjectItems())
        (item.objectIds.length() == 3 ? model : nested) = &item;
    ASSERT_TRUE(model && nested);
    EXPECT_EQ(model->valueString, L"3 " + lineName);
    EXPECT_EQ(model->layoutName, res(16384));
    EXPECT_EQ(model->usageCount, 3);
    EXPECT_TRUE(model->objectIds.contains(a) && model->objectIds.contains(b) && model->objectIds.contains(c));
    // The parent is written as a resource text followed by the block name.
    const std::wstring inDoor = res(62592) + L" Door";
    // A line has a localized name of its own, so the parent block is named once, after it.
    EXPECT_EQ(nested->valueString, L"2 " + lineName + L" " + inDoor);
    // Objects inside a block definition belong to no layout, so the field is empty.
    EXPECT_EQ(nested->layoutName, L"");
    EXPECT_TRUE(nested->objectIds.contains(inBlock1) && nested->objectIds.contains(inBlock2));

    // The block holding objects on the layer is listed once.
    const KxObjectDependencyGroup* blocks = findGroup(groups, res(62602));
    ASSERT_NE(blocks, nullptr);
    EXPECT_EQ(blocks->groupSortString(), L"2");
    ASSERT_EQ(blocks->parentObjectItems().size(), 1u);
    EXPECT_EQ(blocks->parentObjectItems()[0].valueString, L"Door");
    // The item carries the id of the block, not the ids of the two lines in it.
    EXPECT_EQ(blocks->parentObjectItems()[0].objectIds[0], block);
    // Groups come in sort-string order.
    EXPECT_EQ(&groups[0], objects);
}

// Viewports on a layer do not go into the general objects group. They get a group of their own,
// named after their class, with one item for each layout.
TEST_F(DependentsListingTest, LayerViewportsGroupByLayout) {
    const KxDbObjectId layer = drawing->addLayer(L"Frames");
    auto addViewport = [&] {
        auto* vp = new KxDbViewport;
        vp->setDatabaseDefaults(db);
        vp->setLayer(layer);
        // Both viewports go into the same paper space, so they share one item.
        return drawing->append(vp, db->paperSpaceId());
    };
    const KxDbObjectId v1 = addViewport(), v2 = addViewport();
    const std::vector<KxObjectDependencyGroup>& groups = getDependencyGroups(layer);
    const KxObjectDependencyGroup* vps =
        findGroup(groups, KxPurgeHardDbUtil::getLocalizedObjectClassName(v1));
    ASSERT_NE(vps, nullptr);
    EXPECT_EQ(vps->groupSortString(), L"4");
    ASSERT_EQ(vps->parentObjectItems().size(), 1u);
    const KxObjectDependencyInfo& item = vps->parentObjectItems()[0];
    // The text is the bare count, as the group name already gives the class and the layout has its
    // own field.
    EXPECT_EQ(item.valueString, L"2");
    EXPECT_FALSE(item.layoutName.empty()) << "the paper-space layout's name";
    EXPECT_TRUE(item.objectIds.contains(v1) && item.objectIds.contains(v2));
}

// References to a block are divided by where they stand: those inside another block are listed
// under that block, the direct ones by their layer.
TEST_F(DependentsListingTest, BlockSeparatesNestedFromDirectReferences) {
    const KxDbObjectId layer = drawing->addLayer(L"Furniture");
    const KxDbObjectId chair = drawing->addBlock(L"Chair");
    const KxDbObjectId table = drawing->addBlock(L"TableSet");
    // Two references to Chair inside TableSet. TableSet itself is not inserted anywhere, and its
    // contents are still counted.
    drawing->insert(chair, table);
    drawing->insert(chair, table);
    for (int i = 0; i < 3; ++i) {
        const KxDbObjectId ref = drawing->insert(chair);
        // The layer is set after the insert, and its name then appears in the text of the direct
        // item.
        drawing->modify<KxDbEntity>(ref, [&](KxDbEntity* e) { e->setLayer(layer); });
    }
    const std::vector<KxObjectDependencyGroup>& groups = getDependencyGroups(chair);
    KX_EXPECT_NO_OPEN_OBJECTS(db);

    const KxObjectDependencyGroup* direct = findGroup(groups, res(62605));
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(direct->groupSortString(), L"1");
    ASSERT_EQ(direct->parentObjectItems().size(), 1u);
    // The text is the count, a resource text and the layer name. Three references on one layer
    // become a single item with a usage count of 3.
    EXPECT_EQ(direct->parentObjectItems()[0].valueString, L"3" + res(62607) + L"Furniture");
    EXPECT_EQ(direct->parentObjectItems()[0].usageCount, 3);

    const KxObjectDependencyGroup* nested = findGroup(groups, res(62604));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->groupSortString(), L"2");
    ASSERT_EQ(nested->parentObjectItems().size(), 1u);
    const KxObjectDependencyInfo& item = nested->parentObjectItems()[0];
    // Nested references name the parent block instead of a layer, so the layer status and the
    // layout stay empty.
    EXPECT_EQ(item.valueString, L"2 " + res(62592) + L" TableSet");
    EXPECT_EQ(item.layoutName, L"");
    EXPECT_EQ(item.layerStatusString, L"");
    EXPECT_EQ(item.usageCount, 2);
    // Sort string 1 puts the direct references ahead of the nested ones, which have 2.
    EXPECT_EQ(&groups[0], direct);
}

// Stands for the objects that have no listing of their own kind, here a linetype: the users are
// grouped by class, then by layer.
TEST_F(DependentsListingTest, OtherObjectsGroupByClassAndLayer) {
    const KxDbObjectId layer = drawing->addLayer(L"Walls");
    const KxDbObjectId dashes = drawing->linetype(L"Dashes");
    addLinesWithLinetype(3, layer, dashes);
    const std::vector<KxObjectDependencyGroup>& groups = getDependencyGroups(dashes);
    ASSERT_EQ(groups.size(), 1u);
    const KxObjectDependencyGroup& lines = groups[0];
    // The z in front places such groups after those whose sort strings are digits, and orders them
    // by name among themselves.
    EXPECT_EQ(lines.groupSortString(), L"z" + lines.groupName());
    ASSERT_EQ(lines.parentObjectItems().size(), 1u);
    EXPECT_EQ(lines.parentObjectItems()[0].valueString, L"3" + res(62607) + L"Walls");
    EXPECT_EQ(lines.parentObjectItems()[0].layoutName, res(16384));
    EXPECT_EQ(lines.parentObjectItems()[0].usageCount, 3);
    EXPECT_EQ(lines.referenceCount(), 3);
}

// Calls the merge step on a group built by hand. Items whose single id is the same are merged into
// one, while an item with several ids is set aside and kept as it is.
TEST_F(DependentsListingTest, ReferencesFromOneObjectAreMerged) {
    const KxDbObjectId layer = drawing->addLayer(L"A");
    const KxDbObjectId other = drawing->addLayer(L"B");
    KxObjectDependencyGroup group;
    // The two layers serve only as ids to compare; one holds a single id, many holds two.
    KxDbObjectIdArray one, many;
    one.append(layer);
    many.append(layer);
    many.append(other);
    // A percent sign in a drawing's text is written as it stands.
    for (int i = 0; i < 3; ++i) group.addDependencyInfo(KxObjectDependencyInfo(one, L"50%d %s", L"", L"", 1));
    group.addDependencyInfo(KxObjectDependencyInfo(many, L"pair", L"", L"", 2));
    // Three items with a usage of 1 and one with a usage of 2 give 5.
    ASSERT_EQ(group.referenceCount(), 5);
    KxDependentObjectsProperties_PE::combineRefFromSameObject(group);
    ASSERT_EQ(group.parentObjectItems().size(), 2u);
    EXPECT_EQ(group.parentObjectItems()[0].valueString, L"pair") << "set-aside items come first";
    const KxObjectDependencyInfo& merged = group.parentObjectItems()[1];
    // The merged text is filled from a template with the number of merged items and their common
    // text.
    EXPECT_EQ(merged.valueString,
              kxFormatText(res(62613), {KxTextArg(3), KxTextArg(std::wstring(L"50%d %s"))}));
    // The percent signs must survive the formatting, so the item's text has to be passed as an
    // argument and not become part of the template.
    EXPECT_NE(merged.valueString.find(L"50%d %s"), std::wstring::npos);
    EXPECT_EQ(merged.usageCount, 3);
    // After the merge the sum is 2 for the pair plus 3 for the merged item.
    EXPECT_EQ(group.referenceCount(), 5) << "the merge keeps the group's count";
}

// With a null owner both entry points must return without touching the output. With a real owner
// the output is replaced.
TEST_F(DependentsListingTest, NullOwnerLeavesTheOutputAlone) {
    const KxDbObjectId layer = drawing->addLayer(L"Walls");
    addLine(layer);
    // One named group is put in beforehand, to make any change to the vector visible.
    std::vector<KxObjectDependencyGroup> out(1);
    out[0].setGroupName(L"kept");
    KxDependentObjectsProperties_PE* pe = KxDependentObjectsProperties::getRefObjPropertyPE(layer);
    ASSERT_NE(pe, nullptr);
    EXPECT_EQ(pe->isA(), KxDependentObjectsProperties_KxDbLayerTableRecord_PE::desc());
    pe->getDependentObjectsProperties(KxDbObjectId(), KxDbObjectIdArray(), out);
    KxDependentObjectsProperties(KxDbObjectId(), getCurrentObjectIdGraph(db))
        .getDependentObjectsProperties(nullptr, KxDbObjectIdArray(), out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].groupName(), L"kept");

    // The front class lists through the extension of the object's class.
    KxDbObjectIdArray refs;
    // The references are collected from the graph first, since the listing works on the ids it is
    // given.
    KxPurgeHardDbUtil::getObjectsHardReferTo(getCurrentObjectIdGraph(db), layer, refs);
    KxDependentObjectsProperties(layer, getCurrentObjectIdGraph(db))
        .getDependentObjectsProperties(nullptr, refs, out);
    // The size is still 1 but the name is different: the earlier group was replaced, not added to.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].groupName(), res(62606));
}

// The formatter puts the arguments in one after the other and does not scan the inserted text
// again.
TEST(DependentTextTest, FillsTemplatesWithoutInterpretingArguments) {
    struct Case {
        std::wstring format;
        std::vector<KxTextArg> args;
        std::wstring expected;
    };
    // In the first case the %s inside A%sB is left alone because it came from an argument. In the
    // second, %d takes 7 and %% becomes one percent sign, giving x 7%. In the third, the two
    // spaces of the template remain after the 1.
    const Case cases[] = {
        {L"%d references from %ls", {3, std::wstring(L"A%sB")}, L"3 references from A%sB"},
        {L"%s %d%%", {std::wstring(L"x"), 7}, L"x 7%"},
        {L"%d %s %s", {1}, L"1  "},           // a missing argument writes nothing
        {L"%x %", {1}, L"%x %"},              // unknown conversions stay
        {L"", {1, std::wstring(L"y")}, L""},  // an empty template gives an empty text
    };
    for (const Case& c : cases) EXPECT_EQ(kxFormatText(c.format, c.args), c.expected) << c.format.c_str();
}

}  // namespace
}  // namespace depstest
