#pragma once
// The kinds of named objects that purging knows, listed once. Everything that goes kind by kind —
// the purge dialog's lists, its explainers, the command line's labels and count keys — is derived
// from this table; a new kind is a new row here (and its category and explainer classes).
#include <memory>
#include <span>

#include "KxPurgeExport.h"
#include "db/purge/DbPurgeHelper.h"
#include "ed/KxCipUtil.h"
#include "rx/KxString.h"

class KxDbPurgeCategory;
class IKxNonPurgeExplainer;

struct KXPURGE_API KxPurgeKind {
    DbPurgeHelper::PurgeableType type;  // its type bit; the host's purge tables say where it lives
    KxEdPurgeActivity::Count usage;     // its count in the usage and activity records
    // Its name where programs name kinds (the browser dialog's requests: "layers"); never translated.
    const char* key;
    // Resource numbers of the module's own display labels; 0: the host's name of its symbol table.
    unsigned int pluralLabel;
    unsigned int singularLabel;
    // The purge list and the explainer of the kind; null for a kind the dialog does not list.
    std::unique_ptr<KxDbPurgeCategory> (*makeCategory)();
    std::unique_ptr<IKxNonPurgeExplainer> (*makeExplainer)();

    bool listed() const { return makeCategory != nullptr; }
    // The key of its count ("APurgeBlocksCount", ...).
    const wchar_t* countKey() const { return KxEdPurgeActivity::countNames()[usage]; }
};

// Every kind. The listed ones come first, in the order of the purge lists (blocks, dimension styles,
// layers, ..., section view styles); the dialog's kinds are their indexes.
KXPURGE_API std::span<const KxPurgeKind> kxPurgeKinds();
// How many kinds the dialog lists: the first ones of the table.
inline constexpr int kPurgeListedKindCount = 15;
// The kind of a single type bit; null for anything else.
KXPURGE_API const KxPurgeKind* kxPurgeKindOfType(unsigned int type);
