/*
 * Builds DGN linetype components in their dictionary and linetypes that point at them through
 * extended data, then checks what the purge functions erase. A component stays as long as some
 * linetype reaches it, directly or through other components.
 */
#include <gtest/gtest.h>

#include "PurgeTestDrawing.h"
#include "ed/purge/KxEdOrphanData.h"

namespace {
using kxtest::PurgeDrawing;

// A DGN linetype component, optionally pointing at another one.
KxDbObjectId component(PurgeDrawing& d, const wchar_t* key, KxDbObjectId uses = KxDbObjectId()) {
    auto* raw = new KxDbRawObject("ACDBLINESTYLECOMP");
    // Group 340 holds the id of the component used, which is how the tests build chains such as
    // root to leaf.
    if (!uses.isNull()) raw->appendId(340, uses);
    return d.dictionaryEntry(KXDB_DGN_LINESTYLE_DICTIONARY, key, raw);
}

// A linetype that names `comp` in its extended data.
KxDbObjectId dgnLinetype(PurgeDrawing& d, const wchar_t* name, KxDbObjectId comp) {
    KxDbObjectId app;
    {
        KxDbObjectPointer<KxDbRegAppTable> apps(d.db->regAppTableId(), KxDb::kForRead);
        app = apps->getAt(L"DGNLSDEF");
    }
    // The application name is registered once; a second linetype in the same drawing reuses the
    // record.
    if (app.isNull()) app = d.regApp(L"DGNLSDEF");
    KxDbObjectId lt = d.linetype(name);
    KxDbObjectPointer<KxDbLinetypeTableRecord> rec(lt, KxDb::kForWrite);
    rec->setXData({KxDbDxfTag(1001, app), KxDbDxfTag(1005, comp)});
    return lt;
}

TEST(OrphanData, ComponentsNoLinetypeReachesAreErased) {
    PurgeDrawing d;
    KxDbObjectId leaf = component(d, L"leaf");
    KxDbObjectId root = component(d, L"root", leaf);
    KxDbObjectId orphan = component(d, L"orphan");
    dgnLinetype(d, L"DGN1", root);

    // The linetype names root, and root names leaf, so the orphan alone is unreached and the count
    // is 1.
    EXPECT_EQ(kxedPurgeOrphanDgnData(d.db.get()), 1);
    KX_EXPECT_NO_OPEN_OBJECTS(d.db.get());
    EXPECT_TRUE(orphan.isErased());
    EXPECT_FALSE(root.isErased());
    EXPECT_FALSE(leaf.isErased());
    EXPECT_EQ(kxedPurgeOrphanDgnData(d.db.get()), 0);
}

TEST(OrphanData, PurgingALinetypeTakesWhatOnlyItUses) {
    PurgeDrawing d;
    KxDbObjectId shared = component(d, L"shared");
    KxDbObjectId own = component(d, L"own", shared);
    KxDbObjectId lt1 = dgnLinetype(d, L"DGN1", own);
    dgnLinetype(d, L"DGN2", shared);
    {
        KxDbObjectPointer<KxDbObject> rec(lt1, KxDb::kForRead);
        // DGN1 reaches own and, through it, shared. The linetype record itself is not erased; its
        // components are judged as if it no longer used them.
        EXPECT_EQ(kxediPurgeDgnData(rec.object()), Kxen::eOk);
    }
    KX_EXPECT_NO_OPEN_OBJECTS(d.db.get());
    EXPECT_TRUE(own.isErased());
    EXPECT_FALSE(shared.isErased());  // DGN2 still uses it
}

TEST(OrphanData, EmptyDictionaryGoes) {
    PurgeDrawing d;
    KxDbObjectId orphan = component(d, L"orphan");
    // The dictionary still holds the orphan here, so this call must leave it in place.
    kxediPurgeEmptyDgnDict(d.db.get());
    EXPECT_FALSE(d.db->namedDictionaryEntry(KXDB_DGN_LINESTYLE_DICTIONARY).isNull());
    EXPECT_EQ(kxedPurgeOrphanDgnData(d.db.get()), 1);
    EXPECT_TRUE(orphan.isErased());
    kxediPurgeEmptyDgnDict(d.db.get());
    EXPECT_TRUE(d.db->namedDictionaryEntry(KXDB_DGN_LINESTYLE_DICTIONARY).isNull());
    KX_EXPECT_NO_OPEN_OBJECTS(d.db.get());
}
}  // namespace
