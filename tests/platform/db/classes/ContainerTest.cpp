// Ownership between containers and their members, lookups and iterators.
#include "DbTestDrawing.h"

namespace {

// Erasing only marks the object: its id stays good, and later checks still find it when erased
// ones are asked for.
void erase(KxDbObjectId id) {
    kxtest::modify<KxDbObject>(id, [](KxDbObject* o) { EXPECT_EQ(o->erase(), Kxen::eOk); });
}

TEST(Containers, BlockOwnsItsEntitiesAndItsIteratorSkipsErasedOnes) {
    KxDbDatabase db;
    KxDbObjectId a = kxtest::appendToModel(db, new KxDbLine({0, 0, 0}, {1, 0, 0}));
    KxDbObjectId b = kxtest::appendToModel(db, new KxDbCircle({0, 0, 0}, KxGeVector3d::kZAxis, 1));
    KxDbObjectId c = kxtest::appendToModel(db, new KxDbPoint({5, 5, 0}));
    erase(b);

    // Raw pointers do not close what they opened: each successful open here needs its own close,
    // or the check in the last line of the test fails.
    KxDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(kxdbOpenObject(ms, db.modelSpaceId(), KxDb::kForRead), Kxen::eOk);
    std::vector<KxDbObjectId> seen;
    std::unique_ptr<KxDbBlockTableRecordIterator> it(ms->newIterator());
    for (; !it->done(); it->step()) {
        KxDbEntity* e = nullptr;
        ASSERT_EQ(it->getEntity(e, KxDb::kForRead), Kxen::eOk);
        EXPECT_EQ(e->ownerId(), db.modelSpaceId());
        EXPECT_EQ(e->blockId(), db.modelSpaceId());
        EXPECT_EQ(e->layerId(), db.layerZero());  // the current layer when none was given
        seen.push_back(e->objectId());
        e->close();
    }
    EXPECT_EQ(seen, (std::vector<KxDbObjectId>{a, c}));
    // With erased ones, and backwards.
    seen.clear();
    // The first flag gives the direction, the second whether erased ones are skipped. start and
    // step each take the pair, so the loop passes the same two values to both.
    for (it->start(false, false); !it->done(); it->step(false, false)) seen.push_back(it->objectId());
    EXPECT_EQ(seen, (std::vector<KxDbObjectId>{c, b, a}));
    std::vector<KxDbObjectId> owned;
    ms->getOwnedObjects(owned);
    // The owned objects include the begin and end markers around the entities and do not leave out
    // the erased one: begin, a, b, c and end make 5.
    EXPECT_EQ(owned.front(), ms->blockBeginId());
    EXPECT_EQ(owned.back(), ms->blockEndId());
    EXPECT_EQ(owned.size(), 5u);
    ms->close();
    KX_EXPECT_NO_OPEN_OBJECTS(&db);
}

TEST(Containers, TablesFindRecordsWithoutRegardToCase) {
    KxDbDatabase db;
    KxDbObjectId walls = kxtest::addRecord<KxDbLayerTable>(db, new KxDbLayerTableRecord, L"Walls");
    KxDbLayerTable* layers = nullptr;
    ASSERT_EQ(db.getSymbolTable(layers, KxDb::kForWrite), Kxen::eOk);
    EXPECT_EQ(layers->getAt(L"WALLS"), walls);
    EXPECT_TRUE(layers->has(L"walls"));
    // A refused record does not pass to the table, so the test deletes it. The name clashes with
    // Walls because the comparison ignores case.
    auto* dup = new KxDbLayerTableRecord;
    dup->setName(L"wALLs");
    EXPECT_EQ(layers->add(dup), Kxen::eDuplicateRecordName);
    delete dup;
    auto* wrong = new KxDbLinetypeTableRecord;
    wrong->setName(L"Dashed");
    EXPECT_EQ(layers->add(wrong), Kxen::eNotThatKindOfClass);  // refused: still the caller's
    delete wrong;
    layers->close();

    // Renamed and erased records are found (or not) by their present state.
    kxtest::modify<KxDbLayerTableRecord>(walls, [](KxDbLayerTableRecord* r) { r->setName(L"Doors"); });
    // The same id answers to the new name and the old name finds nothing, so the lookup goes by
    // the record's current name and not by the one it was added with.
    ASSERT_EQ(db.getSymbolTable(layers, KxDb::kForRead), Kxen::eOk);
    EXPECT_TRUE(layers->getAt(L"Walls").isNull());
    EXPECT_EQ(layers->getAt(L"DOORS"), walls);
    layers->close();
    erase(walls);
    ASSERT_EQ(db.getSymbolTable(layers, KxDb::kForRead), Kxen::eOk);
    KxDbObjectId found;
    // The plain lookup treats an erased record as missing; true as the third argument lets it be
    // found, under the id it had before.
    EXPECT_EQ(layers->getAt(L"Doors", found), Kxen::eKeyNotFound);
    EXPECT_EQ(layers->getAt(L"Doors", found, true), Kxen::eOk);
    EXPECT_EQ(found, walls);
    EXPECT_EQ(layers->numRecords(), 1);  // layer "0"
    // The iterator must agree with the count that layer 0 is the one live record left.
    std::unique_ptr<KxDbSymbolTableIterator> it(layers->newIterator(true, true));
    int n = 0;
    for (; !it->done(); it->step()) ++n;
    EXPECT_EQ(n, 1);
    layers->close();
    KX_EXPECT_NO_OPEN_OBJECTS(&db);
}

TEST(Containers, DictionaryEntriesAndTheirOwner) {
    KxDbDatabase db;
    KxDbDictionary* groups = nullptr;
    ASSERT_EQ(db.getGroupDictionary(groups, KxDb::kForWrite), Kxen::eOk);
    KxDbObjectId g1, g2;
    ASSERT_EQ(groups->setAt(L"First", new KxDbGroup, g1), Kxen::eOk);
    ASSERT_EQ(groups->setAt(L"Second", new KxDbGroup, g2), Kxen::eOk);
    EXPECT_EQ(groups->getAt(L"FIRST"), g1);
    KxString key;
    EXPECT_EQ(groups->nameAt(g2, key), Kxen::eOk);
    EXPECT_EQ(key, L"Second");
    // Comes before the check, which would otherwise report the dictionary itself as open.
    groups->close();
    KX_EXPECT_NO_OPEN_OBJECTS(&db);  // setAt leaves the new entry closed

    KxDbGroup* g = nullptr;
    ASSERT_EQ(kxdbOpenObject(g, g1, KxDb::kForRead), Kxen::eOk);
    EXPECT_EQ(g->ownerId(), db.groupDictionaryId());
    // The group was created without a name; what it reports is the key it was stored under.
    EXPECT_EQ(g->name(), L"First");
    g->close();

    erase(g1);
    ASSERT_EQ(db.getGroupDictionary(groups, KxDb::kForWrite), Kxen::eOk);
    // Erasing the group is enough to drop its entry from the count, the lookup and the iteration:
    // of two entries one is left, without a call to remove.
    EXPECT_EQ(groups->numEntries(), 1);
    EXPECT_FALSE(groups->has(L"First"));
    std::vector<KxString> keys;
    for (auto it = groups->iterator(); !it.done(); it.next()) keys.push_back(it.name());
    EXPECT_EQ(keys, std::vector<KxString>{L"Second"});
    // remove takes away the entry but does not erase the object: g2 can still be opened below,
    // only without an owner. A second remove finds no key.
    EXPECT_EQ(groups->remove(L"Second"), Kxen::eOk);
    EXPECT_EQ(groups->remove(L"Second"), Kxen::eKeyNotFound);
    groups->close();
    ASSERT_EQ(kxdbOpenObject(g, g2, KxDb::kForRead), Kxen::eOk);
    EXPECT_TRUE(g->ownerId().isNull());  // no longer owned
    g->close();
    KX_EXPECT_NO_OPEN_OBJECTS(&db);
}

TEST(Containers, PolylineAndBlockReferenceOwnTheirSubEntities) {
    KxDbDatabase db;
    KxDbObjectId walls = kxtest::addRecord<KxDbLayerTable>(db, new KxDbLayerTableRecord, L"Walls");
    auto* pl = new KxDb2dPolyline;
    pl->setLayer(walls);
    // Vertices wait with a polyline that is not in a database yet.
    pl->appendVertex(new KxDb2dVertex({0, 0, 0}));
    pl->appendVertex(new KxDb2dVertex({1, 0, 0}, 0.5));
    EXPECT_EQ(pl->pendingVertices().size(), 2u);
    // A vertex of the 3D kind is refused by the 2D polyline and stays the caller's to delete.
    auto* wrong = new KxDb3dPolylineVertex({0, 0, 0});
    EXPECT_EQ(pl->appendVertex(wrong), Kxen::eNotThatKindOfClass);
    delete wrong;
    // Adding the polyline to the drawing takes the waiting vertices in with it: the pending list
    // is empty afterwards, and the two vertices and a sequence end have ids of their own.
    KxDbObjectId plId = kxtest::appendToModel(db, pl);

    KxDb2dPolyline* p = nullptr;
    ASSERT_EQ(kxdbOpenObject(p, plId, KxDb::kForRead), Kxen::eOk);
    EXPECT_TRUE(p->pendingVertices().empty());
    std::vector<KxDbObjectId> verts = p->vertexIds();
    ASSERT_EQ(verts.size(), 2u);
    ASSERT_FALSE(p->sequenceEndId().isNull());
    for (KxDbObjectId v : verts) {
        KxDb2dVertex* vx = nullptr;
        ASSERT_EQ(kxdbOpenObject(vx, v, KxDb::kForRead), Kxen::eOk);
        EXPECT_EQ(vx->ownerId(), plId);
        EXPECT_EQ(vx->layerId(), walls);  // vertices take the polyline's properties
        vx->close();
    }
    std::vector<KxDbObjectId> owned;
    p->getOwnedObjects(owned);
    EXPECT_EQ(owned.back(), p->sequenceEndId());
    p->close();

    // An erased vertex is skipped by the iterator and the curve queries.
    erase(verts[1]);
    ASSERT_EQ(kxdbOpenObject(p, plId, KxDb::kForRead), Kxen::eOk);
    std::unique_ptr<KxDbObjectIterator> it(p->vertexIterator());
    int n = 0;
    for (; !it->done(); it->step()) ++n;
    EXPECT_EQ(n, 1);
    // Parameters count vertices from 0, so two vertices would end at 1 and the one still live ends
    // at 0. The initial -1 shows that the call wrote the value.
    double end = -1;
    EXPECT_EQ(p->getEndParam(end), Kxen::eOk);
    EXPECT_EQ(end, 0);
    p->close();

    // A block reference and its attributes.
    auto* ref = new KxDbBlockReference({0, 0, 0}, db.paperSpaceId());
    KxDbObjectId refId = kxtest::appendToModel(db, ref);
    KxDbObjectId attId;
    kxtest::modify<KxDbBlockReference>(refId, [&](KxDbBlockReference* r) {
        // The attribute is not closed here; the check at the end of the test would show it if it
        // were still open.
        auto* att = new KxDbAttribute;
        att->setTag(L"NAME");
        EXPECT_EQ(r->appendAttribute(attId, att), Kxen::eOk);
    });
    KxDbBlockReference* r = nullptr;
    ASSERT_EQ(kxdbOpenObject(r, refId, KxDb::kForRead), Kxen::eOk);
    EXPECT_EQ(r->attributeIds(), std::vector<KxDbObjectId>{attId});
    EXPECT_FALSE(r->sequenceEndId().isNull());
    r->close();
    KxDbBlockTableRecord* paper = nullptr;
    ASSERT_EQ(kxdbOpenObject(paper, db.paperSpaceId(), KxDb::kForRead), Kxen::eOk);
    // Asked from the block's side, the one reference in model space is found again.
    KxDbObjectIdArray refs;
    EXPECT_EQ(paper->getBlockReferenceIds(refs), Kxen::eOk);
    EXPECT_EQ(refs.length(), 1);
    paper->close();
    KX_EXPECT_NO_OPEN_OBJECTS(&db);
}

TEST(Containers, NestedBlockReferencesAreFoundThroughTheirBlocks) {
    KxDbDatabase db;
    KxDbObjectId inner = kxtest::addRecord<KxDbBlockTable>(db, new KxDbBlockTableRecord, L"Inner");
    KxDbObjectId outer = kxtest::addRecord<KxDbBlockTable>(db, new KxDbBlockTableRecord, L"Outer");
    // nested stands inside Outer and shows Inner; placed stands in model space and shows Outer.
    // Inner is therefore drawn through placed, although placed does not name it.
    KxDbObjectId nested = kxtest::appendTo(outer, new KxDbBlockReference({0, 0, 0}, inner));
    KxDbObjectId placed = kxtest::appendToModel(db, new KxDbBlockReference({0, 0, 0}, outer));
    KxDbBlockTableRecord* btr = nullptr;
    ASSERT_EQ(kxdbOpenObject(btr, inner, KxDb::kForRead), Kxen::eOk);
    EXPECT_FALSE(btr->isLayout());
    EXPECT_FALSE(btr->isAnonymous());
    KxDbObjectIdArray direct, all;
    // True gives only the references that name the block itself, here nested. False also follows
    // the blocks that hold those references outwards, which adds placed.
    btr->getBlockReferenceIds(direct, true);
    btr->getBlockReferenceIds(all, false);
    btr->close();
    EXPECT_EQ(direct.vec(), std::vector<KxDbObjectId>{nested});
    EXPECT_EQ(all.vec(), (std::vector<KxDbObjectId>{nested, placed}));

    KxDbObjectId anon = kxtest::addRecord<KxDbBlockTable>(db, new KxDbBlockTableRecord, L"*U7");
    ASSERT_EQ(kxdbOpenObject(btr, anon, KxDb::kForRead), Kxen::eOk);
    // The name with a leading star makes this block anonymous, unlike Inner above.
    EXPECT_TRUE(btr->isAnonymous());
    btr->close();
    KX_EXPECT_NO_OPEN_OBJECTS(&db);
}

// The references of a block follow every change of the drawing, also when they were asked for
// just before it (the answer is kept between questions while nothing changes).
TEST(Containers, BlockReferencesFollowChangesBetweenQuestions) {
    KxDbDatabase db;
    KxDbObjectId block = kxtest::addRecord<KxDbBlockTable>(db, new KxDbBlockTableRecord, L"Door");
    // Opens and closes the block within each question, so that it is not open while the drawing is
    // changed between them.
    auto refsOf = [&] {
        KxDbObjectIdArray ids;
        KxDbBlockTableRecord* btr = nullptr;
        EXPECT_EQ(kxdbOpenObject(btr, block, KxDb::kForRead), Kxen::eOk);
        btr->getBlockReferenceIds(ids, true);
        btr->close();
        return ids.vec();
    };
    // Asking while there are no references gives an empty answer to keep; the reference added next
    // must make it out of date.
    EXPECT_TRUE(refsOf().empty());
    KxDbObjectId first = kxtest::appendToModel(db, new KxDbBlockReference({0, 0, 0}, block));
    EXPECT_EQ(refsOf(), std::vector<KxDbObjectId>{first});
    KxDbObjectId second = kxtest::appendToModel(db, new KxDbBlockReference({1, 0, 0}, block));
    EXPECT_EQ(refsOf(), (std::vector<KxDbObjectId>{first, second}));
    erase(first);
    EXPECT_EQ(refsOf(), std::vector<KxDbObjectId>{second});

    // Another drawing with the same kind of contents is never answered from the first one's scan.
    KxDbDatabase other;
    // The block has the same name and is built the same way, but nothing refers to it: an id in
    // this answer could only come from the first drawing.
    KxDbObjectId otherBlock = kxtest::addRecord<KxDbBlockTable>(other, new KxDbBlockTableRecord, L"Door");
    KxDbBlockTableRecord* btr = nullptr;
    ASSERT_EQ(kxdbOpenObject(btr, otherBlock, KxDb::kForRead), Kxen::eOk);
    KxDbObjectIdArray ids;
    btr->getBlockReferenceIds(ids, true);
    btr->close();
    EXPECT_TRUE(ids.isEmpty());
    KX_EXPECT_NO_OPEN_OBJECTS(&db);
    KX_EXPECT_NO_OPEN_OBJECTS(&other);
}

}  // namespace
