/*
 * Keeps one auditor per database in a process-wide map, so that code holding only a database
 * pointer can report repairs and read them back. The first request creates the auditor and
 * registers a shared reactor on the database; the reactor's goodbye call later drops the entry.
 * The mutex guards the map alone, so work on an auditor that was handed out runs outside the lock.
 */
#include "db/KxDbAuditor.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "db/KxDbDatabaseReactor.h"

namespace {
std::mutex g_mutex;
std::unordered_map<const KxDbDatabase*, std::unique_ptr<KxDbAuditor>> g_auditors;

void dropAuditor(const KxDbDatabase* db);

class AuditorReactor : public KxDbDatabaseReactor {
  public:
    void goodbye(const KxDbDatabase* db) override { dropAuditor(db); }
};
AuditorReactor g_reactor;

void dropAuditor(const KxDbDatabase* db) {
    // Taken out of the map under the lock but destroyed at the end of the function, so neither the
    // destructor nor removeReactor runs while the mutex is held.
    std::unique_ptr<KxDbAuditor> gone;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = g_auditors.find(db);
        if (it == g_auditors.end()) return;
        gone = std::move(it->second);
        g_auditors.erase(it);
    }
    const_cast<KxDbDatabase*>(db)->removeReactor(&g_reactor);
}

// Indexed by the numeric value of the code, so the order must follow the enum. The empty first
// entry is there because the codes start at 1.
constexpr const char* kCodeNames[] = {
    "",
    "UnknownVersion",
    "DuplicateHandle",
    "MissingHandle",
    "MisplacedObject",
    "NameForPointer",
    "UnresolvedPointer",
    "RealForInteger",
    "NonFiniteValue",
    "StrayGroup",
    "MissingSectionEnd",
    "MissingEof",
    "RepeatedSection",
    "RepeatedTable",
    "OwnerlessBlock",
    "MissingTables",
    "InvalidText",
    "MissingSubclassMarkers",
    "DecimalComma",
    "RepeatedBlock",
};
}  // namespace

const char* kxdbAuditCodeName(KxDbAuditCode code) {
    size_t k = static_cast<size_t>(code);
    return k < std::size(kCodeNames) ? kCodeNames[k] : "Unknown";
}

void KxDbAuditor::report(KxDbAuditCode code, KxDbHandle handle, uint64_t line, std::string message,
                         bool fixed) {
    size_t k = static_cast<size_t>(code);
    // The table grows to the highest code seen: a first report of code 3 gives four counters,
    // indexes 0 to 3.
    if (m_counts.size() <= k) m_counts.resize(k + 1, 0);
    ++m_total;
    // Compares the count before the increment: reports 1 to 20 of a code see 0 to 19 and are kept,
    // the 21st sees 20 and is only counted.
    if (m_counts[k]++ >= kDetailed) return;
    m_issues.push_back({code, handle, line, fixed, std::move(message)});
}

size_t KxDbAuditor::count(KxDbAuditCode code) const {
    size_t k = static_cast<size_t>(code);
    return k < m_counts.size() ? m_counts[k] : 0;
}

void KxDbAuditor::markFixed(KxDbAuditCode code) {
    for (KxDbAuditIssue& i : m_issues)
        if (i.code == code) i.fixed = true;
}

void KxDbAuditor::clear() {
    m_issues.clear();
    m_counts.clear();
    m_total = 0;
}

void KxDbAuditor::forEachLine(const std::function<void(const std::string&)>& out, const char* where) const {
    for (const KxDbAuditIssue& i : m_issues) {
        std::string text = kxdbAuditCodeName(i.code);
        if (i.line) text += std::string(" at ") + where + " " + std::to_string(i.line);
        if (!i.handle.isNull())
            text += (i.line ? ", handle " : " at handle ") + kxutWideToUtf8(i.handle.toString());
        text += ": " + i.message;
        if (!i.fixed) text += " (not fixed)";
        out(text);
    }
    // With 25 reports of one code, 20 were listed above and this adds "5 more of the same".
    for (size_t k = 0; k < m_counts.size(); ++k)
        if (m_counts[k] > kDetailed)
            out(std::string(kxdbAuditCodeName(static_cast<KxDbAuditCode>(k))) + ": " +
                std::to_string(m_counts[k] - kDetailed) + " more of the same");
}

KxDbAuditor& kxdbAuditor(const KxDbDatabase* db) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_auditors.find(db);
    if (it != g_auditors.end()) return *it->second;
    const_cast<KxDbDatabase*>(db)->addReactor(&g_reactor);
    // The map holds pointers, so the returned reference survives a rehash when other databases get
    // auditors.
    return *g_auditors.emplace(db, std::make_unique<KxDbAuditor>()).first->second;
}

const KxDbAuditor* kxdbAuditorIfAny(const KxDbDatabase* db) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_auditors.find(db);
    return it == g_auditors.end() ? nullptr : it->second.get();
}
