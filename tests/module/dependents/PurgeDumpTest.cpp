// The purge-properties dump on the command line.
#include "DependentsFixture.h"
#include "dependents/KxPurgeDump.h"
#include "ed/KxEdOutput.h"

namespace depstest {
namespace {

using PurgeDumpTest = DependentsTest;

// The layer name holds printf conversions such as %d and %n, which must reach the command line as
// plain characters. Used as a format string, the name would make the output routine look for
// arguments that were not passed.
TEST_F(PurgeDumpTest, UnusedLayerWithPercentInItsName) {
    const KxDbObjectId layer = drawing->addLayer(L"50%d %s%n");
    KxEdOutputCapture out;
    dumpPurgeProperties(layer);
    KX_EXPECT_NO_OPEN_OBJECTS(db);
    const std::wstring text = out.text();
    // An rfind from position 0 that returns 0 is a prefix test: nothing may be printed before the
    // title line.
    EXPECT_EQ(text.rfind(L"Dump Purge Properties: need match purge dialog\n", 0), 0u) << text;
    EXPECT_NE(text.find(L"\nObject: 50%d %s%n\n"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"\nSize "), std::wstring::npos);
    EXPECT_NE(text.find(L"\nUsage Count 0\nState On\nReferences \nDump Purge Properties done."),
              std::wstring::npos)
        << text;
}

TEST_F(PurgeDumpTest, UsedObjectListsItsGroups) {
    const KxDbObjectId layer = drawing->addLayer(L"Walls");
    const KxDbObjectId dashes = drawing->linetype(L"Dashes");
    addLinesWithLinetype(2, layer, dashes);
    // The groups are computed here as well, so that the expected lines below are put together from
    // their real names and texts instead of fixed strings.
    const std::vector<KxObjectDependencyGroup> groups = getDependencyGroups(dashes);
    ASSERT_EQ(groups.size(), 1u);
    KxEdOutputCapture out;
    dumpPurgeProperties(dashes);
    const std::wstring text = out.text();
    EXPECT_EQ(text.find(L"State "), std::wstring::npos) << "no layer state for a linetype";
    EXPECT_NE(text.find(L"\nUsage Count 2\n"), std::wstring::npos) << text;
    const KxObjectDependencyInfo& item = groups[0].parentObjectItems()[0];
    // The closing line follows directly after one item line, so both drawn lines are folded into a
    // single item while the group heading still counts 2.
    EXPECT_NE(text.find(L"\n" + groups[0].groupName() + L" (2)\n" + item.valueString + L" " +
                        item.layerStatusString + item.layoutName + L"\nDump Purge Properties done."),
              std::wstring::npos)
        << text;
}

// Groups of `items` items in total, split over two groups.
std::vector<KxObjectDependencyGroup> groupsOf(int items) {
    std::vector<KxObjectDependencyGroup> groups(2);
    groups[0].setGroupName(L"First");
    groups[1].setGroupName(L"Second");
    // Items alternate between the groups, each with a count of 1. For 10001 items the groups get
    // 5001 and 5000, so neither passes the limit alone and only the total can trigger it.
    for (int i = 0; i < items; ++i)
        groups[i % 2].addDependencyInfo(KxObjectDependencyInfo(KxDbObjectIdArray(), L"item", L"", L"", 1));
    return groups;
}

TEST(PurgeDumpReferencesTest, ListsAtMostTenThousandItems) {
    {
        KxEdOutputCapture out;
        dumpPurgeReferences(groupsOf(kxPurgeDumpMaxItems + 1));
        // One item over the limit replaces the whole listing: no group heading and no partial list
        // comes out.
        EXPECT_EQ(out.text(), L"References \nExceeded max number (10000)\n");
    }
    {
        KxEdOutputCapture out;
        dumpPurgeReferences(groupsOf(kxPurgeDumpMaxItems));
        const std::wstring text = out.text();
        // The space after "item" is the separator printed even though the layer status and layout
        // name are empty.
        EXPECT_EQ(text.rfind(L"First (5000)\nitem \n", 0), 0u);
        EXPECT_NE(text.find(L"\nSecond (5000)\n"), std::wstring::npos);
        size_t lines = 0;
        for (wchar_t c : text) lines += c == L'\n';
        EXPECT_EQ(lines, 10002u) << "two group lines and every item";
    }
}

}  // namespace
}  // namespace depstest
