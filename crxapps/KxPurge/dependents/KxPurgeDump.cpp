/*
 * Prints a text report on one object to the command line. dumpPurgeProperties gathers the name,
 * the size and the objects that refer to the item, lets the property extension of the object turn
 * these into groups, and passes the groups to dumpPurgeReferences. The references are read from a
 * graph built for the call, while the extension and the anonymous block lookup get the pinned
 * cached graph.
 */
#include "dependents/KxPurgeDump.h"

#include <vector>

#include "db/KxDbRelationGraph.h"
#include "db/KxDbSymbolTableRecord.h"
#include "db/catalog/KxDbCatalogServices.h"
#include "dependents/KxDbPurgeCaches.h"
#include "dependents/KxDependentObjectsProperties.h"
#include "ed/KxEdOutput.h"
#include "hardpurge/KxPurgeHardDbUtil.h"

namespace {
// Drawing text goes out as it stands, never as a format.
void writeLine(const std::wstring& text) {
    kxutPrintf(L"%ls\n\r", text.c_str());
}

std::wstring layerState(KxDbObjectId id) {
    KxDbObjectPointer<KxDbLayerTableRecord> layer(id, KxDb::kForRead);
    if (!layer) return std::wstring();
    // Frozen is tested first, so a layer that is both frozen and off is reported as Frozen.
    return layer->isFrozen() ? L"Frozen" : layer->isOff() ? L"Off" : L"On";
}
}  // namespace

void dumpPurgeReferences(const std::vector<KxObjectDependencyGroup>& groups) {
    size_t total = 0;
    for (const KxObjectDependencyGroup& g : groups) total += g.parentObjectItems().size();
    // Exactly 10000 items are still listed; 10001 give only the message. The number in the message
    // is plain text and has to be changed together with the constant.
    if (total > static_cast<size_t>(kxPurgeDumpMaxItems)) {
        writeLine(L"References ");
        writeLine(L"Exceeded max number (10000)");
    } else if (total == 0) {
        writeLine(L"References ");
    } else {
        for (const KxObjectDependencyGroup& g : groups) {
            // The number in brackets is the sum of usage counts, which can differ from the number
            // of lines that follow.
            writeLine(g.groupName() + L" (" + std::to_wstring(static_cast<long>(g.referenceCount())) + L")");
            for (const KxObjectDependencyInfo& item : g.parentObjectItems())
                writeLine(item.valueString + L" " + item.layerStatusString + item.layoutName);
        }
    }
}

void dumpPurgeProperties(KxDbObjectId id) {
    writeLine(L"Dump Purge Properties: need match purge dialog");
    KxString name = KxPurgeHardDbUtil::getObjectItemName(id, false, false);
    const KxString size = KxPurgeHardDbUtil::getRoundSizeStr(static_cast<int>(kxdbGetObjectSize(id)));

    // A graph of its own, so the dump does not depend on what the caches hold.
    KxDbObjectRelationGraph fresh;
    kxdbGetObjectRelationGraph(id.database(), fresh);
    KxDbObjectIdArray refs;
    KxPurgeHardDbUtil::getObjectsHardReferTo(&fresh, id, refs);

    // Held while the extensions look at the object: what they do must not free it under us.
    const KxDbPurgeGraphPin cached(id.database());
    // Stays empty when the object has no property extension; the report then shows a usage count
    // of 0 and a bare references heading.
    std::vector<KxObjectDependencyGroup> groups;
    if (KxDependentObjectsProperties_PE* pe = KxDependentObjectsProperties::getRefObjPropertyPE(id)) {
        // The graph has to be set before the properties are asked for. It can be null, as the test
        // of cached below allows for.
        pe->setRelationGraph(cached.get());
        if (!id.isNull()) pe->getDependentObjectsProperties(id, refs, groups);
    }
    if (cached) {
        const KxString real = KxPurgeHardDbUtil::getRealObjectNameReferenceToAnonymousBlock(cached.get(), id);
        // An empty result means there is no better name, and the one found at the start is kept.
        if (!real.empty()) name = real;
    }

    long usage = 0;
    for (const KxObjectDependencyGroup& g : groups) usage += g.referenceCount();
    writeLine(L"Object: " + name);
    writeLine(L"Size " + size);
    writeLine(L"Usage Count " + std::to_wstring(usage));
    KxRxClass* cls = id.objectClass();
    if (cls && cls->isDerivedFrom(KxDbLayerTableRecord::desc())) writeLine(L"State " + layerState(id));

    dumpPurgeReferences(groups);
    kxutPrintf(L"%ls", L"Dump Purge Properties done.");
}
