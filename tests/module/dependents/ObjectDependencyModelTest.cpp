/*
 * Checks the data model behind the dependency lists without running a search for dependents. An
 * item holds ids, texts and counts; a group holds items and keeps their total usage; a set of
 * groups files new items by group name. Items are sorted by a key made from their text, groups by
 * the plain characters of their sort string. The tests fix both orders, and what is left behind
 * after a copy, a move or a removal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../catalog/CatalogDrawing.h"
#include "KxTestSupport.h"
#include "db/KxDbDatabase.h"
#include "dependents/KxObjectDependency.h"

namespace {

// Sorts the texts through a real group and returns them in the resulting order. The items need no
// ids, because the order comes from the text.
std::vector<std::wstring> sortedValues(std::vector<std::wstring> values) {
    KxObjectDependencyGroup group;
    for (const auto& v : values)
        group.addDependencyInfo(KxObjectDependencyInfo(KxDbObjectIdArray(), v, L"", L"", 1));
    group.sortDependencyObjects();
    std::vector<std::wstring> out;
    for (const auto& item : group.parentObjectItems()) out.push_back(item.valueString);
    return out;
}

}  // namespace

// The key is the text in upper case without its leading digits and one following space.
TEST(DependencyItemKey, LeadingCountIsDropped) {
    catalogtest::Utf8Locale utf8;
    if (!utf8.ok()) GTEST_SKIP() << "no UTF-8 locale";
    // 12 Circle loses 12 and the space; 3x Line loses only the 3, as no space follows. With two
    // leading spaces and no digits, one space is dropped. A text of digits alone keeps them, and a
    // number at the end, as in Circle 2, is never removed.
    struct Case {
        const wchar_t* value;
        const wchar_t* key;
    } cases[] = {
        {L"12 Circle", L"CIRCLE"}, {L"3x Line", L"X LINE"}, {L"Circle 2", L"CIRCLE 2"},
        {L"  x", L" X"},           {L"12", L"12"},          {L"", L""},
        {L"a_c", L"A_C"},          {L"2 b", L"B"},          {L"\u00e9t\u00e9 1", L"\u00c9T\u00c9 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kxDependencyItemSortKey(c.value), c.key) << "value '" << c.value << "'";
}

TEST(DependencyItemOrder, UnderscoreBeforeDigitsAndCountsIgnored) {
    // The keys are B and A_C, so the item with the count comes second although the digit 2
    // precedes a in the character set.
    EXPECT_EQ(sortedValues({L"2 b", L"a_c"}), (std::vector<std::wstring>{L"a_c", L"2 b"}));
    EXPECT_EQ(sortedValues({L"A0", L"A_B"}), (std::vector<std::wstring>{L"A_B", L"A0"}));
    EXPECT_EQ(sortedValues({L"AB", L"A"}), (std::vector<std::wstring>{L"A", L"AB"}));
    // The first text has the key space X, and a space sorts before the slash, which sorts before
    // letters.
    EXPECT_EQ(sortedValues({L"B", L"  x", L"/"}), (std::vector<std::wstring>{L"  x", L"/", L"B"}));

    // Texts that differ only in case have equal keys, so neither may be less than the other; a
    // sort relies on that.
    KxObjectDependencyInfo ab(KxDbObjectIdArray(), L"ab", L"", L"", 1),
        AB(KxDbObjectIdArray(), L"AB", L"", L"", 1);
    EXPECT_FALSE(kxDependencyItemLess(ab, AB));
    EXPECT_FALSE(kxDependencyItemLess(AB, ab));
}

// Unlike items, groups are compared with case: B has a lower code than a, so it comes first. Of a
// and ab, the shorter one leads.
TEST(DependencyGroupOrder, PlainCodeUnitsPrefixFirst) {
    std::vector<KxObjectDependencyGroup> groups(4);
    const wchar_t* sorts[] = {L"b", L"B", L"ab", L"a"};
    for (int i = 0; i < 4; ++i) groups[i].setGroupSortString(sorts[i]);
    kxSortDependencyGroups(groups);
    std::vector<std::wstring> got;
    for (const auto& g : groups) got.push_back(g.groupSortString());
    EXPECT_EQ(got, (std::vector<std::wstring>{L"B", L"a", L"ab", L"b"}));
}

TEST(DependencyInfo, DefaultsCopyAndMove) {
    KxObjectDependencyInfo fresh;
    EXPECT_EQ(fresh.sameObjectCount, 1);
    EXPECT_EQ(fresh.usageCount, 1);
    EXPECT_TRUE(fresh.objectIds.isEmpty());
    EXPECT_EQ(fresh.objectIds.growLength(), 8);

    KxDbObjectIdArray ids;
    // A null id still takes up an entry, which is enough to follow the length of the array through
    // copy and move.
    ids.append(KxDbObjectId());
    KxObjectDependencyInfo item(ids, L"Line", L"On", L"Model", 4);
    EXPECT_EQ(item.sameObjectCount, 1);
    EXPECT_EQ(item.usageCount, 4);
    // The constructor does not take this count and leaves it at 1, so another value is set here to
    // show that copying carries it over.
    item.sameObjectCount = 3;

    KxObjectDependencyInfo copy(item);
    EXPECT_EQ(copy.valueString, L"Line");
    EXPECT_EQ(copy.objectIds.length(), 1);
    EXPECT_EQ(copy.sameObjectCount, 3);

    // A move must leave the texts and the id array of the source empty. The standard library does
    // not promise that for a moved-from string, so the class itself has to ensure it. The two
    // counts are plain numbers and are merely copied.
    KxObjectDependencyInfo moved(std::move(item));
    EXPECT_EQ(moved.layoutName, L"Model");
    EXPECT_EQ(moved.usageCount, 4);
    EXPECT_TRUE(item.valueString.empty());
    EXPECT_TRUE(item.layerStatusString.empty());
    EXPECT_TRUE(item.layoutName.empty());
    EXPECT_TRUE(item.objectIds.isEmpty());
    EXPECT_EQ(item.sameObjectCount, 3) << "counts of a moved-from item stay";
    EXPECT_EQ(item.usageCount, 4);

    KxObjectDependencyInfo assigned;
    // Move assignment has to empty its source in the same way.
    assigned = std::move(moved);
    EXPECT_EQ(assigned.valueString, L"Line");
    EXPECT_TRUE(moved.valueString.empty());
}

// The reference count is the sum of the usage counts, here 2 + 3 = 5 for two items, and goes back
// to 0 when the items are removed.
TEST(DependencyGroup, CountsFollowItems) {
    KxObjectDependencyGroup group;
    EXPECT_TRUE(group.expandByDefault());
    EXPECT_EQ(group.objectClass(), nullptr);
    // Removing from a group without items is allowed and leaves the count at 0.
    group.removeAllDependencyInfos();
    EXPECT_EQ(group.referenceCount(), 0);

    group.addDependencyInfo(KxObjectDependencyInfo(KxDbObjectIdArray(), L"a", L"", L"", 2));
    group.addDependencyInfo(KxObjectDependencyInfo(KxDbObjectIdArray(), L"b", L"", L"", 3));
    EXPECT_EQ(group.referenceCount(), 5);
    EXPECT_EQ(group.parentObjectItems().size(), 2u);
    group.removeAllDependencyInfos();
    EXPECT_EQ(group.referenceCount(), 0);
    EXPECT_TRUE(group.parentObjectItems().empty());
}

// Adding by name creates the group on first use. The class is taken from an object, while the sort
// string is set anew by each call, so the last call for a name decides.
TEST(DependencyGroups, AddFilesByNameWithFirstClassAndLastSortString) {
    KxDbDatabase db(false);
    // The objects are put into a database because the group finds its class through the id.
    KxDbObjectId a = db.addKxDbObject(new KxDbObject), b = db.addKxDbObject(new KxDbObject),
                 c = db.addKxDbObject(new KxDbObject);

    KxObjectDependencyGroups groups;
    EXPECT_TRUE(groups.ownerId.isNull());
    // The texts after the id are the group name, the item text, the layer status, the layout and
    // the sort string.
    groups.addObjectDependencyToGroup(a, L"Lines", L"1", L"On", L"Model", L"2-lines");
    groups.addObjectDependencyToGroup(b, L"Lines", L"2", L"", L"", L"");
    groups.addObjectDependencyToGroup(c, L"Lines", L"3", L"", L"", L"");
    groups.addObjectDependencyToGroup(c, L"Arcs", L"4", L"", L"", L"1-arcs");

    ASSERT_EQ(groups.groups.size(), 2u);
    EXPECT_EQ(groups.groups.begin()->first, L"Arcs") << "groups iterate by name";
    // The reference points into the map and is no longer valid once the groups are cleared below.
    const KxObjectDependencyGroup& lines = groups.groups.at(L"Lines");
    // Each of the three calls adds an item that counts as one use.
    EXPECT_EQ(lines.referenceCount(), 3);
    EXPECT_EQ(lines.parentObjectItems().size(), 3u);
    EXPECT_EQ(lines.objectClass(), KxDbObject::desc());
    EXPECT_EQ(lines.groupSortString(), L"Lines") << "a later empty sort string falls back to the name";
    EXPECT_EQ(lines.parentObjectItems()[0].objectIds.length(), 1);
    EXPECT_EQ(lines.parentObjectItems()[0].objectIds[0], a);
    EXPECT_EQ(lines.parentObjectItems()[0].layerStatusString, L"On");
    EXPECT_EQ(groups.groups.at(L"Arcs").groupSortString(), L"1-arcs");

    KxObjectDependencyGroups copy(groups);
    // Clearing the original shows that the copy does not share its groups.
    groups.groups.clear();
    EXPECT_EQ(copy.groups.size(), 2u) << "a copy owns its own groups";
    KxObjectDependencyGroups moved(std::move(copy));
    EXPECT_EQ(moved.groups.size(), 2u);
}
