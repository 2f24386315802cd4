/*
 * Builds and serves the lists behind the dialog: one category object for each listed kind, plus
 * the proxy groups. A refresh fills both and stamps them with the drawing's pointer, serial and
 * change count; while that stamp holds, later refreshes return early. The reading methods never
 * refresh by themselves, so a caller must do it first. Proxies have no category object, which is
 * why the methods treat that kind apart.
 */
#include "PurgeDialogCatalog.h"

#include <algorithm>

#include "PurgeDialogTextIds.h"
#include "PurgeDialogTexts.h"
#include "db/KxDbDatabase.h"
#include "db/KxDbHostApplicationServices.h"
#include "frame/KxPurgeKinds.h"

namespace {
// The groups hold only unreferenced proxies: one that has any can be purged.
bool isPurgeableProxyGroup(const KxDbProxyPurgeCategory& group) {
    return !group.ids.isEmpty();
}

}  // namespace

// Only the flag is cleared: the old lists and category pointers stay usable until the next refresh
// replaces them.
void PurgeDialogCatalog::invalidate() {
    m_built = false;
}

void PurgeDialogCatalog::refresh() {
    KxDbDatabase* db = kxdbHostApplicationServices()->workingDatabase();
    // The pointer alone can't prove it is the same drawing, as a new one may be allocated at a
    // freed address, so serial and change count must match too. With no drawing the test fails,
    // and the lists are rebuilt empty.
    if (m_built && db == m_database && db && db->serial() == m_serial && db->changeCount() == m_changes)
        return;
    for (int k = 0; k < kPurgeDialogCategoryCount; ++k) {
        auto kind = static_cast<PurgeDialogKind>(k);
        // Assigning destroys the previous category, so a pointer obtained from category() must not
        // be kept across a refresh. The same k is the enum value, the table row and the array
        // slot, and these must stay aligned.
        m_categories[k] = kxPurgeKinds()[k].makeCategory();
        m_categories[k]->setDisplayName(displayName(kind));
        if (db) {
            m_categories[k]->retrieve();
            m_categories[k]->sortByObjectName();
        }
    }
    m_proxies.clear();
    if (db) getProxyPurgeCategories(m_proxies);
    m_database = db;
    // Listing opens objects but changes nothing; the stamp is taken after it all the same, so
    // that only a later change counts.
    m_serial = db ? db->serial() : 0;
    m_changes = db ? db->changeCount() : 0;
    m_built = true;
}

KxDbPurgeCategory* PurgeDialogCatalog::category(PurgeDialogKind kind) const {
    const int k = static_cast<int>(kind);
    // kProxy equals kPurgeDialogCategoryCount, so it falls just outside the range and gives null.
    return k >= 0 && k < kPurgeDialogCategoryCount ? m_categories[k].get() : nullptr;
}

std::vector<PurgeDialogItem> PurgeDialogCatalog::items(PurgeDialogKind kind) const {
    std::vector<PurgeDialogItem> out;
    if (kind == PurgeDialogKind::kProxy) {
        for (size_t i = 0; i < m_proxies.size(); ++i) {
            PurgeDialogItem item;
            item.kind = kind;
            item.index = static_cast<int>(i);
            item.name = m_proxies[i].name;
            item.ids = m_proxies[i].ids;
            item.purgeable = isPurgeableProxyGroup(m_proxies[i]);
            out.push_back(std::move(item));
        }
        return out;
    }
    const KxDbPurgeCategory* cat = category(kind);
    if (!cat) return out;
    const auto& records = cat->dataArray();
    for (size_t i = 0; i < records.size(); ++i) {
        const DBOBJECTINFO* info = records[i];
        // A skipped record still uses up its index: records {A, null, C} give two items with
        // indexes 0 and 2. So item.index is a position in dataArray(), not in the returned vector.
        if (!info) continue;
        PurgeDialogItem item;
        item.kind = kind;
        item.index = static_cast<int>(i);
        item.name = info->name;
        item.ids.append(info->objectId);
        item.purgeable = info->isPurgeable;
        item.dependent = info->isDependent;
        out.push_back(std::move(item));
    }
    return out;
}

int PurgeDialogCatalog::itemCount(PurgeDialogKind kind) const {
    if (kind == PurgeDialogKind::kProxy) return static_cast<int>(m_proxies.size());
    const KxDbPurgeCategory* cat = category(kind);
    return cat ? static_cast<int>(cat->size()) : 0;
}

int PurgeDialogCatalog::purgeableCount(PurgeDialogKind kind) const {
    if (kind == PurgeDialogKind::kProxy)
        return static_cast<int>(std::count_if(m_proxies.begin(), m_proxies.end(), isPurgeableProxyGroup));
    KxDbPurgeCategory* cat = category(kind);
    // The count is -1 once a list is freed, and the lists here are never freed: 0 all the same.
    return cat && cat->purgeableCount() > 0 ? cat->purgeableCount() : 0;
}

int PurgeDialogCatalog::totalPurgeableCount() const {
    int total = 0;
    // The bound is inclusive because kProxy comes right after the last listed kind.
    for (int k = 0; k <= static_cast<int>(PurgeDialogKind::kProxy); ++k)
        total += purgeableCount(static_cast<PurgeDialogKind>(k));
    return total;
}

KxString PurgeDialogCatalog::displayName(PurgeDialogKind kind) {
    // The texts must be numbered in enum order without gaps: kBlock is 0 and takes text 120, the
    // next kind 121.
    return dlgText(kDlgKindNameFirst + static_cast<unsigned>(kind));
}

KxString PurgeDialogCatalog::singularName(PurgeDialogKind kind) {
    return dlgText(kDlgKindSingularFirst + static_cast<unsigned>(kind));
}

const char* PurgeDialogCatalog::key(PurgeDialogKind kind) {
    // The table has no row for proxies, so this case must be caught before indexing.
    if (kind == PurgeDialogKind::kProxy) return "proxies";
    return kxPurgeKinds()[static_cast<size_t>(kind)].key;
}

bool PurgeDialogCatalog::kindOfKey(std::string_view wanted, PurgeDialogKind& kind) {
    // The comparison is exact, so "Layers" doesn't find "layers". When nothing matches, kind is
    // left untouched.
    for (int k = 0; k <= static_cast<int>(PurgeDialogKind::kProxy); ++k)
        if (wanted == key(static_cast<PurgeDialogKind>(k))) {
            kind = static_cast<PurgeDialogKind>(k);
            return true;
        }
    return false;
}
