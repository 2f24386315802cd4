#include <gtest/gtest.h>

#include <cwchar>

#include "../catalog/CatalogDrawing.h"
#include "KxTestSupport.h"
#include "db/KxDbCurves.h"
#include "db/KxDbLayout.h"
#include "db/KxDbProxy.h"
#include "db/KxDbRelationGraph.h"
#include "db/KxResBuf.h"
#include "db/catalog/KxDbHardPurgeClasses.h"
#include "db/catalog/KxRxMemberQuery.h"
#include "ed/KxEdFormat.h"
#include "frame/KxPurgeResources.h"
#include "hardpurge/KxPurgeHardDbUtil.h"

using catalogtest::Drawing;
using U = KxPurgeHardDbUtil;

namespace {

// Loads the expected text by its id instead of spelling it out, so a reworded or translated
// resource does not break a test.
KxString text(unsigned int id) {
    return loadKxPurgeResourceString(id);
}

// The cast matches the %llx format, as uint64_t may be a different type on some platforms. At most
// 16 digits are written, so 32 characters are enough.
KxString lowerHex(uint64_t v) {
    wchar_t buf[32];
    std::swprintf(buf, 32, L"%llx", static_cast<unsigned long long>(v));
    return buf;
}

// An object whose runtime class the test chooses (a DXF name, a localized name of its own).
class ChosenClassObject : public KxDbObject {
  public:
    explicit ChosenClassObject(KxRxClass* cls) : m_cls(cls) {}
    // Name lookups that go through the runtime class see the chosen one instead of the class of
    // KxDbObject.
    KxRxClass* isA() const override { return m_cls; }

  private:
    KxRxClass* m_cls;
};

// Answers with the same name for whatever object it is asked about. It has to be registered under
// LocalizedName, the member the name lookup reads, and be removed by that name afterwards.
class FixedNameProperty : public KxRxProperty {
  public:
    explicit FixedNameProperty(KxString name) : KxRxProperty(L"LocalizedName"), m_name(std::move(name)) {}
    Kxen::ErrorStatus getValue(const KxRxObject*, KxRxValue& value) const override {
        value = KxRxValue(m_name);
        return Kxen::eOk;
    }

  private:
    KxString m_name;
};

// The graph shows the drawing at the time of the call, so build it after the last object has been
// added.
KxDbObjectRelationGraph graphOf(KxDbDatabase* db) {
    KxDbObjectRelationGraph graph;
    EXPECT_EQ(kxdbGetObjectRelationGraph(db, graph), Kxen::eOk);
    return graph;
}

}  // namespace

// Zero gives no text at all. Up to 999 the number is printed as it is; from 1000 on it is divided
// by 1000 and a second format is used, so 2500 becomes 2.5. A negative size keeps the first
// format.
TEST(ObjectNaming, RoundSizeText) {
    struct Case {
        int size;
        KxString expected;
    } cases[] = {
        {0, L""},
        {999, kxutFormat(text(62615).c_str(), 999)},
        {1000, kxutFormat(text(62616).c_str(), 1.0)},
        {2500, kxutFormat(text(62616).c_str(), 2.5)},
        {-5, kxutFormat(text(62615).c_str(), -5)},
    };
    for (const auto& c : cases) EXPECT_EQ(U::getRoundSizeStr(c.size), c.expected) << "size " << c.size;
    // With an empty format string the number could not appear in the result, so the search for it
    // is skipped then.
    if (!text(62615).empty()) {
        EXPECT_NE(U::getRoundSizeStr(999).find(L"999"), KxString::npos);
    }
}

TEST(ObjectNaming, ItemNames) {
    Drawing d;
    KxDbDatabase* db = d.db();
    // An object no dictionary holds, with the handle 0x2A.
    KxDbDatabase loose(false);
    KxDbObjectId lineId;
    ASSERT_EQ(loose.addKxDbObject(lineId, new KxDbLine, KxDbHandle(0x2A)), Kxen::eOk);

    const KxDbObjectId layer = d.addLayer(L"Walls");
    KxDbObjectId begin;
    {
        // The record is closed at the end of this block, so it is not open when the names are
        // looked up or when open objects are counted.
        KxDbObjectPointer<KxDbBlockTableRecord> ms(db->modelSpaceId(), KxDb::kForRead);
        ASSERT_TRUE(ms);
        begin = ms->blockBeginId();
    }
    const KxDbObjectId groupDict = db->groupDictionaryId();

    // The first flag admits the objects that begin or end a block, the second allows the handle in
    // brackets as a substitute for a missing name. A null id gives a fixed text whatever the flags
    // are. The handle 0x2A becomes [2a], but the layer keeps its name although handles are
    // allowed, and the layer table stays empty. The block begin shows its handle only when both
    // flags are set.
    struct Case {
        KxDbObjectId id;
        bool blockBeginEnd, handle;
        KxString expected;
    } cases[] = {
        {KxDbObjectId(), false, false, text(62617)},
        {KxDbObjectId(), true, true, text(62617)},
        {lineId, false, false, L""},
        {lineId, false, true, L"[2a]"},
        {layer, false, true, L"Walls"},
        {db->layerTableId(), false, true, L""},
        {groupDict, false, false, KXDB_GROUP_DICTIONARY},
        {begin, false, true, L""},
        {begin, true, false, L""},
        {begin, true, true, L"[" + lowerHex(begin.handle().value()) + L"]"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(U::getObjectItemName(c.id, c.blockBeginEnd, c.handle), c.expected) << "case " << i;
    }
    KX_EXPECT_NO_OPEN_OBJECTS(db);
    KX_EXPECT_NO_OPEN_OBJECTS(&loose);
}

// The lookup falls back step by step: a known DXF name gives its resource text, an unknown one is
// shown as it is, and a class without a DXF name shows its class name. A proxy shows the name of
// its original class with a note in parentheses. The line goes by the localized name of its class.
TEST(ObjectNaming, LocalizedClassNames) {
    Drawing d;
    KxDbDatabase* db = d.db();
    KxRxClass* lowerInsert = newKxRxClass(L"TestNamingLowerInsert", L"KxDbObject", 0, nullptr, L"insert");
    KxRxClass* unknownDxf = newKxRxClass(L"TestNamingUnknownDxf", L"KxDbObject", 0, nullptr, L"KXTESTTHING");
    KxRxClass* noDxf = newKxRxClass(L"TestNamingNoDxf", L"KxDbObject");
    KxDbObjectId a = db->addKxDbObject(new ChosenClassObject(lowerInsert));
    KxDbObjectId b = db->addKxDbObject(new ChosenClassObject(unknownDxf));
    KxDbObjectId c = db->addKxDbObject(new ChosenClassObject(noDxf));
    auto* proxy = new KxDbProxyObject;
    proxy->setOriginalClass(L"WidgetData", L"WIDGET");
    KxDbObjectId p = db->addKxDbObject(proxy);
    const KxDbObjectId line = d.append(new KxDbLine);

    EXPECT_EQ(U::getLocalizedObjectClassName(a), text(62450)) << "a lower-case DXF name matches its row";
    EXPECT_EQ(U::getLocalizedObjectClassName(b), L"KXTESTTHING");
    EXPECT_EQ(U::getLocalizedObjectClassName(c), L"TestNamingNoDxf") << "no DXF name: the class name";
    EXPECT_EQ(U::getLocalizedObjectClassName(p), L"WidgetData (" + text(62674) + L")");
    EXPECT_EQ(U::getLocalizedObjectClassName(line), kxdbLocalizedClassName(KxDbLine::desc()));
    EXPECT_FALSE(U::getLocalizedObjectClassName(line).empty());
    // A null id gives an empty name, not an error text.
    EXPECT_EQ(U::getObjLocalizedName(KxDbObjectId()), L"");
    KX_EXPECT_NO_OPEN_OBJECTS(db);
}

// A name equal to the general block reference text says nothing new and is dropped, while a more
// specific one such as Table is kept.
TEST(ObjectNaming, BlockReferenceNameSuppressesThePlainName) {
    Drawing d;
    KxRxClass* plainRef = newKxRxClass(L"TestNamingPlainRef", L"KxDbBlockReference");
    KxRxClass* tableRef = newKxRxClass(L"TestNamingTableRef", L"KxDbBlockReference");
    // The members are registered with an engine that outlives the test, hence the removal at the
    // end.
    KxRxMemberQueryEngine::theEngine()->addMember(plainRef, new FixedNameProperty(text(62466)));
    KxRxMemberQueryEngine::theEngine()->addMember(tableRef, new FixedNameProperty(L"Table"));
    // Derives from the real block reference, so the objects can point to a block and be appended
    // like any insert; only the reported class differs.
    struct Ref : KxDbBlockReference {
        explicit Ref(KxRxClass* c) : cls(c) {}
        KxRxClass* isA() const override { return cls; }
        KxRxClass* cls;
    };
    const KxDbObjectId block = d.addBlock(L"B");
    auto* plain = new Ref(plainRef);
    plain->setBlockTableRecord(block);
    auto* table = new Ref(tableRef);
    table->setBlockTableRecord(block);
    const KxDbObjectId plainId = d.append(plain), tableId = d.append(table);

    if (!text(62466).empty()) {
        EXPECT_EQ(U::getBlockRefLocalizedName(plainId), L"");
    }
    EXPECT_EQ(U::getBlockRefLocalizedName(tableId), L"Table");
    EXPECT_EQ(U::getObjLocalizedName(tableId), L"Table");
    KxRxMemberQueryEngine::theEngine()->removeMember(plainRef, L"LocalizedName");
    KxRxMemberQueryEngine::theEngine()->removeMember(tableRef, L"LocalizedName");
    KX_EXPECT_NO_OPEN_OBJECTS(d.db());
}

// Frozen wins over off when both are set, and the locked text is appended to whichever state text
// was chosen.
TEST(ObjectNaming, LayerStatus) {
    Drawing d;
    struct Case {
        bool frozen, off, locked;
        KxString expected;
    } cases[] = {
        {false, false, false, text(62612)},
        {false, true, false, text(62611)},
        {true, true, false, text(62610)},
        {true, false, true, text(62610) + text(62713)},
        {false, true, true, text(62611) + text(62713)},
    };
    int n = 0;
    for (const auto& c : cases) {
        const KxDbObjectId layer = d.addLayer((L"L" + std::to_wstring(n++)).c_str());
        d.modify<KxDbLayerTableRecord>(layer, [&](KxDbLayerTableRecord* l) {
            l->setIsFrozen(c.frozen);
            l->setIsOff(c.off);
            l->setIsLocked(c.locked);
        });
        // The counter has already moved on here, so a message about layer 1 means the first case,
        // whose layer is named L0.
        EXPECT_EQ(U::getLayerStatusStr(layer), c.expected) << "layer " << n;
    }
    EXPECT_EQ(U::getLayerStatusStr(KxDbObjectId()), L"");
    KX_EXPECT_NO_OPEN_OBJECTS(d.db());
}

// An anonymous block is named after what uses it, provided there is a single clear answer. The
// cases cover one reference, two references, references spread over two blocks, an array, and a
// block generated from a dynamic one.
TEST(ObjectNaming, RealOwnersOfAnonymousBlocks) {
    Drawing d;
    KxDbDatabase* db = d.db();
    // One reference in model space: the reference is the owner.
    const KxDbObjectId single = d.addBlock(L"*U1", true);
    const KxDbObjectId singleRef = d.insert(single);
    // Two references: no single owner.
    const KxDbObjectId twice = d.addBlock(L"*U2", true);
    d.insert(twice);
    d.insert(twice);
    // References in two different blocks: no containing block.
    const KxDbObjectId holderA = d.addBlock(L"HA"), holderB = d.addBlock(L"HB");
    const KxDbObjectId spread = d.addBlock(L"*U3", true);
    d.insert(spread, holderA);
    d.insert(spread, holderB);
    // A named block whose references lie in an anonymous block that an associative array drives.
    const KxDbObjectId arrayBlock = d.addBlock(L"*U4", true);
    const KxDbObjectId item = d.addBlock(L"ITEM");
    // Both references lie in the same containing block, which is what allows a common owner to be
    // found, unlike the spread case above.
    d.insert(item, arrayBlock);
    d.insert(item, arrayBlock);
    d.insert(arrayBlock);
    KxDbObjectId body = db->addKxDbObject(new KxDbAssocArrayActionBody);
    auto* action = new KxDbAssocAction;
    KxDbObjectId actionId = db->addKxDbObject(action);
    // The action's dependency on the block, together with its array body, is what marks the block
    // as an associative array.
    d.modify<KxDbAssocAction>(actionId, [&](KxDbAssocAction* a) {
        a->setActionBody(body);
        a->addDependentOnObject(arrayBlock);
    });
    // A named block used in model space only.
    const KxDbObjectId plain = d.addBlock(L"PLAIN");
    d.insert(plain);
    // An anonymous block generated from a dynamic block.
    const KxDbObjectId dynamic = d.addBlock(L"DYN");
    const KxDbObjectId generated = d.addBlock(L"*U5", true);
    d.insert(generated);
    // The application has to be registered first, because its id is looked up by name when the
    // extended data is written.
    d.addRecord<KxDbRegAppTable>([] {
        auto* app = new KxDbRegAppTableRecord;
        app->setName(L"KxDbBlockRepBTag");
        return app;
    }());
    d.modify<KxDbBlockTableRecord>(generated, [&](KxDbBlockTableRecord* b) {
        KxDbObjectId appId = db->getRecordId(KxDbNameTable::RegApp, L"KxDbBlockRepBTag");
        // The link to the source block is this sequence: the application, then the integer 1, then
        // a reference to the dynamic block.
        b->setXData({KxDbDxfTag(1001, appId), KxDbDxfTag(1070, int64_t(1)), KxDbDxfTag(1005, dynamic)});
    });

    // Built once all blocks, references and links are in place, as every lookup below relies on
    // it.
    const KxDbObjectRelationGraph graph = graphOf(db);
    const KxString refLabel = U::getLocalizedObjectClassName(singleRef);
    EXPECT_FALSE(refLabel.empty());

    EXPECT_EQ(U::getRealObjectNameReferenceToAnonymousBlock(&graph, single), L"*U1 (" + refLabel + L")");
    EXPECT_TRUE(U::hasRealEntityReferenceToAnonymousBlock(&graph, single));
    EXPECT_EQ(U::getRealObjectNameReferenceToAnonymousBlock(&graph, twice), L"");
    EXPECT_EQ(U::getRealObjectNameReferenceToAnonymousBlock(&graph, spread), L"");
    EXPECT_TRUE(U::isAssociativeArrayBlock(arrayBlock));
    EXPECT_FALSE(U::isAssociativeArrayBlock(plain));
    EXPECT_EQ(U::getRealObjectNameReferenceToAnonymousBlock(&graph, item),
              L"ITEM (" + text(62593) + L" " + text(62672) + L")");
    // A named block used only in model space has no anonymous user, so the result is empty and
    // getBlockName() shows its plain name instead.
    EXPECT_EQ(U::getRealObjectNameReferenceToAnonymousBlock(&graph, plain), L"");
    EXPECT_EQ(U::getBlockName(&graph, plain), L"PLAIN");
    EXPECT_EQ(U::getOriginalDynamicBlockId(generated), dynamic);
    EXPECT_EQ(U::getOriginalDynamicBlockId(dynamic), KxDbObjectId()) << "a named block has no source";
    EXPECT_EQ(U::getRealObjectNameReferenceToAnonymousBlock(&graph, generated),
              L"*U5 (" + text(62719) + L"DYN)");
    EXPECT_EQ(U::getBlockName(&graph, db->modelSpaceId()), L"");
    EXPECT_EQ(U::getObjectName(&graph, generated), L"*U5 (" + text(62719) + L"DYN)");
    EXPECT_EQ(U::getObjectName(&graph, plain), L"PLAIN");
    KX_EXPECT_NO_OPEN_OBJECTS(db);
}

// Breaks the link one piece at a time. A 2 in place of the 1, a missing integer, a missing source
// reference or no data at all must each give a null id.
TEST(ObjectNaming, DynamicBlockLinkNeedsTheWholeChain) {
    Drawing d;
    KxDbDatabase* db = d.db();
    d.addRecord<KxDbRegAppTable>([] {
        auto* app = new KxDbRegAppTableRecord;
        app->setName(L"KxDbBlockRepBTag");
        return app;
    }());
    const KxDbObjectId appId = db->getRecordId(KxDbNameTable::RegApp, L"KxDbBlockRepBTag");
    const KxDbObjectId source = d.addBlock(L"SRC");
    struct Case {
        KxDbDxfTags xdata;
        bool linked;
    } cases[] = {
        {{KxDbDxfTag(1001, appId), KxDbDxfTag(1070, int64_t(1)), KxDbDxfTag(1005, source)}, true},
        {{KxDbDxfTag(1001, appId), KxDbDxfTag(1070, int64_t(2)), KxDbDxfTag(1005, source)}, false},
        {{KxDbDxfTag(1001, appId), KxDbDxfTag(1005, source)}, false},
        {{KxDbDxfTag(1001, appId), KxDbDxfTag(1070, int64_t(1))}, false},
        {{}, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The names run from *U100 upwards, so each case gets a block of its own.
        const KxDbObjectId block = d.addBlock((L"*U" + std::to_wstring(100 + n)).c_str(), true);
        d.modify<KxDbBlockTableRecord>(block, [&](KxDbBlockTableRecord* b) { b->setXData(c.xdata); });
        EXPECT_EQ(U::getOriginalDynamicBlockId(block), c.linked ? source : KxDbObjectId()) << "case " << n;
        ++n;
    }
    KX_EXPECT_NO_OPEN_OBJECTS(db);
}

TEST(ObjectNaming, BlockPredicates) {
    Drawing d;
    KxDbDatabase* db = d.db();
    const KxDbObjectId anon = d.addBlock(L"*U9", true), named = d.addBlock(L"N");
    EXPECT_TRUE(U::isAnonymousBlock(anon));
    EXPECT_FALSE(U::isAnonymousBlock(named));
    EXPECT_FALSE(U::isAnonymousBlock(KxDbObjectId()));

    // The outputs start with recognisable values to show that a call returning false does not
    // write to them.
    KxString layoutName = L"untouched";
    KxDbObjectId layoutId;
    EXPECT_FALSE(U::isLayoutBlock(named, layoutName, layoutId));
    EXPECT_EQ(layoutName, L"untouched");
    EXPECT_TRUE(layoutId.isNull());
    ASSERT_TRUE(U::isLayoutBlock(db->modelSpaceId(), layoutName, layoutId));
    EXPECT_FALSE(layoutId.isNull());
    KxDbObjectPointer<KxDbLayout> layout(layoutId, KxDb::kForRead);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layoutName, layout->getName());
    // The pointer would otherwise stay open until the end of the test and be counted by the check
    // that follows.
    layout.close();
    KX_EXPECT_NO_OPEN_OBJECTS(db);
}
