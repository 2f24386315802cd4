// The command-line reports of a hard purge: what was erased, and which references changed.
#include <map>

#include "db/KxDbSymbolTableRecord.h"
#include "db/catalog/KxDbCatalogServices.h"
#include "db/hardpurge/KxObjectHardPurgeHandler.h"
#include "ed/KxEdFormat.h"
#include "ed/KxEdOutput.h"
#include "frame/KxPurgeResources.h"
#include "hardpurge/KxHardpurgeProgressMeter.h"
#include "hardpurge/KxPurgeHardDbUtil.h"

namespace {
// The texts are formats, and their arguments are fixed by the calls below: kPurgedSummary takes an
// int and a string, kArrowBlockRemoved two strings and kReferenceReplaced three. A changed text
// must keep their number, types and order.
constexpr unsigned kPurgedSummary = 62618;
constexpr unsigned kNothingPurged = 62619;
constexpr unsigned kReplacedHeading = 62620;
constexpr unsigned kArrowBlockRemoved = 62621;
constexpr unsigned kReferenceReplaced = 62622;
constexpr unsigned kListingPurged = 62676;
constexpr unsigned kListingReplaced = 62677;

// Asks the id for its class without opening the object, so it can be used on objects that the
// purge has erased. An id without a class gives false.
template <typename T>
bool isKind(KxDbObjectId id) {
    const KxRxClass* cls = id.objectClass();
    return cls && cls->isDerivedFrom(T::desc());
}
}  // namespace

// Prints a summary with the count and total size, then one line per named object, then one line
// per class for the unnamed ones. An empty list gets the nothing-purged text instead, so callers
// may pass it without a check.
void KxPurgeHardDbUtil::reportPurgedObjects(const KxDbObjectIdArray& erased) {
    long long total = 0;
    for (KxDbObjectId id : erased) total += static_cast<long long>(kxdbGetObjectSize(id));
    const KxString sizeText = getRoundSizeStr(static_cast<int>(total));
    const int n = erased.length();
    if (n >= 1) {
        const KxString summary =
            kxutFormat(loadKxPurgeResourceString(kPurgedSummary).c_str(), n, sizeText.c_str());
        kxutPrintf(L"%s", summary.c_str());
    } else {
        kxutPrintf(L"%s", loadKxPurgeResourceString(kNothingPurged).c_str());
    }

    KxHardpurgeProgressMeter meter(n, loadKxPurgeResourceString(kListingPurged));
    // Unnamed objects are only counted here and printed after the loop, when the counts are final.
    // Two unnamed objects of a class X give the single line "X : 2", and the map puts these lines
    // in order of class name.
    std::map<std::wstring, long> unnamedCounts;
    for (KxDbObjectId id : erased) {
        const KxString className = getLocalizedObjectClassName(id);
        const KxString itemName = getObjectItemName(id, false, false);
        if (!itemName.empty())
            kxutPrintf(L"\n%s : %s", className.c_str(), itemName.c_str());
        else
            ++unnamedCounts[className];
        meter.progress();
    }
    for (const auto& [className, count] : unnamedCounts) kxutPrintf(L"\n%s : %ld", className.c_str(), count);
}

// Merges replacements that read the same into one line with a count in front. If 12 objects of one
// class lose the same reference to the same new object, one line starting with 12 is printed.
void KxPurgeHardDbUtil::reportReplacedDependencies(
    const std::vector<KxObjectDependencyReplacementInfo>& replaced) {
    kxutPrintf(L"%s", loadKxPurgeResourceString(kReplacedHeading).c_str());
    KxHardpurgeProgressMeter meter(static_cast<int>(replaced.size()),
                                   loadKxPurgeResourceString(kListingReplaced));
    struct Line {
        KxString text;
        long count = 0;
    };
    // Keyed by the old object's name followed by the whole line, so the output is grouped by the
    // object that was replaced.
    std::map<std::wstring, Line> lines;
    for (const KxObjectDependencyReplacementInfo& r : replaced) {
        const KxString dependentClass = getLocalizedObjectClassName(r.dependentId);
        const KxString beforeName =
            getLocalizedObjectClassName(r.oldId) + L": " + getObjectItemName(r.oldId, false, true);
        const KxString nowName = getObjectItemName(r.newId, false, true);
        KxString line;
        // A dimension style that referred to a removed block and got nothing in its place has a
        // text of its own, which names no new object. All three conditions are needed; every other
        // case uses the general text.
        if (r.newId.isNull() && isKind<KxDbBlockTableRecord>(r.oldId) &&
            isKind<KxDbDimStyleTableRecord>(r.dependentId))
            line = kxutFormat(loadKxPurgeResourceString(kArrowBlockRemoved).c_str(), dependentClass.c_str(),
                              beforeName.c_str());
        else
            line = kxutFormat(loadKxPurgeResourceString(kReferenceReplaced).c_str(), dependentClass.c_str(),
                              beforeName.c_str(), nowName.c_str());
        const std::wstring key = beforeName + L"|" + line;
        auto it = lines.find(key);
        if (it != lines.end())
            ++it->second.count;
        else
            lines.emplace(key, Line{line, 1});
        // Steps once per replacement, not per printed line, to match the size given to the meter.
        meter.progress();
    }
    for (const auto& [key, entry] : lines) kxutPrintf(L"\n%-4ld %s", entry.count, entry.text.c_str());
}
