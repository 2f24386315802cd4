// AUDIT: lists what was repaired or found wrong in the drawing, as its auditor holds it (the repairs
// made while reading it, and those of earlier AUDITs), and says how many were fixed.
#include "KxCadCommands.h"
#include "KxCadTexts.h"
#include "db/KxDbAuditor.h"
#include "ed/KxApDocManager.h"
#include "ed/KxEdOutput.h"

namespace {
void auditCommand() {
    KxApDocument* doc = kxDocManagerPtr()->curDocument();
    if (!doc || !doc->database()) return;
    const KxDbAuditor* auditor = kxdbAuditorIfAny(doc->database());
    if (!auditor || auditor->empty()) {
        kxutPrintf(L"%ls", rcCoreMsg(kCadAuditClean).c_str());
        return;
    }
    size_t fixed = 0;
    for (const KxDbAuditIssue& i : auditor->issues())
        if (i.fixed) ++fixed;
    // Issues beyond those kept in detail are all of kinds that reading fixes.
    fixed += auditor->total() - auditor->issues().size();
    auditor->forEachLine(
        [](const std::string& line) { kxutPrintf(L"%ls\n", KxString::fromUtf8(line).c_str()); });
    kxutPrintf(L"%ls", kxutFormat(rcCoreMsg(kCadAuditFound).c_str(), static_cast<int>(auditor->total()),
                                  static_cast<int>(fixed))
                           .c_str());
}

const KxCadCommandRegistrar s_audit(L"AUDIT", &auditCommand);
}  // namespace
