#pragma once
// The lists the dialog shows: the listed kinds of named objects and the proxy groups of the
// working drawing, built fresh whenever the drawing has changed since they were last built.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "catalog/KxDbPurgeCategory.h"
#include "catalog/KxPurgeObjInfo.h"
#include "frame/KxPurgeKinds.h"

class KxDbDatabase;

// A kind of the dialog: a listed kind of the purge module by its index in the module's table of
// kinds, then proxies.
enum class PurgeDialogKind : int {
    kBlock = 0,  // the first row of the table
    kProxy = kPurgeListedKindCount,
};
inline constexpr int kPurgeDialogCategoryCount = kPurgeListedKindCount;  // proxies not counted

// One item as the dialog shows and chooses it.
struct PurgeDialogItem {
    PurgeDialogKind kind = PurgeDialogKind::kBlock;
    int index = -1;  // its record in the category (the proxy group for proxies)
    KxString name;
    KxDbObjectIdArray ids;  // the item's object; every proxy entity of a proxy group
    bool purgeable = false;
    bool dependent = false;  // from an external reference
};

class PurgeDialogCatalog {
  public:
    // Builds the lists again when the working drawing is another one or has changed.
    void refresh();
    // Forgets the lists, so the next refresh builds them whatever the drawing's state.
    void invalidate();

    KxDbDatabase* database() const { return m_database; }
    // The category of a named kind (null for proxies or before the first refresh).
    KxDbPurgeCategory* category(PurgeDialogKind kind) const;
    const std::vector<KxDbProxyPurgeCategory>& proxies() const { return m_proxies; }
    // The items of a kind in display order.
    std::vector<PurgeDialogItem> items(PurgeDialogKind kind) const;
    // How many items of a kind, and how many of them can be purged.
    int itemCount(PurgeDialogKind kind) const;
    int purgeableCount(PurgeDialogKind kind) const;
    // Purgeable items of every kind, proxies included.
    int totalPurgeableCount() const;
    // The kind's name as the dialog shows it.
    static KxString displayName(PurgeDialogKind kind);
    // The kind's name for one item ("layer").
    static KxString singularName(PurgeDialogKind kind);
    // The kind's name where programs name kinds ("layers", "proxies"), and the kind of such a name.
    static const char* key(PurgeDialogKind kind);
    static bool kindOfKey(std::string_view key, PurgeDialogKind& kind);

  private:
    std::array<std::unique_ptr<KxDbPurgeCategory>, kPurgeDialogCategoryCount> m_categories;
    std::vector<KxDbProxyPurgeCategory> m_proxies;
    KxDbDatabase* m_database = nullptr;
    uint64_t m_serial = 0, m_changes = 0;
    bool m_built = false;
};
