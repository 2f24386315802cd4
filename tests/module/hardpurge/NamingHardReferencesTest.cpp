/*
 * Checks which objects are reported as hard referrers of a given object, and the small queries
 * that go with that: system objects, owner entities, layout placement and totals. Most tests build
 * a drawing, take a fresh relation graph through hardReferrers() and compare the list with
 * sortedIds(). The reported list is not the raw graph: some referrers are replaced by the object a
 * user would recognise, and others are left out. Tests that change variables or class extensions
 * touch state outside their drawing, so they limit the change to a scope or undo it by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "../catalog/CatalogDrawing.h"
#include "KxTestSupport.h"
#include "KxTestVariables.h"
#include "db/KxDb2dPolyline.h"
#include "db/KxDbCurves.h"
#include "db/KxDbGroup.h"
#include "db/KxDbRelationGraph.h"
#include "db/catalog/KxDbHardPurgeClasses.h"
#include "dependents/KxObjectDependency.h"
#include "hardpurge/KxPurgeHardDbUtil.h"
#include "rx/KxRxVariablesDictionary.h"

using catalogtest::Drawing;
using U = KxPurgeHardDbUtil;

namespace {

// The graph is built anew on each call, so the result reflects the drawing and the variables as
// they are at that moment. The EXPECT lets the function go on to return a list even when the graph
// fails, and the comparison in the test then reports it too.
KxDbObjectIdArray hardReferrers(KxDbDatabase* db, KxDbObjectId id) {
    KxDbObjectRelationGraph graph;
    EXPECT_EQ(kxdbGetObjectRelationGraph(db, graph), Kxen::eOk);
    KxDbObjectIdArray referrers;
    U::getObjectsHardReferTo(&graph, id, referrers);
    return referrers;
}

// Sorts by id because the comparisons with the reported lists depend on order; the tests can then
// name the ids in any order.
KxDbObjectIdArray sortedIds(std::initializer_list<KxDbObjectId> ids) {
    KxDbObjectIdArray out;
    for (KxDbObjectId id : ids) out.append(id);
    std::sort(out.begin(), out.end());
    return out;
}

KxDbObjectId addLine(Drawing& d, KxDbObjectId layer, KxDbObjectId block = KxDbObjectId()) {
    return d.line(0, 0, 1, 0, layer, block);
}

using VarGuard = kxtest::ScopedInt16Variable;

}  // namespace

// The list starts with one entry, so a call that cleared it would be told apart from one that left
// it alone.
TEST(HardReferences, NullGraphLeavesTheListAlone) {
    KxDbObjectIdArray referrers;
    referrers.append(KxDbObjectId());
    U::getObjectsHardReferTo(nullptr, KxDbObjectId(), referrers);
    EXPECT_EQ(referrers.length(), 1);
}

TEST(HardReferences, GroupYieldsItsMembersSortedAndUnique) {
    Drawing d;
    KxDbDatabase* db = d.db();
    const KxDbObjectId layer = db->layerZero();
    const KxDbObjectId a = addLine(d, layer), b = addLine(d, layer), c = addLine(d, layer);
    KxDbObjectId groupId;
    {
        KxDbObjectPointer<KxDbDictionary> dict(db->groupDictionaryId(), KxDb::kForWrite);
        ASSERT_TRUE(dict);
        ASSERT_EQ(dict->setAt(L"G", new KxDbGroup, groupId), Kxen::eOk);
    }
    // The members go in as c, a, b, a: out of order and with a twice, so both the sorting and the
    // removal of duplicates have something to do.
    d.modify<KxDbGroup>(groupId, [&](KxDbGroup* g) {
        g->append(c);
        g->append(a);
        g->append(b);
        g->append(a);
    });
    EXPECT_EQ(hardReferrers(db, groupId), sortedIds({a, b, c}));
    KX_EXPECT_NO_OPEN_OBJECTS(db);
}

// The graph's direct referrer of the block is the data object, three levels below the block
// reference. The result must name the reference instead, found by climbing back through both
// dictionaries.
TEST(HardReferences, RepresentationDataStandsForItsBlockReference) {
    Drawing d;
    KxDbDatabase* db = d.db();
    const KxDbObjectId shown = d.addBlock(L"SHOWN"), representation = d.addBlock(L"*U1", true);
    const KxDbObjectId ref = d.insert(shown);
    // reference -> extension dictionary -> representation dictionary -> data naming the block
    KxDbObjectId xdict, repDict, data;
    // A failed ASSERT inside a lambda leaves only the lambda, so the steps after it would go on
    // with a null id.
    d.modify<KxDbBlockReference>(ref, [&](KxDbBlockReference* r) {
        ASSERT_EQ(r->createExtensionDictionary(), Kxen::eOk);
        xdict = r->extensionDictionary();
    });
    d.modify<KxDbDictionary>(xdict, [&](KxDbDictionary* x) {
        ASSERT_EQ(x->setAt(L"KxDbBlockRepresentation", new KxDbDictionary, repDict), Kxen::eOk);
    });
    d.modify<KxDbDictionary>(repDict, [&](KxDbDictionary* inner) {
        ASSERT_EQ(inner->setAt(L"Data", new KxDbBlockRepresentationData, data), Kxen::eOk);
    });
    d.modify<KxDbBlockRepresentationData>(
        data, [&](KxDbBlockRepresentationData* rep) { rep->setBlockId(representation); });
    const KxDbObjectIdArray referrers = hardReferrers(db, representation);
    EXPECT_EQ(referrers, sortedIds({ref}));
    EXPECT_FALSE(referrers.contains(data)) << "the representation data itself is never listed";
    KX_EXPECT_NO_OPEN_OBJECTS(db);
}

// Only the two vertices and the sequence end are put on the layer, not the polyline itself. All
// three must fold into the one polyline id, listed once.
TEST(HardReferences, VerticesHiddenSequenceEndBecomesItsPolyline) {
    Drawing d;
    KxDbDatabase* db = d.db();
    const KxDbObjectId walls = d.addLayer(L"WALLS");
    auto* pline = new KxDb2dPolyline;
    pline->appendVertex(new KxDb2dVertex(KxGePoint3d(0, 0, 0)));
    pline->appendVertex(new KxDb2dVertex(KxGePoint3d(1, 0, 0)));
    const KxDbObjectId plineId = d.append(pline);
    KxDbObjectIdArray parts;
    {
        // The ids are collected first and the polyline is closed at the end of this block, before
        // its parts are opened for change.
        KxDbObjectPointer<KxDb2dPolyline> p(plineId, KxDb::kForRead);
        ASSERT_TRUE(p);
        for (KxDbObjectId v : p->vertexIds()) parts.append(v);
        parts.append(p->sequenceEndId());
    }
    for (KxDbObjectId part : parts) d.modify<KxDbEntity>(part, [&](KxDbEntity* e) { e->setLayer(walls); });
    EXPECT_EQ(hardReferrers(db, walls), sortedIds({plineId}));
    KX_EXPECT_NO_OPEN_OBJECTS(db);
}

TEST(HardReferences, PlotStyleNameDictionaryIsNeverListed) {
    Drawing d;
    KxDbDatabase* db = d.db();
    KxDbObjectId normal;
    {
        KxDbObjectPointer<KxDbDictionaryWithDefault> dict(db->plotStyleNameDictionaryId(), KxDb::kForRead);
        ASSERT_TRUE(dict);
        // The default entry is a good probe because the dictionary itself refers to it, so the
        // dictionary would show up if it were not filtered out.
        normal = dict->defaultId();
    }
    ASSERT_FALSE(normal.isNull());
    EXPECT_FALSE(hardReferrers(db, normal).contains(db->plotStyleNameDictionaryId()));
}

// One line on the layer lies inside an anonymous block that has a reference, the other directly in
// model space. The first is listed only while the variable is 1.
TEST(HardReferences, ObjectsInsideOwnedAnonymousBlocksFollowTheSwitch) {
    Drawing d;
    KxDbDatabase* db = d.db();
    const KxDbObjectId layer = d.addLayer(L"INNER");
    const KxDbObjectId anon = d.addBlock(L"*U7", true);
    const KxDbObjectId inside = addLine(d, layer, anon);
    d.insert(anon);
    const KxDbObjectId outside = addLine(d, layer);
    {
        VarGuard off(L"*PURGEANONBLOCKS", 0);
        EXPECT_FALSE(U::needToShowAnonymousBlock());
        EXPECT_EQ(hardReferrers(db, layer), sortedIds({outside}));
    }
    {
        // The value 2 counts as off, so the switch tests for 1 and not for any non-zero value.
        VarGuard other(L"*PURGEANONBLOCKS", 2);
        EXPECT_FALSE(U::needToShowAnonymousBlock());
    }
    {
        VarGuard on(L"*PURGEANONBLOCKS", 1);
        EXPECT_TRUE(U::needToShowAnonymousBlock());
        EXPECT_EQ(hardReferrers(db, layer), sortedIds({inside, outside}));
    }
    KX_EXPECT_NO_OPEN_OBJECTS(db);
}

TEST(HardReferences, SystemObjectsAndTheShowSwitch) {
    Drawing d;
    KxDbDatabase* db = d.db();
    // The name is in lower case on purpose: the layer must still be recognised as a system one.
    const KxDbObjectId defpoints = d.addLayer(L"defpoints"), user = d.addLayer(L"USER");
    EXPECT_TRUE(U::isSystemObject(db->layerZero()));
    EXPECT_TRUE(U::isSystemObject(defpoints));
    EXPECT_FALSE(U::isSystemObject(user));
    EXPECT_TRUE(U::isSystemObject(db->modelSpaceId())) << "the host's extension answers for other objects";
    EXPECT_NE(U::getHardPurgePE(user), nullptr);
    EXPECT_EQ(U::getHardPurgePE(KxDbObjectId()), nullptr);

    // Without an extension only the layer names make a system object.
    KxRxObject* pe = KxDbObject::desc()->delX(KxDbObjectHardPurgePE::desc());
    EXPECT_EQ(U::getHardPurgePE(user), nullptr);
    EXPECT_FALSE(U::isSystemObject(db->modelSpaceId()));
    EXPECT_TRUE(U::isSystemObject(db->layerZero()));
    KxDbObject::desc()->addX(KxDbObjectHardPurgePE::desc(), pe);

    {
        // Starting from 0 makes the switch to true a real change. The fallback of -1 in the read
        // below keeps a missing variable from passing as a set one.
        VarGuard keep(L"*PURGESYSTEM", 0);
        U::setToShowSystemObjects(true);
        EXPECT_TRUE(U::needToShowSystemObjects());
        EXPECT_EQ(KxRxVariablesDictionary::getInt16(L"*PURGESYSTEM", -1), 1);
        U::setToShowSystemObjects(false);
        EXPECT_FALSE(U::needToShowSystemObjects());
    }
    KX_EXPECT_NO_OPEN_OBJECTS(db);
}

// A vertex has its polyline as owner entity, while a line placed directly in model space has none.
// An erased line gives a null owner and counts as outside any layout, although it was put in model
// space.
TEST(HardReferences, OwnerEntityAndLayoutPlacement) {
    Drawing d;
    KxDbDatabase* db = d.db();
    auto* pline = new KxDb2dPolyline;
    pline->appendVertex(new KxDb2dVertex(KxGePoint3d(0, 0, 0)));
    const KxDbObjectId plineId = d.append(pline);
    KxDbObjectId vertex;
    {
        KxDbObjectPointer<KxDb2dPolyline> p(plineId, KxDb::kForRead);
        ASSERT_TRUE(p);
        vertex = p->vertexIds().front();
    }
    const KxDbObjectId block = d.addBlock(L"B");
    const KxDbObjectId inBlock = addLine(d, db->layerZero(), block);
    const KxDbObjectId inModel = addLine(d, db->layerZero());
    const KxDbObjectId erased = addLine(d, db->layerZero());
    d.modify<KxDbEntity>(erased, [](KxDbEntity* e) { e->erase(); });

    EXPECT_EQ(U::getOwnerEntityId(vertex), plineId);
    EXPECT_EQ(U::getOwnerEntityId(inModel), KxDbObjectId());
    EXPECT_EQ(U::getOwnerEntityId(erased), KxDbObjectId());
    EXPECT_TRUE(U::isEntityInLayout(inModel));
    EXPECT_FALSE(U::isEntityInLayout(inBlock));
    EXPECT_FALSE(U::isEntityInLayout(erased));
    EXPECT_FALSE(U::isEntityInLayout(block)) << "not an entity";
    KX_EXPECT_NO_OPEN_OBJECTS(db);
}

// Usage counts add up over both groups, 3 + 1 + 2 = 6, while the properties are counted per entry,
// 1 + 2 = 3. An empty list gives 0 for both.
TEST(HardReferences, Totals) {
    std::vector<KxObjectDependencyGroup> groups(2);
    EXPECT_EQ(U::sumUsageCount({}), 0);
    EXPECT_EQ(U::propertiesCount({}), 0);
    groups[0].addDependencyInfo(KxObjectDependencyInfo(KxDbObjectIdArray(), L"a", L"", L"", 3));
    groups[1].addDependencyInfo(KxObjectDependencyInfo(KxDbObjectIdArray(), L"b", L"", L"", 1));
    groups[1].addDependencyInfo(KxObjectDependencyInfo(KxDbObjectIdArray(), L"c", L"", L"", 2));
    EXPECT_EQ(U::sumUsageCount(groups), 6);
    EXPECT_EQ(U::propertiesCount(groups), 3);
}
