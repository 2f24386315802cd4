#pragma once
// One explainer per kind of purge list; each picks its reason from the item's record, the kind's
// reserved names and the drawing's current objects.
#include "KxPurgeExport.h"
#include "explain/IKxNonPurgeExplainer.h"
#include "rx/KxString.h"

#define KX_DECLARE_NON_PURGE_EXPLAINER(Kind)                                                          \
    class KXPURGE_API KxNonPurgeExplainer_##Kind : public IKxNonPurgeExplainer {                      \
      public:                                                                                         \
        KxNonPurgeExplainer_##Kind() = default;                                                       \
        void obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic, int index, KxString& reason, \
                                   KxString& detail) override;                                        \
    };

KX_DECLARE_NON_PURGE_EXPLAINER(Block)
KX_DECLARE_NON_PURGE_EXPLAINER(DimensionStyle)
KX_DECLARE_NON_PURGE_EXPLAINER(Layer)
KX_DECLARE_NON_PURGE_EXPLAINER(LineType)
KX_DECLARE_NON_PURGE_EXPLAINER(Material)
KX_DECLARE_NON_PURGE_EXPLAINER(MLineStyle)
KX_DECLARE_NON_PURGE_EXPLAINER(PlotStyle)
KX_DECLARE_NON_PURGE_EXPLAINER(Shape)
KX_DECLARE_NON_PURGE_EXPLAINER(VisualStyle)
KX_DECLARE_NON_PURGE_EXPLAINER(MLeaderStyle)
KX_DECLARE_NON_PURGE_EXPLAINER(Group)
KX_DECLARE_NON_PURGE_EXPLAINER(TableStyle)
KX_DECLARE_NON_PURGE_EXPLAINER(DetailViewStyle)
KX_DECLARE_NON_PURGE_EXPLAINER(SectionViewStyle)

#undef KX_DECLARE_NON_PURGE_EXPLAINER

// Text styles: the alternate font ("FONTALT") stays in every drawing, so the explainer reads it once
// when it is made.
class KXPURGE_API KxNonPurgeExplainer_TextStyle : public IKxNonPurgeExplainer {
  public:
    KxNonPurgeExplainer_TextStyle();
    KxNonPurgeExplainer_TextStyle(const KxNonPurgeExplainer_TextStyle& other);
    KxNonPurgeExplainer_TextStyle(KxNonPurgeExplainer_TextStyle&& other) noexcept;
    KxNonPurgeExplainer_TextStyle& operator=(const KxNonPurgeExplainer_TextStyle& other);
    KxNonPurgeExplainer_TextStyle& operator=(KxNonPurgeExplainer_TextStyle&& other) noexcept;
    ~KxNonPurgeExplainer_TextStyle() override;

    void obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic, int index, KxString& reason,
                               KxString& detail) override;

  private:
    KxString m_fontAlt;  // empty when FONTALT was empty
};
