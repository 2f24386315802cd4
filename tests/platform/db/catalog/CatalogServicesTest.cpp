/*
 * Checks the catalogue's query functions against small drawings built in memory: reserved names,
 * object sizes, proxies, associative actions, run-time properties, visual styles, layers and
 * system objects. Entities go in through appendToModel, the tests keep their ids, and objects are
 * reopened by id when a query needs one. Where an object is changed, its smart pointer sits in
 * inner braces or a lambda, so that it is closed before the next query looks at the drawing.
 * Several tests end by checking that no object was left open.
 */
#include <gtest/gtest.h>

#include <memory>

#include "KxTestDrawing.h"
#include "KxTestSupport.h"
#include "db/KxDbCurves.h"
#include "db/KxDbDatabase.h"
#include "db/KxDbDictionary.h"
#include "db/KxDbProxy.h"
#include "db/KxDbSymbolTable.h"
#include "db/catalog/KxDbCatalogServices.h"
#include "db/catalog/KxDbHardPurgeClasses.h"
#include "db/catalog/KxRxMemberQuery.h"
#include "db/catalog/KxSymUtilIterator.h"
#include "db/catalog/KxVSUtil.h"

namespace {

KxDbObjectId appendToModel(KxDbDatabase& db, KxDbEntity* entity) {
    return kxtest::DrawingBuilder(&db).append(entity);
}

}  // namespace

TEST(CatalogServices, ReservedStrings) {
    struct Case {
        int kind;
        const wchar_t* english;
    } cases[] = {{0, L"ByLayer"},  {1, L"ByBlock"}, {2, L"None"},      {3, L"Continuous"},
                 {4, L"Standard"}, {5, L"Normal"},  {6, L"DefPoints"}, {11, L"Global"}};
    // False asks for the fixed English text. With true the text is not pinned down, so it only has
    // to be non-empty. Both forms must be recognised for their kind, and the upper-case spelling
    // shows that case does not count.
    for (const auto& c : cases) {
        EXPECT_EQ(kxdbGetReservedString(c.kind, false), c.english);
        EXPECT_FALSE(kxdbGetReservedString(c.kind, true).empty()) << "kind " << c.kind;
        EXPECT_TRUE(kxdbIsReservedString(kxutToUpper(c.english).c_str(), c.kind));
        EXPECT_TRUE(kxdbIsReservedString(kxdbGetReservedString(c.kind, true).c_str(), c.kind));
    }
    // Kinds without a string, here 7 and -1, give an empty one. A name is matched only against the
    // kind asked for: ByLayer is kind 0, so asking with 1 says no.
    EXPECT_EQ(kxdbGetReservedString(7, false), L"");
    EXPECT_EQ(kxdbGetReservedString(-1, true), L"");
    EXPECT_FALSE(kxdbIsReservedString(L"ByLayer", 1));
    EXPECT_FALSE(kxdbIsReservedString(nullptr, 0));
}

TEST(CatalogServices, SymbolUtilityNamePredicates) {
    const auto* s = KxDbSymbolUtilities::servicesPtr106();
    ASSERT_NE(s, nullptr);
    // The predicates ignore case but compare the whole name, so Continuous2 and 00 are refused
    // although they begin like a match. A null name is simply no match.
    EXPECT_TRUE(s->isLinetypeByBlockName(L"BYBLOCK"));
    EXPECT_TRUE(s->isLinetypeByLayerName(L"bylayer"));
    EXPECT_TRUE(s->isLinetypeContinuousName(L"Continuous"));
    EXPECT_FALSE(s->isLinetypeContinuousName(L"Continuous2"));
    EXPECT_TRUE(s->isLayerZeroName(L"0"));
    EXPECT_FALSE(s->isLayerZeroName(L"00"));
    EXPECT_TRUE(s->isLayerDefpointsName(L"defpoints"));
    EXPECT_FALSE(s->isLayerDefpointsName(nullptr));

    KxDbDatabase db;
    EXPECT_EQ(s->blockModelSpaceId(&db), db.modelSpaceId());
    EXPECT_EQ(s->blockPaperSpaceId(&db), db.paperSpaceId());
    // Without this the model-space comparison would also pass with a null id on both sides.
    EXPECT_FALSE(s->blockModelSpaceId(&db).isNull());
    EXPECT_TRUE(s->blockModelSpaceId(nullptr).isNull());
}

TEST(CatalogServices, ObjectSizesAndProxies) {
    KxDbDatabase db;
    const KxDbObjectId line = appendToModel(db, new KxDbLine);
    EXPECT_GT(kxdbGetObjectSize(line), 0u);
    EXPECT_EQ(kxdbGetObjectSize(KxDbObjectId()), 0u);

    auto* p1 = new KxDbProxyEntity;
    p1->setOriginalClass(L"Gadget", L"GADGET");
    const KxDbObjectId proxy = appendToModel(db, p1);
    auto* p2 = new KxDbProxyEntity;
    const KxDbObjectId erased = appendToModel(db, p2);
    {
        // The brace closes the object again before the proxies are listed.
        KxDbObjectPointer<KxDbProxyEntity> e(erased, KxDb::kForWrite);
        ASSERT_TRUE(e);
        e->erase();
    }
    // Filled beforehand with the line, which is no proxy: a query that only appended would leave
    // two ids here instead of one.
    KxDbObjectIdArray ids;
    ids.append(line);
    EXPECT_EQ(kxdbGetProxyEntities(&db, ids), Kxen::eOk);
    ASSERT_EQ(ids.length(), 1) << "live proxies only, the list replaced";
    EXPECT_EQ(ids[0], proxy);
    EXPECT_EQ(kxdbGetProxyEntities(nullptr, ids), Kxen::eNoDatabase);
    KX_EXPECT_NO_OPEN_OBJECTS(&db);
}

TEST(CatalogServices, ActionsDependentOnAnObject) {
    KxDbDatabase db;
    const KxDbObjectId target = appendToModel(db, new KxDbLine), other = appendToModel(db, new KxDbLine);
    const KxDbObjectId body = db.addKxDbObject(new KxDbAssocArrayActionBody);
    auto* action = new KxDbAssocAction;
    const KxDbObjectId actionId = db.addKxDbObject(action);
    {
        KxDbObjectPointer<KxDbAssocAction> a(actionId, KxDb::kForWrite);
        ASSERT_TRUE(a);
        // The action gets two links: its body, read back through actionBody, and the line it
        // depends on, which is the link the query follows from the other end.
        a->setActionBody(body);
        a->addDependentOnObject(target);
    }
    KxDbObjectIdArray actions;
    {
        KxDbObjectPointer<KxDbObject> t(target, KxDb::kForRead);
        ASSERT_EQ(KxDbAssocAction::getActionsDependentOnObject(t.object(), false, true, actions), Kxen::eOk);
    }
    ASSERT_EQ(actions.length(), 1);
    EXPECT_EQ(actions[0], actionId);
    EXPECT_EQ(KxDbAssocAction::actionBody(actionId), body);
    // The id of something that is no action, here a line, gives a null body id.
    EXPECT_TRUE(KxDbAssocAction::actionBody(other).isNull());
    // An object without actions is a success with an empty list, while a null object is an error.
    KxDbObjectIdArray none;
    {
        KxDbObjectPointer<KxDbObject> o(other, KxDb::kForRead);
        ASSERT_EQ(KxDbAssocAction::getActionsDependentOnObject(o.object(), true, true, none), Kxen::eOk);
    }
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(KxDbAssocAction::getActionsDependentOnObject(nullptr, true, true, none), Kxen::eInvalidInput);
    EXPECT_NE(kxrxFindKxRxClass(L"KxDbShPrimitive"), nullptr);
    EXPECT_NE(kxrxFindKxRxClass(L"KxDbObjectHardPurgePE"), nullptr);
    KX_EXPECT_NO_OPEN_OBJECTS(&db);
}

// The actions are found through a list the database keeps between questions: an action added,
// changed or erased after a question must show in the next answer.
TEST(CatalogServices, ActionsDependentOnAnObjectFollowChanges) {
    KxDbDatabase db;
    const KxDbObjectId target = appendToModel(db, new KxDbLine);
    // Copies the answer into a vector so that whole lists, order included, can be compared. The
    // object is open for read only inside the call.
    auto actionsOf = [&](KxDbObjectId id) {
        KxDbObjectIdArray actions;
        KxDbObjectPointer<KxDbObject> t(id, KxDb::kForRead);
        EXPECT_EQ(KxDbAssocAction::getActionsDependentOnObject(t.object(), false, true, actions), Kxen::eOk);
        return std::vector<KxDbObjectId>(actions.begin(), actions.end());
    };
    auto addAction = [&](std::vector<KxDbObjectId> dependsOn) {
        const KxDbObjectId id = db.addKxDbObject(new KxDbAssocAction);
        // The pointer closes the action when the lambda returns, so the dependencies are in place
        // before the next question.
        KxDbObjectPointer<KxDbAssocAction> a(id, KxDb::kForWrite);
        for (KxDbObjectId d : dependsOn) a->addDependentOnObject(d);
        return id;
    };
    // Asked before there is any action, so an answer merely repeated from this question would be
    // empty and show in the next check.
    EXPECT_TRUE(actionsOf(target).empty());
    const KxDbObjectId first = addAction({target, target});
    EXPECT_EQ(actionsOf(target), std::vector<KxDbObjectId>{first}) << "listed once, however often it depends";
    const KxDbObjectId second = addAction({target});
    EXPECT_EQ(actionsOf(target), (std::vector<KxDbObjectId>{first, second}));
    {
        KxDbObjectPointer<KxDbAssocAction> a(first, KxDb::kForWrite);
        a->erase();
    }
    EXPECT_EQ(actionsOf(target), std::vector<KxDbObjectId>{second});
    KX_EXPECT_NO_OPEN_OBJECTS(&db);
}

TEST(CatalogServices, LocalizedNameProperty) {
    KxDbDatabase db;
    const KxDbObjectId line = appendToModel(db, new KxDbLine);
    KxDbObjectPointer<KxDbObject> obj(line, KxDb::kForRead);
    ASSERT_TRUE(obj);
    // The property is looked up by name, read into a generic value and compared with what
    // kxdbLocalizedClassName gives directly, so the two routes must agree.
    const KxRxMember* member = KxRxMemberQueryEngine::theEngine()->find(
        obj.object(), L"LocalizedName", KxRxMemberQueryEngine::defaultContext());
    const KxRxProperty* property = KxRxProperty::cast(member);
    ASSERT_NE(property, nullptr);
    KxRxValue value;
    ASSERT_EQ(property->getValue(obj.object(), value), Kxen::eOk);
    EXPECT_EQ(value.toString(), kxdbLocalizedClassName(KxDbLine::desc()));
    EXPECT_FALSE(value.toString().empty());
    EXPECT_EQ(KxRxMemberQueryEngine::theEngine()->find(obj.object(), L"NoSuchProperty"), nullptr);
    obj.close();

    EXPECT_EQ(kxdbLocalizedClassName(KxDbObject::desc()), L"") << "an abstract kind has no display name";
    // Room for three characters and the terminator: abcdef is cut to abc, while the result is the
    // full length 6, from which a caller can tell that the text was cut.
    wchar_t small[4];
    EXPECT_EQ(KxRxValue(KxString(L"abcdef")).toString(small, 4), 6);
    EXPECT_STREQ(small, L"abc");
    EXPECT_EQ(KxRxValue(int64_t(42)).toString(), L"42");
    EXPECT_TRUE(KxRxValue().toString().empty());
}

TEST(CatalogServices, VisualStylesAndLayerIterator) {
    KxDbDatabase db;
    KxDbObjectIdArray styles;
    ASSERT_EQ(KxVSUtil::getVSList(styles, &db), Kxen::eOk);
    for (const KxDbObjectId& id : styles) {
        KxString name;
        ASSERT_EQ(KxVSUtil::getVSNameById(name, id, true), Kxen::eOk);
        EXPECT_FALSE(name.empty());
        const Kxen::ErrorStatus def = KxVSUtil::isKxenDefault(id);
        // Either answer will do, as the question is only whether the query works for each listed
        // style; another status is a failure.
        EXPECT_TRUE(def == Kxen::eOk || def == Kxen::eIsInUse);
    }
    EXPECT_EQ(KxVSUtil::getVSList(styles, nullptr), Kxen::eNoDatabase);

    int layers = 0;
    bool sawZero = false;
    // A new drawing already has layer 0, so the walk must meet it and count at least 1 without a
    // layer being added here.
    for (SymUtil::Iterator it(&db, KxDbNameTable::Layer); !it.done(); it.step()) {
        ++layers;
        sawZero = sawZero || it.objectId() == db.layerZero();
    }
    EXPECT_GE(layers, 1);
    EXPECT_TRUE(sawZero);
    // A constructor cannot return a status, so a null database is reported through status().
    EXPECT_EQ(SymUtil::Iterator(nullptr, KxDbNameTable::Layer).status(), Kxen::eNoDatabase);
    KX_EXPECT_NO_OPEN_OBJECTS(&db);
}

TEST(CatalogServices, SystemObjects) {
    KxDbDatabase db;
    KxDbObjectId userLayer, standardStyle;
    {
        KxDbObjectPointer<KxDbLayerTable> layers(db.layerTableId(), KxDb::kForWrite);
        ASSERT_TRUE(layers);
        auto* layer = new KxDbLayerTableRecord;
        layer->setName(L"USER");
        ASSERT_EQ(layers->add(userLayer, layer), Kxen::eOk);
        // The new record is closed by hand after add, while the table is closed by its pointer.
        layer->close();
    }
    {
        KxDbObjectPointer<KxDbTextStyleTable> styles(db.textStyleTableId(), KxDb::kForRead);
        ASSERT_TRUE(styles);
        standardStyle = styles->getAt(L"Standard");
    }
    const KxDbObjectId line = appendToModel(db, new KxDbLine);
    // The user layer is of the same class as layer 0 and yet no system object, so the answer must
    // depend on the object and not on its kind alone. A null id is answered with no.
    struct Case {
        const char* what;
        KxDbObjectId id;
        bool system;
    } cases[] = {
        {"layer 0", db.layerZero(), true},
        {"layer table", db.layerTableId(), true},
        {"named-objects dictionary", db.namedObjectsDictionaryId(), true},
        {"group dictionary", db.groupDictionaryId(), true},
        {"model space", db.modelSpaceId(), true},
        {"ByLayer linetype", db.byLayerLinetype(), true},
        {"Continuous linetype", db.continuousLinetype(), true},
        {"Standard text style", standardStyle, true},
        {"a user layer", userLayer, false},
        {"a line", line, false},
        {"null", KxDbObjectId(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(kxdbIsSystemObject(c.id), c.system) << c.what;
    KX_EXPECT_NO_OPEN_OBJECTS(&db);
}
