/*
 * Declares one implementation of IKxNonPurgeExplainer for each kind of purge list, so that a
 * caller can hold the interface and ask for a reason without knowing the kind. A call names the
 * item by its list and index, and the texts come back through the two string references. All but
 * the text style explainer are without data members, so their answers depend on the arguments and
 * the drawing and one object can serve many calls. The text style explainer carries a font name
 * read at construction.
 */
#pragma once
// One explainer per kind of purge list; each picks its reason from the item's record, the kind's
// reserved names and the drawing's current objects.
#include "KxPurgeExport.h"
#include "explain/IKxNonPurgeExplainer.h"
#include "rx/KxString.h"

// Blocks are one of the two kinds that also fill `detail`, so callers should show both strings.
class KXPURGE_API KxNonPurgeExplainer_Block : public IKxNonPurgeExplainer {
  public:
    KxNonPurgeExplainer_Block() = default;
    void obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic, int index, KxString& reason,
                               KxString& detail) override;
};

// The texts for this kind tell apart the standard style, the current one, external ones and those
// in use.
class KXPURGE_API KxNonPurgeExplainer_DimensionStyle : public IKxNonPurgeExplainer {
  public:
    KxNonPurgeExplainer_DimensionStyle() = default;
    void obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic, int index, KxString& reason,
                               KxString& detail) override;
};

// The other kind that gives hints in `detail`, next to blocks.
class KXPURGE_API KxNonPurgeExplainer_Layer : public IKxNonPurgeExplainer {
  public:
    KxNonPurgeExplainer_Layer() = default;
    void obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic, int index, KxString& reason,
                               KxString& detail) override;
};

// Reserved linetypes have a text of their own, apart from current, external and used ones.
class KXPURGE_API KxNonPurgeExplainer_LineType : public IKxNonPurgeExplainer {
  public:
    KxNonPurgeExplainer_LineType() = default;
    void obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic, int index, KxString& reason,
                               KxString& detail) override;
};

// As with linetypes, the texts separate reserved, current, external and used items.
class KXPURGE_API KxNonPurgeExplainer_Material : public IKxNonPurgeExplainer {
  public:
    KxNonPurgeExplainer_Material() = default;
    void obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic, int index, KxString& reason,
                               KxString& detail) override;
};

// The ids for this kind hold no text for a current style, unlike those for dimension styles.
class KXPURGE_API KxNonPurgeExplainer_MLineStyle : public IKxNonPurgeExplainer {
  public:
    KxNonPurgeExplainer_MLineStyle() = default;
    void obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic, int index, KxString& reason,
                               KxString& detail) override;
};

// The normal plot style has its own text, beside external, used and current.
class KXPURGE_API KxNonPurgeExplainer_PlotStyle : public IKxNonPurgeExplainer {
  public:
    KxNonPurgeExplainer_PlotStyle() = default;
    void obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic, int index, KxString& reason,
                               KxString& detail) override;
};

// Shapes have just a general, an external and a used text: there is no reserved or current one.
class KXPURGE_API KxNonPurgeExplainer_Shape : public IKxNonPurgeExplainer {
  public:
    KxNonPurgeExplainer_Shape() = default;
    void obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic, int index, KxString& reason,
                               KxString& detail) override;
};

// The general text doubles as the reason for a style in use or needed otherwise, so it does not
// always mean that the generic text was asked for.
class KXPURGE_API KxNonPurgeExplainer_VisualStyle : public IKxNonPurgeExplainer {
  public:
    KxNonPurgeExplainer_VisualStyle() = default;
    void obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic, int index, KxString& reason,
                               KxString& detail) override;
};

// Texts exist for the standard, used, external and current style.
class KXPURGE_API KxNonPurgeExplainer_MLeaderStyle : public IKxNonPurgeExplainer {
  public:
    KxNonPurgeExplainer_MLeaderStyle() = default;
    void obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic, int index, KxString& reason,
                               KxString& detail) override;
};

// Groups differ from the style kinds: their texts speak of having members and of being referred
// to.
class KXPURGE_API KxNonPurgeExplainer_Group : public IKxNonPurgeExplainer {
  public:
    KxNonPurgeExplainer_Group() = default;
    void obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic, int index, KxString& reason,
                               KxString& detail) override;
};

// Shares the set of standard, used, external and current texts with multileader styles, under its
// own numbers.
class KXPURGE_API KxNonPurgeExplainer_TableStyle : public IKxNonPurgeExplainer {
  public:
    KxNonPurgeExplainer_TableStyle() = default;
    void obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic, int index, KxString& reason,
                               KxString& detail) override;
};

// No text for a standard style exists here, only for current, external and used ones.
class KXPURGE_API KxNonPurgeExplainer_DetailViewStyle : public IKxNonPurgeExplainer {
  public:
    KxNonPurgeExplainer_DetailViewStyle() = default;
    void obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic, int index, KxString& reason,
                               KxString& detail) override;
};

// Same set of cases as the detail view styles, with separate numbers.
class KXPURGE_API KxNonPurgeExplainer_SectionViewStyle : public IKxNonPurgeExplainer {
  public:
    KxNonPurgeExplainer_SectionViewStyle() = default;
    void obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic, int index, KxString& reason,
                               KxString& detail) override;
};

// Text styles: the alternate font ("FONTALT") stays in every drawing, so the explainer reads it once
// when it is made.
class KXPURGE_API KxNonPurgeExplainer_TextStyle : public IKxNonPurgeExplainer {
  public:
    // Takes the alternate font at this moment. An object kept for long goes on using that value if
    // FONTALT changes later, so make a new one to pick up the change.
    KxNonPurgeExplainer_TextStyle();
    // Copying and moving are declared by hand because the class holds a string; look at the
    // definitions of all four when adding a member.
    KxNonPurgeExplainer_TextStyle(const KxNonPurgeExplainer_TextStyle& other);
    // Being noexcept lets standard containers move these objects instead of copying them when they
    // grow.
    KxNonPurgeExplainer_TextStyle(KxNonPurgeExplainer_TextStyle&& other) noexcept;
    KxNonPurgeExplainer_TextStyle& operator=(const KxNonPurgeExplainer_TextStyle& other);
    KxNonPurgeExplainer_TextStyle& operator=(KxNonPurgeExplainer_TextStyle&& other) noexcept;
    // Overrides the interface's virtual destructor, so deleting through an IKxNonPurgeExplainer
    // pointer also releases the string.
    ~KxNonPurgeExplainer_TextStyle() override;

    void obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic, int index, KxString& reason,
                               KxString& detail) override;

  private:
    // The one piece of state among the explainers in this header.
    KxString m_fontAlt;  // empty when FONTALT was empty
};
