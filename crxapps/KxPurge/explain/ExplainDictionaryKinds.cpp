// Materials, styles, plot styles, visual styles and groups: entries of the named-objects dictionary.
#include "db/KxDbDatabase.h"
#include "db/catalog/KxVSUtil.h"
#include "explain/KxNonPurgeExplainers.h"
#include "explain/NonPurgeExplainerCommon.h"

using namespace kxpurge::explain;

void KxNonPurgeExplainer_Material::obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic, int index,
                                                         KxString& reason, KxString&) {
    explainItem(category, generic, index, reason, 62275, [](const DBOBJECTINFO& info, KxDbDatabase* db) {
        // ByBlock, ByLayer, Global.
        if (nameIsReserved(info, {1, 0, 11})) return 62276;
        if (isCurrent(info, db, &KxDbDatabase::cmaterial)) return 62277;
        return info.isDependent ? 62278 : 62279;
    });
}

void KxNonPurgeExplainer_MLineStyle::obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic,
                                                           int index, KxString& reason, KxString&) {
    explainItem(category, generic, index, reason, 62234, [](const DBOBJECTINFO& info, KxDbDatabase*) {
        if (nameIs(info, L"STANDARD")) return 62214;
        return info.isDependent ? 62249 : 62235;
    });
}

void KxNonPurgeExplainer_PlotStyle::obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic,
                                                          int index, KxString& reason, KxString&) {
    explainItem(category, generic, index, reason, 62258, [](const DBOBJECTINFO& info, KxDbDatabase* db) {
        if (nameIs(info, L"NORMAL")) return 62259;
        if (db) {
            KxDb::PlotStyleNameType type = KxDb::kPlotStyleNameByLayer;
            const KxDbObjectId current = db->getCePlotStyleNameId(type);
            if (type == KxDb::kPlotStyleNameById && !current.isNull() && current == info.objectId)
                return 62262;
        }
        return info.isDependent ? 62260 : 62261;
    });
}

void KxNonPurgeExplainer_VisualStyle::obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic,
                                                            int index, KxString& reason, KxString&) {
    explainItem(category, generic, index, reason, 62282, [](const DBOBJECTINFO& info, KxDbDatabase*) {
        if (KxVSUtil::isKxenDefault(info.name, nullptr) == Kxen::eIsInUse) return 62283;
        if (info.isDependent) return 62287;
        if (KxVSUtil::isVSInUse(info.name, nullptr) == Kxen::eIsInUse) return 62286;
        return 62282;
    });
}

void KxNonPurgeExplainer_MLeaderStyle::obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic,
                                                             int index, KxString& reason, KxString&) {
    explainItem(category, generic, index, reason, 62290, [](const DBOBJECTINFO& info, KxDbDatabase* db) {
        if (nameIs(info, L"STANDARD")) return 62291;
        if (isCurrent(info, db, &KxDbDatabase::mleaderstyle)) return 62294;
        return info.isDependent ? 62293 : 62292;
    });
}

void KxNonPurgeExplainer_Group::obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic, int index,
                                                      KxString& reason, KxString&) {
    explainItem(category, generic, index, reason, 62350,
                [](const DBOBJECTINFO& info, KxDbDatabase*) { return info.isEmpty ? 62352 : 62351; });
}

void KxNonPurgeExplainer_TableStyle::obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic,
                                                           int index, KxString& reason, KxString&) {
    explainItem(category, generic, index, reason, 62269, [](const DBOBJECTINFO& info, KxDbDatabase* db) {
        if (nameIs(info, L"STANDARD")) return 62267;
        if (isCurrent(info, db, &KxDbDatabase::tablestyle)) return 62272;
        return info.isDependent ? 62271 : 62270;
    });
}

// For the view styles the external-reference test comes first: such a style cannot be changed here,
// current or not.
void KxNonPurgeExplainer_DetailViewStyle::obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic,
                                                                int index, KxString& reason, KxString&) {
    explainItem(category, generic, index, reason, 62367, [](const DBOBJECTINFO& info, KxDbDatabase* db) {
        if (info.isDependent) return 62369;
        return isCurrent(info, db, &KxDbDatabase::detailViewStyle) ? 62368 : 62370;
    });
}

void KxNonPurgeExplainer_SectionViewStyle::obtainNonPurgeReasons(KxDbPurgeCategory* category, bool generic,
                                                                 int index, KxString& reason, KxString&) {
    explainItem(category, generic, index, reason, 62361, [](const DBOBJECTINFO& info, KxDbDatabase* db) {
        if (info.isDependent) return 62363;
        return isCurrent(info, db, &KxDbDatabase::sectionViewStyle) ? 62362 : 62364;
    });
}
