// The hard purge handler: redirected and cleared references, dependents erased with their target,
// objects that stay, the order of the ids and the nested purge.
#include <gtest/gtest.h>

#include "../purge/PurgeTestDrawing.h"
#include "db/KxDbGroup.h"
#include "db/KxDbRelationGraph.h"
#include "db/KxDbStyles.h"
#include "db/KxDbSymbolTable.h"
#include "db/hardpurge/KxObjectHardPurgeHandler.h"

namespace {
using kxtest::PurgeDrawing;

KxDbObjectIdArray idsOf(std::initializer_list<KxDbObjectId> ids) {
    KxDbObjectIdArray a;
    for (KxDbObjectId id : ids) a.append(id);
    return a;
}

// Walks from the object up through its owners: one erased or unopenable object on the way makes it
// dead, so a line in an erased block is not live although its own erased flag is unset. Reaching a
// null owner means the chain was intact, which also makes a null id count as live. The limit of 64
// levels ends the walk should owners form a loop.
bool isLive(KxDbObjectId id) {
    for (int depth = 0; !id.isNull() && depth < 64; ++depth) {
        if (id.isErased() || !id.isValid()) return false;
        KxDbObjectPointer<KxDbObject> o(id, KxDb::kForRead, true);
        if (!o) return false;
        id = o->ownerId();
    }
    return true;
}

// Every reference of a live object (and of the header) to an erased object, except a container's
// hold on its own erased member, which readers and the writer skip.
std::vector<std::pair<KxDbObjectId, KxDbObjectId>> danglingReferences(KxDbDatabase* db) {
    // Pairs of referrer and dead target; a null first id stands for the drawing header.
    std::vector<std::pair<KxDbObjectId, KxDbObjectId>> out;
    KxDbReferenceList refs;
    db->getHeaderReferences(refs);
    for (const auto& r : refs)
        if (!r.id.isNull() && !isLive(r.id)) out.push_back({KxDbObjectId(), r.id});
    db->forEachId([&](KxDbObjectId id) {
        if (!isLive(id)) return;
        KxDbObjectPointer<KxDbObject> obj(id, KxDb::kForRead);
        if (!obj) return;
        // The list filled for the header is reused for each object, so it is emptied first;
        // otherwise earlier references would be blamed on this object.
        refs.clear();
        obj->getReferences(refs);
        for (const auto& r : refs) {
            // Soft pointers of objects are allowed to dangle, but the header loop above makes no
            // such exception.
            if (r.id.isNull() || isLive(r.id) || r.type == kSoftPointerRef) continue;
            KxDbObjectPointer<KxDbObject> target(r.id, KxDb::kForRead, true);
            // The target is dead here. When this object is its owner, the reference is the
            // container's entry for its own member and does not count.
            if (target && target->ownerId() == id) continue;
            out.push_back({id, r.id});
        }
    });
    return out;
}

// Reads one id through a member function pointer and closes the object again on return. A null id
// comes back both when the property is null and when the object does not open as a T.
template <typename T>
KxDbObjectId read(KxDbObjectId id, KxDbObjectId (T::*get)() const) {
    KxDbObjectPointer<T> obj(id, KxDb::kForRead);
    return obj ? (obj.object()->*get)() : KxDbObjectId();
}

// Shared by the whole file, so a test that installs noteCall has to clear it before it runs the
// handler.
std::vector<KxDbObjectId> s_calledFor;
Kxen::ErrorStatus noteCall(const KxDbObjectId& id) {
    EXPECT_FALSE(id.isErased()) << "the callback must come before the erase";
    s_calledFor.push_back(id);
    return Kxen::eOk;
}

// Gives each test a drawing of its own and, after the test, holds the result to two rules: no live
// object or header variable refers to a dead object, and nothing is left open.
class HardPurgeHandlerTest : public ::testing::Test {
  protected:
    // Runs after the locals of the test body are destroyed, so an object pointer a test held to
    // its end is closed before the check for open objects.
    void TearDown() override {
        EXPECT_TRUE(danglingReferences(d.db.get()).empty());
        KX_EXPECT_NO_OPEN_OBJECTS(d.db.get());
    }
    // Adds the record to its table first and then reopens it by id to set the arrow block. The
    // pointer closes the record when the function returns, before a handler works on it.
    KxDbObjectId dimStyle(const wchar_t* name, KxDbObjectId arrowBlock) {
        auto* rec = new KxDbDimStyleTableRecord;
        KxDbObjectId id = d.addRecord<KxDbDimStyleTable>(rec, name);
        KxDbObjectPointer<KxDbDimStyleTableRecord> ds(id, KxDb::kForWrite);
        ds->setDimblk(arrowBlock);
        return id;
    }
    PurgeDrawing d;
};

TEST_F(HardPurgeHandlerTest, UsedLayerGoesAndItsUsersMoveToLayerZero) {
    KxDbObjectId walls = d.layer(L"Walls");
    KxDbObjectId line = d.line(walls);
    // Makes the header a second user of the layer, beside the line.
    ASSERT_EQ(d.db->setClayer(walls), Kxen::eOk);

    KxObjectHardPurgeHandler h(idsOf({walls}));
    EXPECT_EQ(h.hardPurge(), Kxen::eOk);

    EXPECT_TRUE(walls.isErased());
    EXPECT_EQ(read(line, &KxDbEntity::layerId), d.db->layerZero());
    EXPECT_EQ(d.db->clayer(), d.db->layerZero());
    // Both the line and the current layer were redirected, but the header is no object with an id,
    // so the line alone is listed.
    ASSERT_EQ(h.objectsReplaced().size(), 1u);
    EXPECT_EQ(h.objectsReplaced()[0], (KxObjectDependencyReplacementInfo{line, walls, d.db->layerZero()}));
    EXPECT_EQ(h.objectsPurged().vec(), std::vector<KxDbObjectId>{walls});
}

// An entity can fall back to ByLayer, but a layer has no layer to inherit from, so it gets
// Continuous. One purged linetype therefore leads to two different replacements.
TEST_F(HardPurgeHandlerTest, LinetypeDefaultsDependOnTheUser) {
    KxDbObjectId dashed = d.linetype(L"Dashed");
    KxDbObjectId layer = d.layer(L"L1");
    d.modify<KxDbLayerTableRecord>(layer, [&](KxDbLayerTableRecord* l) { l->setLinetypeObjectId(dashed); });
    KxDbObjectId line = d.line(layer);
    d.modify<KxDbEntity>(line, [&](KxDbEntity* e) { e->setLinetype(dashed); });
    KxObjectHardPurgeHandler h(idsOf({dashed}));
    h.hardPurge();
    EXPECT_EQ(read(layer, &KxDbLayerTableRecord::linetypeObjectId), d.db->continuousLinetype());
    EXPECT_EQ(read(line, &KxDbEntity::linetypeId), d.db->byLayerLinetype());
    EXPECT_EQ(h.objectsReplaced().size(), 2u);
}

// Follows the same rule as linetypes: the layer receives the global material, the entity the
// ByLayer one.
TEST_F(HardPurgeHandlerTest, MaterialDefaultsDependOnTheUser) {
    KxDbObjectId steel = d.dictionaryEntry(KXDB_MATERIAL_DICTIONARY, L"Steel", new KxDbMaterial);
    KxDbObjectId layer = d.layer(L"L1");
    d.modify<KxDbLayerTableRecord>(layer, [&](KxDbLayerTableRecord* l) { l->setMaterialId(steel); });
    KxDbObjectId line = d.line(layer);
    d.modify<KxDbEntity>(line, [&](KxDbEntity* e) { e->setMaterial(steel); });
    KxObjectHardPurgeHandler h(idsOf({steel}));
    h.hardPurge();
    EXPECT_TRUE(steel.isErased());
    EXPECT_EQ(read(layer, &KxDbLayerTableRecord::materialId), d.db->globalMaterial());
    EXPECT_EQ(read(line, &KxDbEntity::materialId), d.db->byLayerMaterial());
}

TEST_F(HardPurgeHandlerTest, TextStyleUsersMoveToStandard) {
    KxDbObjectId style = d.textStyle(L"Fancy");
    KxDbObjectId text = d.text(L"hello", style);
    KxObjectHardPurgeHandler h(idsOf({style}));
    h.hardPurge();
    EXPECT_TRUE(style.isErased());
    EXPECT_EQ(read(text, &KxDbText::textStyle), d.db->getRecordId(KxDbNameTable::TextStyle, L"Standard"));
}

TEST_F(HardPurgeHandlerTest, BlockTakesItsReferencesAlongAndClearsArrowBlocks) {
    KxDbObjectId block = d.block(L"Door");
    KxDbObjectId inside = d.line(KxDbObjectId(), block);
    KxDbObjectId ref1 = d.insert(block);
    KxDbObjectId ref2 = d.insert(block);
    KxDbObjectId ds = dimStyle(L"Arch", block);
    KxDbObjectId group = d.dictionaryEntry(KXDB_GROUP_DICTIONARY, L"G", new KxDbGroup);
    {
        KxDbObjectPointer<KxDbGroup> g(group, KxDb::kForWrite);
        // The second member is an unrelated line, so the group still has a live member once ref1
        // is taken out.
        g->append(idsOf({ref1, d.line()}));
    }

    s_calledFor.clear();
    KxObjectHardPurgeHandler h(idsOf({block}));
    h.m_perObjectCallback = noteCall;
    h.hardPurge();

    EXPECT_TRUE(block.isErased() && ref1.isErased() && ref2.isErased());
    // The handler erases the block record and leaves the flags of its contents alone; isLive finds
    // such entities dead by way of their owner.
    EXPECT_FALSE(inside.isErased()) << "the block's entities are dead through it";
    EXPECT_EQ(read(ds, &KxDbDimStyleTableRecord::dimblk), KxDbObjectId());
    // Both references go before the block they insert, and the callback sees the same order as the
    // list of purged objects.
    EXPECT_EQ(s_calledFor, (std::vector<KxDbObjectId>{ref1, ref2, block}));
    EXPECT_EQ(h.objectsPurged().vec(), s_calledFor);
    // The group lost the erased reference; the dimension style's arrow was cleared.
    std::vector<KxObjectDependencyReplacementInfo> expected{{group, ref1, KxDbObjectId()},
                                                            {ds, block, KxDbObjectId()}};
    // The entries follow the order of erasing: ref1 leaves the group before the block leaves the
    // dimension style. Nothing else referred to ref2, so it has no entry.
    EXPECT_EQ(h.objectsReplaced(), expected);
}

TEST_F(HardPurgeHandlerTest, RegisteredApplicationTakesItsExtendedData) {
    KxDbObjectId app = d.regApp(L"MYAPP");
    KxDbObjectId keep = d.regApp(L"OTHER");
    KxDbObjectId line = d.line();
    {
        KxDbObjectPointer<KxDbObject> e(line, KxDb::kForWrite);
        // A 1001 tag opens the section of one application, which runs to the next 1001. Purging
        // MYAPP must drop the first two tags together, since a lone "a" would be left without an
        // owner.
        e->setXData({{1001, app}, {1000, std::string("a")}, {1001, keep}, {1000, std::string("b")}});
    }
    KxObjectHardPurgeHandler h(idsOf({app}));
    h.hardPurge();
    KxDbObjectPointer<KxDbObject> e(line, KxDb::kForRead);
    ASSERT_TRUE(e->xData());
    EXPECT_EQ(*e->xData(), (KxDbDxfTags{{1001, keep}, {1000, std::string("b")}}));
}

TEST_F(HardPurgeHandlerTest, ObjectsEveryDrawingNeedsStay) {
    KxDbObjectId standard = d.db->getRecordId(KxDbNameTable::TextStyle, L"Standard");
    // Asks for objects that must be refused, plus a null id. The call still succeeds, and ids() is
    // empty afterwards because the handler drops them from its list.
    KxObjectHardPurgeHandler h(idsOf(
        {d.db->layerZero(), d.db->modelSpaceId(), d.db->continuousLinetype(), standard, KxDbObjectId()}));
    EXPECT_EQ(h.hardPurge(), Kxen::eOk);
    EXPECT_TRUE(h.ids().isEmpty());
    EXPECT_TRUE(h.objectsPurged().isEmpty());
    EXPECT_FALSE(d.db->layerZero().isErased() || d.db->modelSpaceId().isErased() || standard.isErased());
}

TEST_F(HardPurgeHandlerTest, ReferrersComeBeforeWhatTheyUse) {
    KxDbObjectId layer = d.layer(L"L");
    KxDbObjectId block = d.block(L"B");
    d.line(layer, block);
    KxDbObjectId other = d.layer(L"Other");
    // The layer is listed before the block whose line uses it, so the handler has to reorder: the
    // block moves ahead of the layer, while the unrelated layer comes first.
    KxObjectHardPurgeHandler h(idsOf({layer, other, block}));
    h.hardPurge();
    EXPECT_EQ(h.ids().vec(), (std::vector<KxDbObjectId>{other, block, layer}));
    EXPECT_TRUE(h.objectsReplaced().empty()) << "the block went first: its line was not redirected";
}

TEST_F(HardPurgeHandlerTest, NestedPurgeTakesWhatTheTargetsFreedAndPreviewAgrees) {
    KxDbObjectId layer = d.layer(L"OnlyInBlock");
    KxDbObjectId style = d.textStyle(L"AlsoUsedOutside");
    KxDbObjectId block = d.block(L"B");
    d.line(layer, block);
    {
        auto* t = new KxDbText(KxGePoint3d(0, 0, 0), L"x");
        t->setTextStyle(style);
        d.append(t, block);
    }
    d.text(L"outside", style);
    KxDbObjectId used = d.block(L"Used");
    // With an insert in place this block is in use. A hard purge would erase the insert along with
    // it, but the nested purge leaves both.
    d.insert(used);

    KxObjectHardPurgeHandler h(idsOf({block, used}));
    KxDbObjectIdArray preview;
    KxDbObjectRelationGraph graph;
    graph.build(d.db.get(), true);
    EXPECT_EQ(h.getNestedPurgeableIds(&graph, preview), Kxen::eOk);
    // The line was the sole user of the layer, so the layer is freed with the block. The style is
    // held by the text outside, and the block named Used by its insert.
    EXPECT_EQ(preview.vec(), (std::vector<KxDbObjectId>{block, layer}));
    EXPECT_FALSE(block.isErased()) << "a preview erases nothing";

    h.purgeNested();
    // The preview and the real purge must agree in order as well as in content.
    EXPECT_EQ(h.objectsPurged().vec(), preview.vec());
    EXPECT_TRUE(block.isErased() && layer.isErased());
    EXPECT_FALSE(used.isErased() || style.isErased());
}
}  // namespace
