// Developer commands that exercise the hard purge from the command line. Their output is
// English and not localized.
#include "hardpurge/HardPurgeDebugCommands.h"

#include <chrono>

#include "db/KxDbDatabase.h"
#include "db/KxDbDictionary.h"
#include "db/KxDbHostApplicationServices.h"
#include "db/KxDbRelationGraph.h"
#include "db/KxDbStyles.h"
#include "db/KxDbSymbolTable.h"
#include "db/catalog/KxDbCatalogServices.h"
#include "db/hardpurge/KxObjectHardPurgeHandler.h"
#include "ed/KxEdCommandStack.h"
#include "ed/KxEdInput.h"
#include "ed/KxEdOutput.h"
#include "ed/hardpurge/KxEdHardPurgeServices.h"
#include "hardpurge/KxHardpurgeProgressMeter.h"
#include "rx/KxRxDictionary.h"
#include "rx/KxRxResourceInstance.h"

// Starts off with each load of the module, since nothing here stores it.
bool s_showHardPurgeContextMenu = false;

namespace {
constexpr const wchar_t* kGroup = L"KXEN_PURGE";

KxDbDatabase* workingDatabase() {
    return kxdbHostApplicationServices()->workingDatabase();
}

// ---- test object lookups ----

KxDbObjectId recordByGetAt(KxDbObjectId tableId, const wchar_t* name) {
    KxDbObjectPointer<KxDbSymbolTable> table(tableId, KxDb::kForRead);
    return table ? table->getAt(name) : KxDbObjectId();
}

// Opens the records one by one and compares their names without regard to case, returning the
// first match. A record that cannot be opened is passed over.
KxDbObjectId recordByWalk(KxDbObjectId tableId, const wchar_t* name) {
    KxDbObjectPointer<KxDbSymbolTable> table(tableId, KxDb::kForRead);
    if (!table) return KxDbObjectId();
    for (KxDbObjectId id : table->recordIds()) {
        KxDbObjectPointer<KxDbSymbolTableRecord> rec(id, KxDb::kForRead);
        if (rec && kxutEqualNoCase(rec->name(), name)) return id;
    }
    return KxDbObjectId();
}

// Compares the dictionary keys, not the names held by the objects. Entries whose id is invalid or
// erased are skipped, so a live entry with the same key can still be found.
KxDbObjectId entryByWalk(KxDbObjectId dictId, const wchar_t* key) {
    KxDbObjectPointer<KxDbDictionary> dict(dictId, KxDb::kForRead);
    if (!dict) return KxDbObjectId();
    for (const KxDbDictionary::Entry& e : dict->entries())
        if (e.id.isValid() && !e.id.isErased() && kxutEqualNoCase(e.key, key)) return e.id;
    return KxDbObjectId();
}

// Compares the name stored in each style, not its dictionary key, so every entry has to be opened.
KxDbObjectId mlineStyleByName(KxDbObjectId dictId, const wchar_t* name) {
    KxDbObjectPointer<KxDbDictionary> dict(dictId, KxDb::kForRead);
    if (!dict) return KxDbObjectId();
    for (const KxDbDictionary::Entry& e : dict->entries()) {
        KxDbObjectPointer<KxDbMlineStyle> style(e.id, KxDb::kForRead);
        if (style && kxutEqualNoCase(style->name(), name)) return e.id;
    }
    return KxDbObjectId();
}

// The name is taken by value because a reserved name is exchanged for the host's own string of
// that kind before the lookup. The first kind that matches decides; any other name is looked up as
// given.
KxDbObjectId visualStyleByName(KxDbObjectId dictId, KxString name) {
    for (int kind : {0, 1, 2, 3, 4, 5, 6, 11})
        if (kxdbIsReservedString(name.c_str(), kind)) {
            name = kxdbGetReservedString(kind, false);
            break;
        }
    KxDbObjectPointer<KxDbDictionary> dict(dictId, KxDb::kForRead);
    return dict ? dict->getAt(name.c_str()) : KxDbObjectId();
}

// Looks for one object of each of eleven kinds, named "1" or, for the plot style, "Style 1". Kinds
// without such an object are left out, so the result holds between 0 and 11 ids, in the order of
// this list.
KxDbObjectIdArray testObjects(KxDbDatabase* db) {
    const KxDbObjectId found[] = {
        recordByGetAt(db->blockTableId(), L"1"),
        recordByWalk(db->linetypeTableId(), L"1"),
        recordByGetAt(db->layerTableId(), L"1"),
        entryByWalk(db->materialDictionaryId(), L"1"),
        mlineStyleByName(db->mLStyleDictionaryId(), L"1"),
        entryByWalk(db->plotStyleNameDictionaryId(), L"Style 1"),
        recordByWalk(db->textStyleTableId(), L"1"),
        visualStyleByName(db->visualStyleDictionaryId(), L"1"),
        entryByWalk(db->namedDictionaryEntry(KXDB_MLEADERSTYLE_DICTIONARY), L"1"),
        entryByWalk(db->groupDictionaryId(), L"1"),
        entryByWalk(db->tableStyleDictionaryId(), L"1"),
    };
    KxDbObjectIdArray ids;
    for (KxDbObjectId id : found)
        if (!id.isNull()) ids.append(id);
    return ids;
}

void printDumps(const KxDbObjectIdArray& ids) {
    for (KxDbObjectId id : ids) kxutPrintf(L"\n%s", kxdbiGetObjDumpStr(id, false, false).c_str());
}

// The same name serves as the global and the local command name, in line with the unlocalized
// output. Without a command stack nothing is registered and no message appears.
void registerCommand(const wchar_t* name, KxRxFunctionPtr handler) {
    KxEdCommandStack* stack = KxEdCommandStack::cast(kxrxSysRegistry()->at(KXRX_COMMAND_STACK_KEY));
    if (!stack) return;
    stack->addCommand(kGroup, name, name, 0, handler, nullptr, -1, KxRxResourceInstance::empty(), nullptr);
}
}  // namespace

// The codes are multiples of 16 and are matched whole, without masking: 80 gives "kHardPointerId",
// while 81 falls through to the unknown name. The results are literals, so callers need not free
// or copy them.
const wchar_t* hardPurgeDebugRefTypeName(int refType) {
    switch (refType) {
        case 0:
            return L"kStartSubObject";
        case 16:
            return L"kEndSubObject";
        case 32:
            return L"kSoftOwnershipId";
        case 48:
            return L"kHardOwnershipId";
        case 64:
            return L"kSoftPointerId";
        case 80:
            return L"kHardPointerId";
        case 96:
            return L"kSoftPointerDeltaPlus1Id";
        case 112:
            return L"kHardPointerDeltaPlus1Id";
        case 128:
            return L"kSoftPointerDeltaMinus1Id";
        case 144:
            return L"kHardPointerDeltaMinus1Id";
        case 160:
            return L"kSoftPointerPositiveDeltaId";
        case 176:
            return L"kHardPointerPositiveDeltaId";
        case 192:
            return L"kSoftPointerNegativeDeltaId";
        case 208:
            return L"kHardPointerNegativeDeltaId";
        default:
            return L"kUnknownIdRefType";
    }
}

// Prints the counts first, so they appear even for a graph that is too large to list. The limit
// itself is still listed: 100000 nodes are printed in full, 100001 end after the counts.
void hardPurgeDebugListGraph(const KxDbObjectRelationGraph& graph) {
    kxutPrintf(L"\nthe purgeable object id graph is:\n");
    const long nodes = static_cast<long>(graph.numNodes());
    kxutPrintf(L"\n graph nodes count=%ld", nodes);
    kxutPrintf(L"\n graph edges count=%ld", static_cast<long>(graph.numEdges()));
    if (nodes > kHardPurgeDebugGraphLimit) {
        kxutPrintf(L"\n graph nodes count>%ld, too many to display in CLI...", kHardPurgeDebugGraphLimit);
        return;
    }
    KxHardpurgeProgressMeter meter(static_cast<int>(nodes), L"Listing object relations ");
    for (uint32_t node = 0; node < graph.numNodes(); ++node) {
        // A header node is given a fixed text instead of a dump made from its id.
        const KxString text = graph.isHeaderNode(node) ? KxString(L"Header")
                                                       : kxdbiGetObjDumpStr(graph.nodeId(node), true, false);
        // One line is printed per outgoing edge, so a node with three edges appears three times. A
        // node with none gets a line of its own, or it would be missing from the listing.
        const auto edges = graph.out(node);
        if (edges.empty()) kxutPrintf(L"\n%-50s", text.c_str());
        for (const auto& e : edges)
            kxutPrintf(L"\n%-50s %20s=> %-50s", text.c_str(), hardPurgeDebugRefTypeName(e.refType),
                       kxdbiGetObjDumpStr(graph.nodeId(e.node), true, false).c_str());
        meter.progress();
    }
}

void hardPurgeDebugPurgeGraph() {
    kxutPrintf(L"\nCreating the relation graph");
    KxDbObjectRelationGraph graph;
    kxdbGetObjectHardRelationGraph(workingDatabase(), graph);
    hardPurgeDebugListGraph(graph);
}

// Changes the working drawing: the test objects really go through the hard purge. Without a
// drawing or without a test object the command ends silently.
void hardPurgeDebugHardPurge() {
    KxDbDatabase* db = workingDatabase();
    if (!db) return;
    const KxDbObjectIdArray ids = testObjects(db);
    if (ids.isEmpty()) return;
    KxObjectHardPurgeHandler handler(ids);
    // Must run before the lists are printed, because the purged objects and the replacements are
    // read from the handler afterwards. The local ids keep the order in which they were found, for
    // comparison with the handler's sorted ones.
    handler.hardPurge();
    kxutPrintf(L"\nThe objects to be purged:\n");
    printDumps(ids);
    kxutPrintf(L"\n\nThe objects to be purged (sorted in topologic order):\n");
    printDumps(handler.ids());
    kxutPrintf(L"\n\nThe objects deep purged:\n");
    printDumps(handler.objectsPurged());
    kxutPrintf(L"\n\nThe dependencies replaced:\n");
    for (const KxObjectDependencyReplacementInfo& r : handler.objectsReplaced())
        kxutPrintf(L"\n%s => From %s To %s", kxdbiGetObjDumpStr(r.dependentId, false, false).c_str(),
                   kxdbiGetObjDumpStr(r.oldId, false, false).c_str(),
                   kxdbiGetObjDumpStr(r.newId, false, false).c_str());
}

void hardPurgeDebugEnableDeepPurge() {
    short value = 0;
    kxedGetShort(L"input 1 or 0 to turn on/off context menu:", &value);
    // Only 1 turns the menu on; 0, 2 or -1 all turn it off.
    s_showHardPurgeContextMenu = value == 1;
}

// Prints the seconds since the previous call. Calls at 10.0 s and 12.5 s make the second one print
// 2.500000. The steady clock keeps changes of the system time out of the figure.
void hardPurgeDebugStopwatch() {
    // The benchmarks time one command inside the session this way: opening and closing the
    // drawing stay out of the figure, and so does the noise of starting a process.
    static std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    // Read after the static above is initialized, so the first call prints a value near zero and
    // not a negative one.
    const auto now = std::chrono::steady_clock::now();
    kxutPrintf(L"\nStopwatch: %.6f s\n", std::chrono::duration<double>(now - last).count());
    // Takes the reading from before the output, so the time spent printing counts towards the next
    // interval and none is lost between two calls.
    last = now;
}

// The handlers take no arguments and find the drawing themselves, so registering them needs no
// open drawing.
void addHardpurgeDebugCmds() {
    registerCommand(L"testPurgeGraph", hardPurgeDebugPurgeGraph);
    registerCommand(L"testHardPurge", hardPurgeDebugHardPurge);
    registerCommand(L"enableDeepPurge", hardPurgeDebugEnableDeepPurge);
    registerCommand(L"testStopwatch", hardPurgeDebugStopwatch);
}
