// Dimension styles, linetypes, text styles and shapes: records of the symbol tables.
#include <utility>

#include "db/KxDbDatabase.h"
#include "db/KxResBuf.h"
#include "ed/KxEdSysVars.h"
#include "explain/ExplainTextIds.h"
#include "explain/KxNonPurgeExplainers.h"
#include "explain/NonPurgeExplainerCommon.h"

using namespace kxpurge::explain;
namespace R = kxpurge::reasons;

void KxNonPurgeExplainer_DimensionStyle::obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic,
                                                               int index, KxString& reason, KxString&) {
    // The first test that holds gives the reason: standard name, then current, then external. An
    // external style that is also current is therefore reported as current.
    explainItem(category, generic, index, reason, R::kDimStyleGeneral,
                [](const DBOBJECTINFO& info, KxDbDatabase* db) {
                    if (nameIs(info, L"STANDARD")) return R::kDimStyleStandard;
                    if (isCurrent(info, db, &KxDbDatabase::dimstyle)) return R::kDimStyleCurrent;
                    return info.isDependent ? R::kDimStyleExternal : R::kDimStyleUsed;
                });
}

void KxNonPurgeExplainer_LineType::obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic, int index,
                                                         KxString& reason, KxString&) {
    explainItem(category, generic, index, reason, R::kLinetypeGeneral,
                [](const DBOBJECTINFO& info, KxDbDatabase* db) {
                    // ByBlock, ByLayer, Continuous.
                    if (nameIsReserved(info, {1, 0, 3})) return R::kLinetypeReserved;
                    if (isCurrent(info, db, &KxDbDatabase::celtype)) return R::kLinetypeCurrent;
                    // Reached only by linetypes that are neither reserved nor current. Used is the
                    // remaining answer and is not verified here.
                    return info.isDependent ? R::kLinetypeExternal : R::kLinetypeUsed;
                });
}

void KxNonPurgeExplainer_Shape::obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic, int index,
                                                      KxString& reason, KxString&) {
    explainItem(category, generic, index, reason, R::kShapeGeneral,
                [](const DBOBJECTINFO& info, KxDbDatabase*) {
                    // Shapes have neither a reserved name nor a current setting among their
                    // reasons, so only the external flag decides.
                    return info.isDependent ? R::kShapeExternal : R::kShapeUsed;
                });
}

// FONTALT is read once, when the explainer is built. A later change of the variable is not seen by
// this object, and copies take over the stored value instead of reading it again.
KxNonPurgeExplainer_TextStyle::KxNonPurgeExplainer_TextStyle() {
    KxResBuf* value = kxutNewRb(RTSTR);
    if (value) {
        // The value is used only if the call succeeded and returned a string that is neither null
        // nor empty. Otherwise m_fontAlt stays empty, which switches the alternate font reason
        // off.
        if (kxedGetVar(L"FONTALT", value) == RTNORM && value->restype == RTSTR && value->resval.rstring &&
            value->resval.rstring[0])
            m_fontAlt = value->resval.rstring;
        // Released only after the text has been taken over, since the string belongs to the
        // buffer. This runs whether or not the variable could be read.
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
    // The lambda captures this because it needs m_fontAlt; the other explainers in this group
    // decide from the record and the drawing alone.
    explainItem(category, generic, index, reason, R::kTextStyleGeneral,
                [this](const DBOBJECTINFO& info, KxDbDatabase* db) {
                    if (nameIs(info, L"STANDARD")) return R::kTextStyleStandard;
                    if (isCurrent(info, db, &KxDbDatabase::textstyle)) return R::kTextStyleCurrent;
                    if (info.isDependent) return R::kTextStyleExternal;
                    // Tested last, so a style named like the alternate font gets this reason only
                    // if it is not standard, current or external. The test for an empty m_fontAlt
                    // keeps a record with an empty name from matching when no alternate font is
                    // known.
                    return !m_fontAlt.empty() && nameIs(info, m_fontAlt.c_str()) ? R::kTextStyleFontAlt
                                                                                 : R::kTextStyleUsed;
                });
}
