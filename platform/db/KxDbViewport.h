/*
 * Declares the viewport: a rectangle on the sheet, the view shown in it and a plain vector of
 * frozen layer ids. Freezing, thawing and reference replacement all work on that one vector.
 */
#pragma once
#include <vector>

#include "db/KxDbEntity.h"

// VIEWPORT: a window of a paper-space layout onto model space. The layers frozen in it are kept as
// ids (DXF 331, soft pointers).
class KXHOST_API KxDbViewport : public KxDbEntity {
    KX_RX_DECLARE_MEMBERS(KxDbViewport)
  public:
    KX_DB_DECLARE_DXF_CLASS;
    size_t objectSize() const override {
        // Adds the vector's reserved storage to the fixed size, with the entity part counted once.
        return KxDbEntity::objectSize() + sizeof(*this) - sizeof(KxDbEntity) +
               m_frozenLayers.capacity() * sizeof(KxDbObjectId);
    }

    KxGePoint3d centerPoint() const { return m_center; }
    Kxen::ErrorStatus setCenterPoint(const KxGePoint3d& p);
    double width() const { return m_width; }
    Kxen::ErrorStatus setWidth(double w);
    double height() const { return m_height; }
    Kxen::ErrorStatus setHeight(double h);
    int number() const { return m_number; }  // 1 for the paper-space viewport of a layout
    int status() const { return m_status; }
    KxGePoint3d viewCenter() const { return m_viewCenter; }
    Kxen::ErrorStatus setViewCenter(const KxGePoint3d& p);
    double viewHeight() const { return m_viewHeight; }
    Kxen::ErrorStatus setViewHeight(double h);

    Kxen::ErrorStatus getFrozenLayerList(KxDbObjectIdArray& ids) const;
    // The raw list, which may include erased layers; getFrozenLayerList() filters them out.
    // Changing the list can invalidate iterators into it.
    const std::vector<KxDbObjectId>& frozenLayers() const { return m_frozenLayers; }
    Kxen::ErrorStatus freezeLayersInViewport(const KxDbObjectIdArray& layers);
    Kxen::ErrorStatus thawLayersInViewport(const KxDbObjectIdArray& layers);
    Kxen::ErrorStatus thawAllLayersInViewport();
    // A linear search by id that does not look at whether the layer is erased.
    bool isLayerFrozenInViewport(KxDbObjectId layer) const;

    Kxen::ErrorStatus getGeomExtents(KxDbExtents& ext) const override;
    int replaceReference(KxDbObjectId from, KxDbObjectId to) override;

  private:
    // The DXF handler reads and fills m_frozenLayers directly.
    friend struct KxDbViewportDxf;
    std::vector<KxDbObjectId> m_frozenLayers;
    KxGePoint3d m_center;
    KxGePoint3d m_viewCenter;
    double m_width = 0;
    double m_height = 0;
    // Height of the view itself, DXF group 45, separate from m_height, the height on the sheet.
    double m_viewHeight = 0;
    int16_t m_status = 0;
    int16_t m_number = 0;
};
