// The visual-style queries by name: found in the dictionary without regard to case, the working
// database when none is given, a failing status when the style cannot be found.
#include <gtest/gtest.h>

#include "KxTestDrawing.h"
#include "KxTestSupport.h"
#include "db/KxDbDatabase.h"
#include "db/KxDbDictionary.h"
#include "db/KxDbHostApplicationServices.h"
#include "db/KxDbRawObject.h"
#include "db/KxDbStyles.h"
#include "db/catalog/KxVSUtil.h"

namespace {

// A null id is taken as the sign that the dictionary did not take the object, so it is deleted
// here; with an id it belongs to the dictionary. Failures are recorded without stopping the test,
// and the caller then goes on with a null id.
KxDbObjectId addEntry(KxDbObjectId dictId, const wchar_t* key, KxDbObject* obj) {
    KxDbObjectPointer<KxDbDictionary> dict(dictId, KxDb::kForWrite);
    KxDbObjectId id;
    EXPECT_TRUE(dict);
    if (!dict || dict->setAt(key, obj, id) != Kxen::eOk) ADD_FAILURE() << "entry not added";
    if (id.isNull()) delete obj;
    return id;
}

using WorkingDatabase = kxtest::WorkingDatabaseScope;

}  // namespace

TEST(VSUtilByName, AnswersLikeTheIdQueries) {
    KxDbDatabase db;
    const KxDbObjectId used = addEntry(db.visualStyleDictionaryId(), L"USED_VS", new KxDbVisualStyle);
    addEntry(db.visualStyleDictionaryId(), L"SPARE_VS", new KxDbVisualStyle);
    auto* viewer = new KxDbRawObject("KXTESTVIEWER");
    // The viewer's reference is what puts USED_VS in use; SPARE_VS has an entry in the same
    // dictionary, but nothing here points at it.
    viewer->appendId(348, used);
    addEntry(db.namedObjectsDictionaryId(), L"KXTEST_VIEWER", viewer);

    struct Case {
        const wchar_t* name;
        Kxen::ErrorStatus isDefault, inUse;
    };
    // In both queries eIsInUse is the yes and eOk the no, and the two are independent: used_vs
    // answers eOk to the first, being no default, and eIsInUse to the second. A missing or empty
    // name gives eKeyNotFound from both.
    const Case cases[] = {
        {L"Realistic", Kxen::eIsInUse, Kxen::eOk},
        {L"rEALISTIC", Kxen::eIsInUse, Kxen::eOk},
        {L"Basic", Kxen::eIsInUse, Kxen::eOk},  // kept for internal use
        {L"used_vs", Kxen::eOk, Kxen::eIsInUse},
        {L"SPARE_VS", Kxen::eOk, Kxen::eOk},
        {L"NO_SUCH_STYLE", Kxen::eKeyNotFound, Kxen::eKeyNotFound},
        {L"", Kxen::eKeyNotFound, Kxen::eKeyNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(KxString(c.name).toUtf8());
        EXPECT_EQ(KxVSUtil::isKxenDefault(c.name, &db), c.isDefault);
        EXPECT_EQ(KxVSUtil::isVSInUse(c.name, &db), c.inUse);
    }
    KX_EXPECT_NO_OPEN_OBJECTS(&db);
}

TEST(VSUtilByName, NullDatabaseMeansTheWorkingOne) {
    KxDbDatabase db;
    addEntry(db.visualStyleDictionaryId(), L"SPARE_VS", new KxDbVisualStyle);
    {
        WorkingDatabase none(nullptr);
        EXPECT_EQ(KxVSUtil::isKxenDefault(L"Realistic", nullptr), Kxen::eNoDatabase);
        EXPECT_EQ(KxVSUtil::isVSInUse(L"Realistic", nullptr), Kxen::eNoDatabase);
    }
    // The braces end the scope with no working database before this one begins, so the two
    // settings do not overlap.
    WorkingDatabase working(&db);
    EXPECT_EQ(KxVSUtil::isKxenDefault(L"Realistic", nullptr), Kxen::eIsInUse);
    EXPECT_EQ(KxVSUtil::isKxenDefault(L"SPARE_VS", nullptr), Kxen::eOk);
    EXPECT_EQ(KxVSUtil::isVSInUse(L"SPARE_VS", nullptr), Kxen::eOk);
    KX_EXPECT_NO_OPEN_OBJECTS(&db);
}

// A drawing without a visual-style dictionary has none of them.
TEST(VSUtilByName, DrawingWithoutTheDictionary) {
    KxDbDatabase db(false);
    // Which failing status comes back is left open; only eOk and eIsInUse are ruled out, since
    // either would claim that the style was found.
    EXPECT_NE(KxVSUtil::isKxenDefault(L"Realistic", &db), Kxen::eOk);
    EXPECT_NE(KxVSUtil::isKxenDefault(L"Realistic", &db), Kxen::eIsInUse);
    EXPECT_NE(KxVSUtil::isVSInUse(L"Realistic", &db), Kxen::eOk);
    EXPECT_NE(KxVSUtil::isVSInUse(L"Realistic", &db), Kxen::eIsInUse);
}
