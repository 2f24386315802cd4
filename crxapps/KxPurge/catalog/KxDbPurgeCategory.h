#pragma once
#include <cstdint>
#include <vector>

#include "KxPurgeExport.h"
#include "db/KxDbObjectId.h"
#include "rx/KxString.h"

class KxDbDatabase;
class KxDbDictionary;

// One item of a purge list.
struct KXPURGE_API DBOBJECTINFO {
    KxString name;
    KxDbObjectId objectId;
    bool isPurgeable = false;
    bool isDependent = false;  // from an external reference
    bool isLayout = false;     // blocks: a layout's block
    bool isAnonymous = false;  // blocks: anonymous; layers: hidden
    bool isEmpty = false;      // groups: no entities
};

// The list of one kind of named object that the purge dialog shows, each item marked purgeable or
// not. The category owns its records. A copy owns copies of the records, so that each copy can free
// its own list.
class KXPURGE_API KxDbPurgeCategory {
  public:
    KxDbPurgeCategory();
    KxDbPurgeCategory(const KxDbPurgeCategory& other);
    KxDbPurgeCategory& operator=(const KxDbPurgeCategory& other);
    virtual ~KxDbPurgeCategory();

    virtual const wchar_t* typeName() const = 0;
    virtual int iconIndex() const;
    // Appends the kind's items of the working database and marks the purgeable ones.
    virtual void retrieve() = 0;

    void Add(DBOBJECTINFO* info);
    uint64_t size() const { return m_items.size(); }
    const std::vector<DBOBJECTINFO*>& dataArray() const { return m_items; }
    DBOBJECTINFO* const& operator[](int64_t index) const { return m_items[static_cast<size_t>(index)]; }
    bool hasPurgeable() { return m_purgeableCount > 0; }
    int purgeableCount() { return m_purgeableCount; }
    const wchar_t* displayName() const;
    void setDisplayName(const KxString& name) { m_displayName = name; }
    void setIconIndex(int index) { m_iconIndex = index; }
    KxDbDatabase* getCurrentDatabase() const { return m_database; }
    // Destroys every record; the count becomes -1 until the next mark step.
    void freeUpArray();
    void sortByObjectName();

  protected:
    // Reference filter and marking shared by every kind: the listed candidates that nothing needs
    // and that `rule` accepts become purgeable. False when the host's filter failed (nothing marked).
    template <typename Rule>
    bool markCandidates(Rule&& rule);
    bool filterCandidates(KxDbObjectIdArray& survivors);
    void recordDatabase();

    std::vector<DBOBJECTINFO*> m_items;
    int m_purgeableCount = 0;
    KxDbObjectIdArray m_candidateIds{0, 8};
    KxDbDatabase* m_database = nullptr;
    KxString m_displayName;
    int m_iconIndex = 0;

  private:
    void copyRecordsFrom(const KxDbPurgeCategory& other);
};

template <typename Rule>
bool KxDbPurgeCategory::markCandidates(Rule&& rule) {
    m_purgeableCount = 0;
    if (m_items.empty()) return true;
    KxDbObjectIdArray survivors;
    if (!filterCandidates(survivors)) return false;
    for (DBOBJECTINFO* info : m_items) {
        if (!survivors.contains(info->objectId) || info->isDependent || !rule(*info)) continue;
        info->isPurgeable = true;
        ++m_purgeableCount;
    }
    return true;
}

class KXPURGE_API KxDbPurgeCategory_Block : public KxDbPurgeCategory {
  public:
    static const wchar_t* categoryName() { return L"Block"; }
    const wchar_t* typeName() const override { return categoryName(); }
    void retrieve() override;

  private:
    void markPurgeableBlocks();
};

class KXPURGE_API KxDbPurgeCategory_DimensionStyle : public KxDbPurgeCategory {
  public:
    static const wchar_t* categoryName() { return L"DimensionStyle"; }
    const wchar_t* typeName() const override { return categoryName(); }
    void retrieve() override;
    void markPurgeableDimStyles();
};

class KXPURGE_API KxDbPurgeCategory_Layer : public KxDbPurgeCategory {
  public:
    static const wchar_t* categoryName() { return L"Layer"; }
    const wchar_t* typeName() const override { return categoryName(); }
    void retrieve() override;

  private:
    void markPurgeableLayers();
    // Hidden layers that must stay are not shown.
    void removeHiddenLayers();
};

class KXPURGE_API KxDbPurgeCategory_LineType : public KxDbPurgeCategory {
  public:
    static const wchar_t* categoryName() { return L"LineType"; }
    const wchar_t* typeName() const override { return categoryName(); }
    void retrieve() override;
};

class KXPURGE_API KxDbPurgeCategory_Material : public KxDbPurgeCategory {
  public:
    static const wchar_t* categoryName() { return L"Material "; }
    const wchar_t* typeName() const override { return categoryName(); }
    void retrieve() override;
};

class KXPURGE_API KxDbPurgeCategory_MLineStyle : public KxDbPurgeCategory {
  public:
    static const wchar_t* categoryName() { return L"MLineStyle"; }
    const wchar_t* typeName() const override { return categoryName(); }
    void retrieve() override;
};

class KXPURGE_API KxDbPurgeCategory_PlotStyle : public KxDbPurgeCategory {
  public:
    static const wchar_t* categoryName() { return L"PlotStyle"; }
    const wchar_t* typeName() const override { return categoryName(); }
    void retrieve() override;
};

class KXPURGE_API KxDbPurgeCategory_Shape : public KxDbPurgeCategory {
  public:
    static const wchar_t* categoryName() { return L"Shape"; }
    const wchar_t* typeName() const override { return categoryName(); }
    void retrieve() override;
};

class KXPURGE_API KxDbPurgeCategory_TableStyle : public KxDbPurgeCategory {
  public:
    static const wchar_t* categoryName() { return L"TableStyle"; }
    const wchar_t* typeName() const override { return categoryName(); }
    void retrieve() override;
};

class KXPURGE_API KxDbPurgeCategory_TextStyle : public KxDbPurgeCategory {
  public:
    static const wchar_t* categoryName() { return L"TextStyle"; }
    const wchar_t* typeName() const override { return categoryName(); }
    void retrieve() override;

  private:
    KxString m_fontAlt;  // the last non-empty FONTALT seen by a mark step
};

class KXPURGE_API KxDbPurgeCategory_VisualStyle : public KxDbPurgeCategory {
  public:
    static const wchar_t* categoryName() { return L"VisualStyle"; }
    const wchar_t* typeName() const override { return categoryName(); }
    void retrieve() override;
};

class KXPURGE_API KxDbPurgeCategory_MLeaderStyle : public KxDbPurgeCategory {
  public:
    static const wchar_t* categoryName() { return L"MLeaderStyle"; }
    const wchar_t* typeName() const override { return categoryName(); }
    void retrieve() override;
};

class KXPURGE_API KxDbPurgeCategory_Group : public KxDbPurgeCategory {
  public:
    static const wchar_t* categoryName() { return L"Group"; }
    const wchar_t* typeName() const override { return categoryName(); }
    void retrieve() override;
};

// Detail and section view styles are listed the same way from their own dictionaries.
class KXPURGE_API KxDbPurgeCategory_QuorumViewStyle : public KxDbPurgeCategory {
  protected:
    // Lists the dictionary's entries, closes the dictionary and marks.
    void retrieveQuorumViewStyles(KxDbDictionary* dictionary);
};

class KXPURGE_API KxDbPurgeCategory_DetailViewStyle : public KxDbPurgeCategory_QuorumViewStyle {
  public:
    static const wchar_t* categoryName() { return L"DetailViewStyle"; }
    const wchar_t* typeName() const override { return categoryName(); }
    void retrieve() override;
};

class KXPURGE_API KxDbPurgeCategory_SectionViewStyle : public KxDbPurgeCategory_QuorumViewStyle {
  public:
    static const wchar_t* categoryName() { return L"SectionViewStyle"; }
    const wchar_t* typeName() const override { return categoryName(); }
    void retrieve() override;
};
