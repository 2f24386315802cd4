#pragma once
// Steps through a list of objects for the purge dialog: each one is shown in its layout, its
// hidden layer made visible, highlighted and zoomed to. Destroying the navigator puts the
// highlighting, the layers and the view back as they were.
#include <map>
#include <memory>

#include "KxPurgeExport.h"
#include "db/KxDbObjectId.h"
#include "ge/KxDbExtents.h"
#include "rx/KxenStatus.h"

class KxAxDocLock;

// A view as the navigator saves it: size in drawing units, center in display coordinates, the
// center again as the zoom target, and the block of the layout it belongs to.
struct KXPURGE_API KxZoomToViewParameter {
    double width = 0;
    double height = 0;
    double centerX = 0;
    double centerY = 0;
    double centerZ = 0;
    double targetX = 0;
    double targetY = 0;
    KxDbObjectId layoutBlockId;
};

class KXPURGE_API KxZoomToObject {
  public:
    enum ZoomPolicy : int { kSmart = 0, kNormal = 1 };
    enum PositionSorting : int { kDefault = 0, kUcs = 1 };

    KxZoomToObject(const KxDbObjectIdArray& objectIds, double zoomFactor);
    ~KxZoomToObject();
    KxZoomToObject(const KxZoomToObject&) = delete;
    KxZoomToObject& operator=(const KxZoomToObject&) = delete;

    void initialize();
    int currentIndex() const { return current; }

    ZoomPolicy getZoomPolicy() const { return zoomPolicy; }
    void setZoomPolicy(ZoomPolicy policy) { zoomPolicy = policy; }
    PositionSorting getPositionSortingPolicy() const { return positionSorting; }
    void setPositionSortingPolicy(PositionSorting sorting) { positionSorting = sorting; }
    void setRestoreView(bool restore) { restoreViewOnExit = restore; }

    void zoomToFirst();
    void zoomToLast();
    void zoomToPrev();
    void zoomToNext();
    void zoomToAll(bool highlight);
    void options();
    void selectObjects(const KxDbObjectIdArray& ids);
    void unhighlightEntities();

    static Kxen::ErrorStatus changeCurrentLayout(const wchar_t* layoutName);
    static Kxen::ErrorStatus getLayoutIdForEnt(const KxDbObjectId& id, const KxDbObjectIdArray& path,
                                               KxDbObjectId& layoutId);

    // Read-only views of the navigator's state, for the dialog and for tests.
    const KxDbObjectIdArray& objects() const { return objectIds; }
    const KxDbObjectIdArray& highlighted() const { return highlightedIds; }
    const std::map<KxDbObjectId, int>& layersChanged() const { return changedLayers; }
    const KxZoomToViewParameter& savedViewParameter() const { return savedView; }
    // Replaces the question asked before a hidden layer is shown (null: never ask).
    void setPromptLayerCallback(int (*callback)(bool)) { promptLayerCallback = callback; }

  private:
    void setCurrentIndex(int index);
    Kxen::ErrorStatus getCurrentViewParameter(KxZoomToViewParameter& view);
    void sortObjects();
    void restoreView();
    bool changeLayoutForEnt(const KxDbObjectId& id, const KxDbObjectIdArray& path);
    void turnOnObjectLayer(const KxDbObjectId& id);
    void restoreLayerStatus();
    void zoomTo(int index);
    void zoomToExtent(const KxDbExtents& extents);
    void zoomToExtentAll();
    void doZoomEffectKeyword();
    void doPositionSortingKeyword();
    void promptAndTurnOnLayer(const KxDbObjectId& id, std::map<KxDbObjectId, int>& answers);

    int (*promptLayerCallback)(bool);
    std::map<KxDbObjectId, int> changedLayers;  // byte 0 was off, 1 was frozen, 2 was frozen in the viewport
    KxDbObjectIdArray objectIds;
    int current = 0;
    int previous = 0;
    KxZoomToViewParameter savedView;
    std::unique_ptr<KxAxDocLock> documentLock;
    double zoomFactor;
    ZoomPolicy zoomPolicy = kSmart;
    PositionSorting positionSorting = kDefault;
    bool restoreViewOnExit = true;
    bool unhighlightOnExit = true;
    std::unique_ptr<KxDbExtents> allExtents;
    KxDbObjectIdArray highlightedIds{0, 8};
    // The viewport each viewport-frozen layer was thawed in, to freeze it there again.
    std::map<KxDbObjectId, KxDbObjectId> thawedInViewport;
    bool viewSaved = false;
};
