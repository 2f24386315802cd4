#include <gtest/gtest.h>

#include <set>

#include "catalog/KxDbPurgeCategory.h"
#include "explain/IKxNonPurgeExplainer.h"
#include "frame/KxPurgeKinds.h"
#include "frame/KxPurgeResources.h"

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
        if (!listed) continue;
        auto category = kind.makeCategory();
        ASSERT_TRUE(category);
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
    for (const KxPurgeKind& kind : kxPurgeKinds()) {
        SCOPED_TRACE(kind.countKey());
        EXPECT_TRUE(kindTypes.insert(kind.type).second);
        EXPECT_EQ(kxPurgeKindOfType(kind.type), &kind);
        EXPECT_TRUE(keys.insert(kind.countKey()).second);
        EXPECT_LT(kind.usage, KxEdPurgeActivity::kZeroLengthGeometry) << "named-object counts come first";
        EXPECT_EQ(kind.pluralLabel == 0, kind.singularLabel == 0);
        if (kind.pluralLabel) {
            EXPECT_FALSE(loadKxPurgeResourceString(kind.pluralLabel).isEmpty());
            EXPECT_FALSE(loadKxPurgeResourceString(kind.singularLabel).isEmpty());
        }
    }
    EXPECT_EQ(kindTypes, hostTypes);
    EXPECT_EQ(kxPurgeKindOfType(DbPurgeHelper::kNone), nullptr);
}
}  // namespace
