/*
 * Keeps one information record for a database in a process-wide map behind a mutex, and translates
 * between $ACADVER texts and versions. The call that creates a record also attaches a shared
 * reactor to the database, whose goodbye drops the record again. Lookups hand out plain pointers,
 * which stay valid until that drop.
 */
#include "dxf/KxDxfDrawingInfo.h"

#include <memory>
#include <mutex>

namespace {
std::mutex g_mutex;
std::unordered_map<const KxDbDatabase*, std::unique_ptr<KxDxfDrawingInfo>> g_infos;

// Drops a database's information when the database goes.
class InfoReactor : public KxDbDatabaseReactor {
  public:
    void goodbye(const KxDbDatabase* db) override { kxdxfDropDrawingInfo(db); }
};
InfoReactor g_reactor;

struct VersionName {
    const char* acadVer;
    KxDbDxfVersion version;
};
constexpr VersionName kVersions[] = {
    {"AC1009", KxDbDxfVersion::R12},   {"AC1012", KxDbDxfVersion::R2000}, {"AC1014", KxDbDxfVersion::R2000},
    {"AC1015", KxDbDxfVersion::R2000}, {"AC1018", KxDbDxfVersion::R2004}, {"AC1021", KxDbDxfVersion::R2007},
    {"AC1024", KxDbDxfVersion::R2010}, {"AC1027", KxDbDxfVersion::R2013}, {"AC1032", KxDbDxfVersion::R2018},
};
}  // namespace

const KxDxfHeaderVar* KxDxfDrawingInfo::headerVar(std::string_view name) const {
    for (const KxDxfHeaderVar& v : header)
        if (v.name == name) return &v;
    return nullptr;
}

KxDxfDrawingInfo* kxdxfDrawingInfo(const KxDbDatabase* db, bool create) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_infos.find(db);
    if (it != g_infos.end()) return it->second.get();
    if (!create) return nullptr;
    // Reached only when a record is being created, so later lookups do not attach the reactor
    // again.
    const_cast<KxDbDatabase*>(db)->addReactor(&g_reactor);
    // The pointer is used after the lock is gone. The record has its own heap allocation, so
    // growth of the map does not move it.
    return g_infos.emplace(db, std::make_unique<KxDxfDrawingInfo>()).first->second.get();
}

void kxdxfDropDrawingInfo(const KxDbDatabase* db) {
    // Declared outside the locked block so that the record is destroyed after the mutex is
    // released. The reactor is detached outside the lock too.
    std::unique_ptr<KxDxfDrawingInfo> gone;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = g_infos.find(db);
        // A second drop ends here and does not touch the reactor.
        if (it == g_infos.end()) return;
        gone = std::move(it->second);
        g_infos.erase(it);
    }
    const_cast<KxDbDatabase*>(db)->removeReactor(&g_reactor);
}

// An exact match comes first; v is left unchanged when the result is false.
bool kxdxfVersionFromAcadVer(std::string_view acadVer, KxDbDxfVersion& v) {
    for (const VersionName& n : kVersions)
        if (acadVer == n.acadVer) {
            v = n.version;
            return true;
        }
    // Older than R12 is read as R12; newer than R2018 as R2018.
    if (acadVer.size() == 6 && acadVer.substr(0, 2) == "AC") {
        // Both texts have six characters, so comparing them as text orders the digits: "AC1006"
        // gives R12 and "AC1040" gives R2018.
        v = acadVer < "AC1009" ? KxDbDxfVersion::R12 : KxDbDxfVersion::R2018;
        return true;
    }
    return false;
}

// Not a full inverse of the table above: "AC1012" and "AC1014" are read as R2000, which comes back
// as "AC1015".
const char* kxdxfAcadVer(KxDbDxfVersion v) {
    switch (v) {
        case KxDbDxfVersion::R12:
            return "AC1009";
        case KxDbDxfVersion::R2000:
            return "AC1015";
        case KxDbDxfVersion::R2004:
            return "AC1018";
        case KxDbDxfVersion::R2007:
            return "AC1021";
        case KxDbDxfVersion::R2010:
            return "AC1024";
        case KxDbDxfVersion::R2013:
            return "AC1027";
        case KxDbDxfVersion::R2018:
            return "AC1032";
    }
    return "AC1032";
}
