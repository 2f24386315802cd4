/*
 * Checks the table of purge kinds against what depends on its order and content: the factories for
 * lists and explainers, the types the host can purge, the label texts and the dialog's kind
 * prompt. The table is split by kPurgeListedKindCount: entries before it have a list and an
 * explainer, later ones have no explainer. The dialog's keywords rest on the same split, so a
 * change to the table has to be matched there.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "catalog/KxDbPurgeCategory.h"
#include "explain/IKxNonPurgeExplainer.h"
#include "frame/KxPurgeKinds.h"
#include "frame/KxPurgeResources.h"
#include "rx/KxRxResourceInstance.h"

namespace {
TEST(PurgeKinds, ListedKindsComeFirstEachWithItsListAndExplainer) {
    const auto kinds = kxPurgeKinds();
    std::set<KxString> categoryNames;
    for (size_t k = 0; k < kinds.size(); ++k) {
        const KxPurgeKind& kind = kinds[k];
        SCOPED_TRACE(kind.countKey());
        const bool listed = static_cast<int>(k) < kPurgeListedKindCount;
        EXPECT_EQ(kind.listed(), listed);
        EXPECT_EQ(kind.makeExplainer != nullptr, listed);
        // Kinds past the split have a null makeExplainer, which must not be called.
        if (!listed) continue;
        auto category = kind.makeCategory();
        ASSERT_TRUE(category);
        // The insert fails when two kinds make lists with the same type name.
        EXPECT_TRUE(categoryNames.insert(category->typeName()).second) << "one list per kind";
        EXPECT_TRUE(kind.makeExplainer());
    }
}

// Every type the host can purge is one kind, and each kind has its own count and labels.
TEST(PurgeKinds, OneKindPerPurgeableTypeOfTheHost) {
    std::set<unsigned> hostTypes;
    for (int t = 0; t < DbPurgeHelper::purgeTablesNumOfEntries(); ++t)
        hostTypes.insert(DbPurgeHelper::purgeTables()[t].type);
    std::set<unsigned> kindTypes;
    std::set<KxString> keys;
    std::set<std::string> machineKeys;
    for (const KxPurgeKind& kind : kxPurgeKinds()) {
        SCOPED_TRACE(kind.countKey());
        EXPECT_TRUE(kindTypes.insert(kind.type).second);
        // Compares addresses, so the lookup has to return the table's own entry.
        EXPECT_EQ(kxPurgeKindOfType(kind.type), &kind);
        EXPECT_TRUE(keys.insert(kind.countKey()).second);
        ASSERT_TRUE(kind.key && *kind.key);
        EXPECT_TRUE(machineKeys.insert(kind.key).second) << kind.key;
        EXPECT_LT(kind.usage, KxEdPurgeActivity::kZeroLengthGeometry) << "named-object counts come first";
        // Both labels are set or both are 0, which is why testing the plural alone is enough
        // below.
        EXPECT_EQ(kind.pluralLabel == 0, kind.singularLabel == 0);
        if (kind.pluralLabel) {
            EXPECT_FALSE(loadKxPurgeResourceString(kind.pluralLabel).isEmpty());
            EXPECT_FALSE(loadKxPurgeResourceString(kind.singularLabel).isEmpty());
        }
    }
    // Equality works both ways: a host type without a kind fails, and so does a kind the host does
    // not offer.
    EXPECT_EQ(kindTypes, hostTypes);
    EXPECT_EQ(kxPurgeKindOfType(DbPurgeHelper::kNone), nullptr);
}

// The dialog tells the kinds by the global words of its kind prompt, in the order of the table:
// one word per listed kind, then proxies.
TEST(PurgeKinds, TheDialogsKindKeywordsNameEveryListedKindAndProxies) {
    const KxString keywords = KxRxResourceInstance(L"KxPurgeDlgRes.dll").loadString(111);
    const size_t globals = keywords.find(L'_');
    // npos + 1 wraps to 0, so without this stop a text lacking the underscore would be counted
    // from its start.
    ASSERT_NE(globals, KxString::npos);
    std::wistringstream words(std::wstring(keywords.substr(globals + 1)));
    int count = 0;
    for (std::wstring word; words >> word;) ++count;
    EXPECT_EQ(count, kPurgeListedKindCount + 1);
}
}  // namespace
