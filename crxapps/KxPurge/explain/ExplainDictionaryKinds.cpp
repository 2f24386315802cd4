// Materials, styles, plot styles, visual styles and groups: entries of the named-objects dictionary.
#include "db/KxDbDatabase.h"
#include "db/catalog/KxVSUtil.h"
#include "explain/ExplainTextIds.h"
#include "explain/KxNonPurgeExplainers.h"
#include "explain/NonPurgeExplainerCommon.h"

using namespace kxpurge::explain;
namespace R = kxpurge::reasons;

void KxNonPurgeExplainer_Material::obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic, int index,
                                                         KxString& reason, KxString&) {
    // The lambda picks a reason id by the first test that holds, so the order of the tests is the
    // priority of the reasons: reserved name, current, external, used. The unnamed last parameter
    // of the method is the detail text, which is not written for materials.
    explainItem(category, generic, index, reason, R::kMaterialGeneral,
                [](const DBOBJECTINFO& info, KxDbDatabase* db) {
                    // ByBlock, ByLayer, Global.
                    if (nameIsReserved(info, {1, 0, 11})) return R::kMaterialReserved;
                    if (isCurrent(info, db, &KxDbDatabase::cmaterial)) return R::kMaterialCurrent;
                    // An external material that is also current has already been answered as
                    // current above. Used is what remains when no other reason fits; no reference
                    // is looked up here.
                    return info.isDependent ? R::kMaterialExternal : R::kMaterialUsed;
                });
}

void KxNonPurgeExplainer_MLineStyle::obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic,
                                                           int index, KxString& reason, KxString&) {
    explainItem(category, generic, index, reason, R::kMlineStyleGeneral,
                [](const DBOBJECTINFO& info, KxDbDatabase*) {
                    // Being current is no reason of its own for this kind, so the lambda has no
                    // need of the drawing and leaves that parameter unnamed.
                    if (nameIs(info, L"STANDARD")) return R::kMlineStyleStandard;
                    return info.isDependent ? R::kMlineStyleExternal : R::kMlineStyleUsed;
                });
}

void KxNonPurgeExplainer_PlotStyle::obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic,
                                                          int index, KxString& reason, KxString&) {
    explainItem(category, generic, index, reason, R::kPlotStyleGeneral,
                [](const DBOBJECTINFO& info, KxDbDatabase* db) {
                    if (nameIs(info, L"NORMAL")) return R::kPlotStyleNormal;
                    // The current plot style can only be asked of a drawing; without one the
                    // choice falls through to external or used.
                    if (db) {
                        // Passed to the call below, which can change it. The starting value is one
                        // that fails the test, so the id counts only if the call itself reports
                        // kPlotStyleNameById.
                        KxDb::PlotStyleNameType type = KxDb::kPlotStyleNameByLayer;
                        const KxDbObjectId current = db->getCePlotStyleNameId(type);
                        // The null test keeps a null current id from matching a record whose own
                        // id is null.
                        if (type == KxDb::kPlotStyleNameById && !current.isNull() && current == info.objectId)
                            return R::kPlotStyleCurrent;
                    }
                    return info.isDependent ? R::kPlotStyleExternal : R::kPlotStyleUsed;
                });
}

void KxNonPurgeExplainer_VisualStyle::obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic,
                                                            int index, KxString& reason, KxString&) {
    explainItem(category, generic, index, reason, R::kVisualStyleGeneral,
                [](const DBOBJECTINFO& info, KxDbDatabase*) {
                    // The status eIsInUse is the positive answer here, not a failure. This test
                    // comes before the external one, so a default style is reported as default
                    // even when it is external.
                    if (KxVSUtil::isKxenDefault(info.name, nullptr) == Kxen::eIsInUse)
                        return R::kVisualStyleDefault;
                    if (info.isDependent) return R::kVisualStyleExternal;
                    // Use is really checked for visual styles, unlike the kinds above, where it is
                    // assumed once the other reasons are ruled out. If the check does not confirm
                    // it, the general text is the answer.
                    if (KxVSUtil::isVSInUse(info.name, nullptr) == Kxen::eIsInUse) return R::kVisualStyleUsed;
                    return R::kVisualStyleGeneral;
                });
}

void KxNonPurgeExplainer_MLeaderStyle::obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic,
                                                             int index, KxString& reason, KxString&) {
    explainItem(category, generic, index, reason, R::kMLeaderStyleGeneral,
                [](const DBOBJECTINFO& info, KxDbDatabase* db) {
                    // The name is tested first, so a STANDARD style that is also the current one
                    // gets the standard text and not the current one.
                    if (nameIs(info, L"STANDARD")) return R::kMLeaderStyleStandard;
                    if (isCurrent(info, db, &KxDbDatabase::mleaderstyle)) return R::kMLeaderStyleCurrent;
                    return info.isDependent ? R::kMLeaderStyleExternal : R::kMLeaderStyleUsed;
                });
}

void KxNonPurgeExplainer_Group::obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic, int index,
                                                      KxString& reason, KxString&) {
    explainItem(category, generic, index, reason, R::kGroupGeneral,
                [](const DBOBJECTINFO& info, KxDbDatabase*) {
                    // A group with members is explained by them. An empty one that still cannot be
                    // purged is put down to a reference. isDependent plays no part, so there is no
                    // external text for groups.
                    return info.isEmpty ? R::kGroupReferred : R::kGroupHasMembers;
                });
}

void KxNonPurgeExplainer_TableStyle::obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic,
                                                           int index, KxString& reason, KxString&) {
    explainItem(category, generic, index, reason, R::kTableStyleGeneral,
                [](const DBOBJECTINFO& info, KxDbDatabase* db) {
                    if (nameIs(info, L"STANDARD")) return R::kTableStyleStandard;
                    // Current goes before external here: a table style that is both gets the
                    // current text, the reverse of the two view styles below.
                    if (isCurrent(info, db, &KxDbDatabase::tablestyle)) return R::kTableStyleCurrent;
                    return info.isDependent ? R::kTableStyleExternal : R::kTableStyleUsed;
                });
}

// For the view styles the external-reference test comes first: such a style cannot be changed here,
// current or not.
void KxNonPurgeExplainer_DetailViewStyle::obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic,
                                                                int index, KxString& reason, KxString&) {
    // A style that is external and current yields kDetailViewStyleExternal; the current test is
    // reached only for styles of the drawing itself.
    explainItem(category, generic, index, reason, R::kDetailViewStyleGeneral,
                [](const DBOBJECTINFO& info, KxDbDatabase* db) {
                    if (info.isDependent) return R::kDetailViewStyleExternal;
                    return isCurrent(info, db, &KxDbDatabase::detailViewStyle) ? R::kDetailViewStyleCurrent
                                                                               : R::kDetailViewStyleUsed;
                });
}

void KxNonPurgeExplainer_SectionViewStyle::obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic,
                                                                 int index, KxString& reason, KxString&) {
    explainItem(category, generic, index, reason, R::kSectionViewStyleGeneral,
                [](const DBOBJECTINFO& info, KxDbDatabase* db) {
                    if (info.isDependent) return R::kSectionViewStyleExternal;
                    // The member pointer tells isCurrent which setting of the drawing to compare
                    // with, so it must be the one that belongs to this kind of style.
                    return isCurrent(info, db, &KxDbDatabase::sectionViewStyle) ? R::kSectionViewStyleCurrent
                                                                                : R::kSectionViewStyleUsed;
                });
}
