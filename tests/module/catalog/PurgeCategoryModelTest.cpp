/*
 * Checks what the category classes do without a database: names, icon index, purgeable count, sort
 * order and ownership of records. The built-in categories are used only for their names and
 * initial state. For the rest, ListCategory lets a test add records by hand and read back the
 * names in order. The category owns its records, so copying has to duplicate them and emptying one
 * category must not touch another.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CatalogDrawing.h"
#include "catalog/KxDbPurgeCategory.h"

namespace {

// A category filled by hand: retrieve() does nothing, and records come in through add().
class ListCategory : public KxDbPurgeCategory {
  public:
    const wchar_t* typeName() const override { return L"List"; }
    void retrieve() override {}
    // Add() takes over the record but leaves the purgeable count alone, so the count is raised
    // here; otherwise hasPurgeable() would not see the new record.
    void add(const wchar_t* name, bool purgeable = false) {
        auto* info = new DBOBJECTINFO;
        info->name = name;
        info->isPurgeable = purgeable;
        Add(info);
        if (purgeable) ++m_purgeableCount;
    }
    // Returns copies of the names, which stay valid after the records are freed.
    std::vector<std::wstring> names() const {
        std::vector<std::wstring> out;
        for (const DBOBJECTINFO* info : dataArray()) out.push_back(info->name);
        return out;
    }
};

}  // namespace

// A category that has not retrieved anything has no database, no records and a purgeable count of
// 0. The type name of the material category ends in a space, and that space is part of the
// expected text.
TEST(PurgeCategoryModel, NewCategoryState) {
    KxDbPurgeCategory_Material material;
    EXPECT_STREQ(material.displayName(), L"Material ");
    EXPECT_EQ(std::wstring(KxDbPurgeCategory_Material::categoryName()), L"Material ");
    EXPECT_EQ(material.size(), 0u);
    EXPECT_EQ(material.purgeableCount(), 0);
    EXPECT_FALSE(material.hasPurgeable());
    EXPECT_EQ(material.getCurrentDatabase(), nullptr);
    EXPECT_EQ(material.iconIndex(), 0);

    material.setDisplayName(L"Materials");
    // The icon index is only stored and handed back; 7 is an arbitrary value different from the
    // initial 0.
    material.setIconIndex(7);
    EXPECT_STREQ(material.displayName(), L"Materials");
    EXPECT_EQ(material.iconIndex(), 7);
    material.setDisplayName(L"");
    EXPECT_STREQ(material.displayName(), L"Material ") << "an empty display name falls back to the type name";
}

// Until a display name is set, it equals the type name. The material category is checked in the
// test above.
TEST(PurgeCategoryModel, TypeNamesOfEveryKind) {
    KxDbPurgeCategory_Block block;
    KxDbPurgeCategory_DimensionStyle dim;
    KxDbPurgeCategory_Layer layer;
    KxDbPurgeCategory_LineType ltype;
    KxDbPurgeCategory_MLineStyle mline;
    KxDbPurgeCategory_PlotStyle plot;
    KxDbPurgeCategory_Shape shape;
    KxDbPurgeCategory_TableStyle table;
    KxDbPurgeCategory_TextStyle text;
    KxDbPurgeCategory_VisualStyle visual;
    KxDbPurgeCategory_MLeaderStyle mleader;
    KxDbPurgeCategory_Group group;
    KxDbPurgeCategory_DetailViewStyle detail;
    KxDbPurgeCategory_SectionViewStyle section;
    // The table points at the local objects above, so the checks go through the virtual functions
    // of the base class.
    const std::pair<const KxDbPurgeCategory*, const wchar_t*> cases[] = {
        {&block, L"Block"},
        {&dim, L"DimensionStyle"},
        {&layer, L"Layer"},
        {&ltype, L"LineType"},
        {&mline, L"MLineStyle"},
        {&plot, L"PlotStyle"},
        {&shape, L"Shape"},
        {&table, L"TableStyle"},
        {&text, L"TextStyle"},
        {&visual, L"VisualStyle"},
        {&mleader, L"MLeaderStyle"},
        {&group, L"Group"},
        {&detail, L"DetailViewStyle"},
        {&section, L"SectionViewStyle"},
    };
    for (const auto& [category, name] : cases) {
        EXPECT_STREQ(category->typeName(), name);
        EXPECT_STREQ(category->displayName(), name);
    }
    EXPECT_STREQ(KxDbPurgeCategory_Group::categoryName(), L"Group");
    EXPECT_STREQ(KxDbPurgeCategory_SectionViewStyle::categoryName(), L"SectionViewStyle");
}

// After freeUpArray() the count is -1, which tells a category that was emptied from one that was
// counted and has 0. hasPurgeable() must be false for -1 too, so testing for a nonzero count would
// be wrong.
TEST(PurgeCategoryModel, FreeUpArrayEmptiesAndMarksUncounted) {
    ListCategory list;
    list.add(L"a", true);
    list.add(L"b");
    EXPECT_TRUE(list.hasPurgeable());
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]->name, L"b");
    list.freeUpArray();
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(list.purgeableCount(), -1);
    EXPECT_FALSE(list.hasPurgeable());
}

TEST(PurgeCategoryModel, SortByDisplayOrder) {
    // The accented cases need case conversion beyond ASCII, which depends on the locale.
    catalogtest::Utf8Locale utf8;
    if (!utf8.ok()) GTEST_SKIP() << "no UTF-8 locale";
    // Case is ignored and the underscore sorts before digits: b_1 comes before B1 because b and B
    // match and then _ precedes 1. By plain character codes A0 would come before A_B, yet the
    // expected order is A/, A_B, A0. In the last case the two accented letters count as equal, so
    // the a and b after them decide.
    struct Case {
        std::vector<const wchar_t*> in;
        std::vector<std::wstring> out;
    } cases[] = {
        {{L"b_1", L"B1", L"a", L"A_"}, {L"a", L"A_", L"b_1", L"B1"}},
        {{L"x", L"", L"-"}, {L"", L"-", L"x"}},
        {{L"A0", L"A_B", L"A/"}, {L"A/", L"A_B", L"A0"}},
        {{L"\u00e9b", L"\u00c9a"}, {L"\u00c9a", L"\u00e9b"}},
    };
    for (const auto& c : cases) {
        ListCategory list;
        for (const wchar_t* n : c.in) list.add(n);
        list.sortByObjectName();
        EXPECT_EQ(list.names(), c.out);
    }
}

// Records are the category's: the sanitizer build reports a leak or a double free here.
TEST(PurgeCategoryModel, RecordsAreOwnedAndCopiesFreeTheirOwn) {
    // Held by pointer so that the original can be destroyed while its copies are still in use.
    auto list = std::make_unique<ListCategory>();
    list->add(L"a", true);
    list->add(L"b");
    list->Add(nullptr);
    EXPECT_EQ(list->size(), 2u) << "a null record is not listed";

    ListCategory copy(*list);
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_NE(copy[0], (*list)[0]) << "a copy holds records of its own";
    EXPECT_EQ(copy.purgeableCount(), 1);

    ListCategory assigned;
    assigned.add(L"old");
    // The target already holds a record, which the assignment has to free before or after taking
    // copies of the new ones.
    assigned = *list;
    auto& self = assigned;
    // Assigning an object to itself must keep its records; freeing them first would leave nothing
    // to copy from.
    assigned = self;
    EXPECT_EQ(assigned.names(), (std::vector<std::wstring>{L"a", L"b"}));

    list.reset();
    EXPECT_EQ(copy.names(), (std::vector<std::wstring>{L"a", L"b"})) << "the copy outlives the original";
    EXPECT_TRUE(copy[0]->isPurgeable);
    // Emptying one copy must leave the records of the other in place.
    copy.freeUpArray();
    EXPECT_EQ(assigned.size(), 2u);
}
