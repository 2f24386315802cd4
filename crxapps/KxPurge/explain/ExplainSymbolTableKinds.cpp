// Dimension styles, linetypes, text styles and shapes: records of the symbol tables.
#include <utility>

#include "db/KxDbDatabase.h"
#include "db/KxResBuf.h"
#include "ed/KxEdSysVars.h"
#include "explain/KxNonPurgeExplainers.h"
#include "explain/NonPurgeExplainerCommon.h"

using namespace kxpurge::explain;

void KxNonPurgeExplainer_DimensionStyle::obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic,
                                                               int index, KxString& reason, KxString&) {
    explainItem(category, generic, index, reason, 62232, [](const DBOBJECTINFO& info, KxDbDatabase* db) {
        if (nameIs(info, L"STANDARD")) return 62252;
        if (isCurrent(info, db, &KxDbDatabase::dimstyle)) return 62220;
        return info.isDependent ? 62246 : 62221;
    });
}

void KxNonPurgeExplainer_LineType::obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic, int index,
                                                         KxString& reason, KxString&) {
    explainItem(category, generic, index, reason, 62230, [](const DBOBJECTINFO& info, KxDbDatabase* db) {
        // ByBlock, ByLayer, Continuous.
        if (nameIsReserved(info, {1, 0, 3})) return 62216;
        if (isCurrent(info, db, &KxDbDatabase::celtype)) return 62224;
        return info.isDependent ? 62248 : 62225;
    });
}

void KxNonPurgeExplainer_Shape::obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic, int index,
                                                      KxString& reason, KxString&) {
    explainItem(category, generic, index, reason, 62226,
                [](const DBOBJECTINFO& info, KxDbDatabase*) { return info.isDependent ? 62250 : 62236; });
}

KxNonPurgeExplainer_TextStyle::KxNonPurgeExplainer_TextStyle() {
    KxResBuf* value = kxutNewRb(RTSTR);
    if (value) {
        if (kxedGetVar(L"FONTALT", value) == RTNORM && value->restype == RTSTR && value->resval.rstring &&
            value->resval.rstring[0])
            m_fontAlt = value->resval.rstring;
        kxutRelRb(value);
    }
}

KxNonPurgeExplainer_TextStyle::KxNonPurgeExplainer_TextStyle(const KxNonPurgeExplainer_TextStyle& other)
    : IKxNonPurgeExplainer(other), m_fontAlt(other.m_fontAlt) {}

KxNonPurgeExplainer_TextStyle::KxNonPurgeExplainer_TextStyle(KxNonPurgeExplainer_TextStyle&& other) noexcept
    : IKxNonPurgeExplainer(std::move(other)), m_fontAlt(std::move(other.m_fontAlt)) {}

KxNonPurgeExplainer_TextStyle& KxNonPurgeExplainer_TextStyle::operator=(
    const KxNonPurgeExplainer_TextStyle& other) {
    m_fontAlt = other.m_fontAlt;
    return *this;
}

KxNonPurgeExplainer_TextStyle& KxNonPurgeExplainer_TextStyle::operator=(
    KxNonPurgeExplainer_TextStyle&& other) noexcept {
    m_fontAlt = std::move(other.m_fontAlt);
    return *this;
}

KxNonPurgeExplainer_TextStyle::~KxNonPurgeExplainer_TextStyle() = default;

void KxNonPurgeExplainer_TextStyle::obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic,
                                                          int index, KxString& reason, KxString&) {
    explainItem(category, generic, index, reason, 62229, [this](const DBOBJECTINFO& info, KxDbDatabase* db) {
        if (nameIs(info, L"STANDARD")) return 62217;
        if (isCurrent(info, db, &KxDbDatabase::textstyle)) return 62227;
        if (info.isDependent) return 62251;
        return !m_fontAlt.empty() && nameIs(info, m_fontAlt.c_str()) ? 62255 : 62228;
    });
}
