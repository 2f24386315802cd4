/*
 * Checks the ground the entity calls stand on: which kind of value a group code carries, how
 * result buffer lists are built and released, the host services with their working database and
 * preferences, and the conversion between object ids and names. The tests need no fixture. The
 * host services are one object shared by the whole process, so the test that changes the working
 * database puts the earlier one back.
 */
#include <gtest/gtest.h>

#include <cwchar>

#include "db/KxDbDatabase.h"
#include "db/KxDbEntityData.h"
#include "db/KxDbHostApplicationServices.h"

TEST(ResBuf, ValueKindFollowsTheCodeRanges) {
    using K = KxResBufValueKind;
    // Samples of the ranges, with close neighbours that differ: 10 holds a whole point while 20
    // alone is a real, and 1005 is handle text while 330 is an entity name.
    const std::pair<int, K> cases[] = {
        {-1, K::Name},      {-2, K::Name},       {-3, K::None},     {0, K::String},    {8, K::String},
        {10, K::Point},     {20, K::Real},       {38, K::Real},     {40, K::Real},     {50, K::Real},
        {62, K::Short},     {66, K::Short},      {90, K::Long},     {100, K::String},  {105, K::String},
        {110, K::Point},    {160, K::Long64},    {210, K::Point},   {290, K::Short},   {310, K::Binary},
        {330, K::Name},     {340, K::Name},      {360, K::Name},    {370, K::Short},   {390, K::Name},
        {420, K::Long},     {440, K::Long},      {1000, K::String}, {1001, K::String}, {1004, K::Binary},
        {1005, K::String},  {1010, K::Point},    {1040, K::Real},   {1070, K::Short},  {1071, K::Long},
        {RTSTR, K::String}, {RTSHORT, K::Short}, {RTLONG, K::Long}, {RTREAL, K::Real}, {RT3DPOINT, K::Point},
        {RTENAME, K::Name}, {RTNONE, K::None},   {RTLB, K::None},
    };
    for (auto [code, kind] : cases) EXPECT_EQ(kxutResBufValueKind(code), kind) << "code " << code;
}

TEST(ResBuf, ListsAreBuiltAndReleasedWithTheirTexts) {
    kx_name n = {7, 9};
    KxResBuf* list = kxutBuildList({KxResBufItem::str(0, L"LINE"), KxResBufItem::point(10, 1, 2, 3),
                                    KxResBufItem::integer(62, 5), KxResBufItem::real(40, 2.5),
                                    KxResBufItem::ename(-1, n), KxResBufItem::str(1000, L"x")});
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->resval.rstring, L"LINE");
    const KxResBuf* p = kxutFindRb(list, 10);
    ASSERT_NE(p, nullptr);
    EXPECT_DOUBLE_EQ(p->resval.rpoint[2], 3.0);
    EXPECT_EQ(kxutFindRb(list, 62)->resval.rint, 5);
    EXPECT_EQ(kxutFindRb(list, -1)->resval.rlname[1], 9);
    EXPECT_EQ(kxutFindRb(list, 330), nullptr);

    // Text only goes into string buffers: a number buffer keeps its number.
    KxResBuf* num = kxutNewRb(RTSHORT);
    num->resval.rint = 4;
    kxutRbSetString(num, L"ignored");
    EXPECT_EQ(num->resval.rint, 4);
    num->rbnext = kxutNewStringRb(RTSTR, L"tail");
    // The buffer owns a copy of its text, so setting a new one must free the one before.
    kxutRbSetString(num->rbnext, L"replaced");  // the old copy is freed (leak sanitizer)
    EXPECT_STREQ(num->rbnext->resval.rstring, L"replaced");
    KxResBuf* bin = kxutNewRb(310);
    kxutRbSetBinary(bin, "\x01\x02", 2);
    // Linked behind the other two, so that a single release of num has to free a number, a text
    // and a binary buffer.
    num->rbnext->rbnext = bin;

    EXPECT_EQ(kxutRelRb(list), RTNORM);
    EXPECT_EQ(kxutRelRb(num), RTNORM);
    EXPECT_EQ(kxutRelRb(nullptr), RTNORM);
}

TEST(HostApplicationServices, WorkingDatabaseAndPreferences) {
    KxDbHostApplicationServices* services = kxdbHostApplicationServices();
    ASSERT_EQ(services, kxdbHostApplicationServices());
    // Kept so that it can be restored at the end, whether or not it is null.
    KxDbDatabase* before = services->workingDatabase();
    {
        KxDbDatabase db(false);
        services->setWorkingDatabase(&db);
        EXPECT_EQ(services->workingDatabase(), &db);
    }
    EXPECT_EQ(services->workingDatabase(), nullptr) << "a destroyed database is no longer the working one";
    services->setWorkingDatabase(before);

    auto* prefs = static_cast<KxDbHostPreferences*>(services->kxenInternalGetvar(L"prefs"));
    ASSERT_NE(prefs, nullptr);
    // The wide and the narrow spelling lead to the same preferences object.
    EXPECT_EQ(prefs, services->kxenInternalGetvar("prefs"));
    EXPECT_EQ(prefs->listingLimit, 0) << "0 stands for the default of 1000";
    EXPECT_EQ(services->kxenInternalGetvar(L"nosuch"), nullptr);
    // The cast picks the wide-character overload; a bare nullptr would be ambiguous.
    EXPECT_EQ(services->kxenInternalGetvar(static_cast<const wchar_t*>(nullptr)), nullptr);
}

TEST(EntityNames, NamesRoundTripAndStaleNamesNameNothing) {
    kx_name name;
    KxDbObjectId id;
    kxdbNameClear(name);
    EXPECT_TRUE(kxdbNameNil(name));
    EXPECT_EQ(kxdbGetObjectId(id, name), Kxen::eNullObjectId);
    EXPECT_EQ(kxdbGetAdsName(name, KxDbObjectId()), Kxen::eNullObjectId);
    {
        KxDbDatabase db(false);
        KxDbObjectId obj = db.addKxDbObject(new KxDbObject);
        ASSERT_EQ(kxdbGetAdsName(name, obj), Kxen::eOk);
        EXPECT_FALSE(kxdbNameNil(name));
        ASSERT_EQ(kxdbGetObjectId(id, name), Kxen::eOk);
        EXPECT_EQ(id, obj);
        kx_name copy;
        kxdbNameSet(name, copy);
        EXPECT_TRUE(kxdbNameEqual(copy, name));
        // Keeps the database part of a valid name and changes only the handle, so the failure
        // comes from the missing object.
        kx_name unknownHandle = {name[0] + 1000, name[1]};
        EXPECT_EQ(kxdbGetObjectId(id, unknownHandle), Kxen::eInvalidInput);
    }
    // A name is only two numbers and can outlive its database, so the conversion must notice this
    // and not follow it.
    EXPECT_EQ(kxdbGetObjectId(id, name), Kxen::eInvalidInput) << "the database is gone";
    kx_name forged = {1, 0x1234};
    EXPECT_EQ(kxdbGetObjectId(id, forged), Kxen::eInvalidInput);
    // An earlier conversion had set id to a real object; failed conversions leave it null, not
    // stale.
    EXPECT_TRUE(id.isNull());
}
