// Host services of the hard purge: one-line object descriptions, the DGN data of a drawing and the
// owned text of the preview state.
#include <gtest/gtest.h>

#include "../purge/PurgeTestDrawing.h"
#include "ed/hardpurge/KxDbGlobals.h"
#include "ed/hardpurge/KxEdHardPurgeServices.h"
#include "ed/purge/KxEdOrphanData.h"

namespace {
using kxtest::PurgeDrawing;

// The second argument appends the handle of the owner after "in", the third appends "erased" for
// an erased object. Class, handle and name come in either case, and an unnamed entity such as the
// line has no quoted part.
TEST(HardPurgeServices, DumpNamesClassHandleAndName) {
    PurgeDrawing d;
    KxDbObjectId layer = d.layer(L"Walls");
    KxDbObjectId line = d.line(layer);
    const KxString h = layer.handle().toString();
    EXPECT_EQ(kxdbiGetObjDumpStr(layer, false, false), L"KxDbLayerTableRecord(" + h + L") \"Walls\"");
    EXPECT_EQ(kxdbiGetObjDumpStr(line, true, false),
              L"KxDbLine(" + line.handle().toString() + L") in " + d.db->modelSpaceId().handle().toString());
    {
        KxDbObjectPointer<KxDbObject> obj(layer, KxDb::kForWrite);
        obj->erase();
    }
    EXPECT_EQ(kxdbiGetObjDumpStr(layer, false, true), L"KxDbLayerTableRecord(" + h + L") \"Walls\" erased");
    EXPECT_EQ(kxdbiGetObjDumpStr(KxDbObjectId(), true, true), L"<null>");
    // A dictionary entry is named by its key.
    KxDbObjectId entry = d.dictionaryEntry(L"MY_DICT", L"Key1", new KxDbXrecord);
    EXPECT_NE(kxdbiGetObjDumpStr(entry, false, false).find(L"\"Key1\""), KxString::npos);
    KX_EXPECT_NO_OPEN_OBJECTS(d.db.get());
}

TEST(HardPurgeServices, DgnDataIdsAreTheLiveComponents) {
    PurgeDrawing d;
    // Seeded with a null id, so that the empty result proves the set is cleared and not merely
    // added to.
    std::set<KxDbObjectId> ids{KxDbObjectId()};
    EXPECT_EQ(kxedGetDgnDataIds(d.db.get(), ids), Kxen::eOk);
    EXPECT_TRUE(ids.empty());
    KxDbObjectId a = d.dictionaryEntry(KXDB_DGN_LINESTYLE_DICTIONARY, L"A", new KxDbXrecord);
    KxDbObjectId b = d.dictionaryEntry(KXDB_DGN_LINESTYLE_DICTIONARY, L"B", new KxDbXrecord);
    {
        KxDbObjectPointer<KxDbObject> obj(b, KxDb::kForWrite);
        obj->erase();
    }
    // B is erased and drops out, although its dictionary was the one it was added to.
    EXPECT_EQ(kxedGetDgnDataIds(d.db.get(), ids), Kxen::eOk);
    EXPECT_EQ(ids, std::set<KxDbObjectId>{a});
    EXPECT_EQ(kxedGetDgnDataIds(nullptr, ids), Kxen::eNoDatabase);
}

// The function owns what the pointer holds: it frees the old buffer and stores a fresh copy. The
// pointer must therefore be null or come from an earlier call.
TEST(HardPurgeServices, UpdStringCopiesAndFrees) {
    wchar_t* text = nullptr;
    EXPECT_EQ(kxutUpdString(L"first", &text), Kxen::eOk);
    EXPECT_STREQ(text, L"first");
    EXPECT_EQ(kxutUpdString(L"second", &text), Kxen::eOk);  // the old copy is freed (ASan tells)
    EXPECT_STREQ(text, L"second");
    // A null source frees the copy and resets the pointer, which also leaves this test with
    // nothing to release.
    EXPECT_EQ(kxutUpdString(nullptr, &text), Kxen::eOk);
    EXPECT_EQ(text, nullptr);
    EXPECT_NE(kxutUpdString(L"x", nullptr), Kxen::eOk);
    kxutDelBuffer(nullptr);
}
}  // namespace
