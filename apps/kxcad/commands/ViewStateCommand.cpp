// VIEWSTATE: prints what the display shows, so that a script can check navigation: the current
// layout, its view window, the highlighted objects and the state of every layer.
#include <vector>

#include "KxCadCommands.h"
#include "db/KxDbDatabase.h"
#include "db/KxDbHostApplicationServices.h"
#include "db/KxDbSymbolTable.h"
#include "db/KxDbSymbolTableRecord.h"
#include "db/KxDbViewport.h"
#include "ed/KxEdFormat.h"
#include "ed/KxEdOutput.h"
#include "ed/display/KxEdHighlight.h"
#include "ed/display/KxEdLayoutManager.h"
#include "ed/display/KxEdPickfirst.h"
#include "ed/display/KxEdView.h"

namespace {
// Prints the display state as plain text in a fixed order: layout, view, highlights, selection,
// layers. Objects are opened for reading only, and the values needed are copied out before the
// next step. Lists of objects go through one helper that joins their handles, and the layer part
// searches the database for freezing viewports once per layer it can open. A class without a DXF
// name appears under its class name, and an id without a class as "?".
KxString className(const KxDbObjectId& id) {
    const KxRxClass* cls = id.objectClass();
    if (!cls) return L"?";
    return cls->dxfName().empty() ? cls->name() : cls->dxfName();
}

// Keeps the order of the ids: 1F and 2A give "1F,2A", and an empty list gives an empty text.
KxString handles(const std::vector<KxDbObjectId>& ids) {
    KxString out;
    for (const KxDbObjectId& id : ids) out += (out.empty() ? L"" : L",") + id.handle().toString();
    return out;
}

// Viewports (of any layout) that freeze each layer.
std::vector<KxDbObjectId> viewportsFreezing(KxDbDatabase* db, const KxDbObjectId& layer) {
    std::vector<KxDbObjectId> out;
    db->forEachId([&](KxDbObjectId id) {
        // The class is read from the id, so objects other than viewports are never opened. The
        // null test has to come before isDerivedFrom.
        if (id.isErased() || !id.objectClass() || !id.objectClass()->isDerivedFrom(KxDbViewport::desc()))
            return;
        KxDbObjectPointer<KxDbViewport> vp(id, KxDb::kForRead);
        if (vp && vp->isLayerFrozenInViewport(layer)) out.push_back(id);
    });
    return out;
}

void printLayers(KxDbDatabase* db) {
    std::vector<KxDbObjectId> ids;
    {
        // The ids are copied and the table closed before the loop, so it is not held open while
        // layers and viewports are opened. If it cannot be opened, even the count line is left
        // out.
        KxDbLayerTable* table = nullptr;
        if (db->getSymbolTable(table, KxDb::kForRead) != Kxen::eOk) return;
        ids = table->recordIds();
        table->close();
    }
    // Counts every id, including a layer that cannot be opened and is skipped below, so fewer
    // lines than this may follow.
    kxutPrintf(L"Layers: %d\n", static_cast<int>(ids.size()));
    for (const KxDbObjectId& id : ids) {
        KxString name;
        bool off = false, frozen = false;
        {
            // The inner block ends the pointer's life before viewportsFreezing walks the database;
            // name and flags outlive it as copies.
            KxDbObjectPointer<KxDbLayerTableRecord> layer(id, KxDb::kForRead);
            if (!layer) continue;
            name = layer->getName();
            off = layer->isOff();
            frozen = layer->isFrozen();
        }
        std::vector<KxDbObjectId> vps = viewportsFreezing(db, id);
        KxString vpText = vps.empty() ? KxString() : L", frozen in viewport " + handles(vps);
        kxutPrintf(L"  %ls: %ls, %ls%ls\n", name.c_str(), off ? L"off" : L"on",
                   frozen ? L"frozen" : L"thawed", vpText.c_str());
    }
}

void viewStateCommand() {
    KxDbDatabase* db = kxdbHostApplicationServices()->workingDatabase();
    if (!db) return;
    // The layout line has no leading line break of its own, so any unfinished output line is ended
    // first.
    kxedEndOutputLine();
    kxutPrintf(L"Layout: %ls\n", kxedLayoutManager()->findActiveLayout().c_str());
    const KxEdViewRecord v = kxedCurrentView();
    // The corners are the center plus and minus half the size: center 50,25 with size 100 x 50
    // gives 0,0 to 100,50.
    kxutPrintf(L"View: center %.6g,%.6g size %.6g x %.6g window %.6g,%.6g to %.6g,%.6g\n", v.center.x,
               v.center.y, v.width, v.height, v.center.x - v.width / 2, v.center.y - v.height / 2,
               v.center.x + v.width / 2, v.center.y + v.height / 2);
    const auto& records = KxEdHighlight::records();
    kxutPrintf(L"Highlighted: %d\n", static_cast<int>(records.size()));
    for (const KxEdHighlightRecord& r : records) {
        KxString path = r.path.isEmpty() ? KxString() : L" path " + handles(r.path.objectIds().vec());
        kxutPrintf(L"  %ls %ls style %d%ls%ls\n", r.entity.handle().toString().c_str(),
                   className(r.entity).c_str(), r.style, r.rollover ? L" rollover" : L"", path.c_str());
    }
    const std::vector<KxDbObjectId> selected = kxedPickfirstIds();
    // The separating space is added only with handles: "Selected: 0", but "Selected: 2 1F,2A". The
    // temporary string lives until the print call has returned.
    kxutPrintf(L"Selected: %d%ls\n", static_cast<int>(selected.size()),
               selected.empty() ? L"" : (L" " + handles(selected)).c_str());
    printLayers(db);
}

const KxCadCommandRegistrar s_viewState(L"VIEWSTATE", &viewStateCommand);
}  // namespace
