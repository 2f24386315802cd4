/*
 * Gives each test a new document and a known display state, and checks afterwards that no object
 * or selection set was left behind. SetUp() hands the database to the document manager and resets
 * the global state that earlier tests may have changed. The test then builds its drawing through
 * the helpers, which pass the work on to a DrawingBuilder. The layer prompt shares one log with
 * the test: the test sets the answer there and reads back the questions.
 */
#pragma once
// A drawing in a document of its own for navigation tests: the current document while it lives,
// with helpers for layers, lines, blocks with attributes and paper-space viewports, and a layer
// prompt whose answer a test chooses.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "KxTestDrawing.h"
#include "KxTestSupport.h"
#include "db/KxDbEntities.h"
#include "db/KxDbHostApplicationServices.h"
#include "ed/KxApDocManager.h"
#include "ed/KxEdCommandLine.h"
#include "ed/KxEdOutput.h"
#include "ed/display/KxEdHighlight.h"
#include "ed/display/KxEdLayoutManager.h"
#include "ed/display/KxEdPickfirst.h"
#include "ed/display/KxEdView.h"
#include "ed/display/KxenInternalServices.h"
#include "ed/display/NvHostTaskDialog.h"
#include "ed/selection/KxEdSelectionSet.h"
#include "rx/KxRxVariablesDictionary.h"

namespace kxtest {
// The answers the test prompt gives, and what it was asked.
struct LayerPromptLog {
    int answer = 1001;
    std::vector<bool> asked;  // the viewport-frozen flag of each question
};
// A static inside an inline function is a single object for the whole program, so the prompt and
// the test see the same log even from different source files.
inline LayerPromptLog& layerPromptLog() {
    static LayerPromptLog log;
    return log;
}
// The question is logged before the answer is read, so the number of entries is the number of
// times the prompt was called.
inline int testLayerPrompt(bool vpFrozen) {
    layerPromptLog().asked.push_back(vpFrozen);
    return layerPromptLog().answer;
}

class NavigationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto owned = std::make_unique<KxDbDatabase>();
        // The plain pointer is taken before the move, because the unique_ptr is empty afterwards.
        db = owned.get();
        doc = kxDocManagerPtr()->addDocument(std::move(owned), KxString());
        kxedSetScreenSize(1600, 1000);
        kxedClearZoomLog();
        KxEdHighlight::clearAll();
        KxEdHighlight::setRolloverMode(false);
        NvHostTaskDialog::resetShownCount();
        KxRxVariablesDictionary::setInt16(L"PRESELECTIONEFFECT", 0);
        // Assigning a new log restores the default answer and forgets the questions of the test
        // before.
        layerPromptLog() = LayerPromptLog();
        m_sets = kxedSSLiveCount();
    }
    // The order matters. Open objects are checked while the database still exists, the stored
    // selection is released before the sets are counted, and the document is closed last; db and
    // doc must not be used after that.
    void TearDown() override {
        KX_EXPECT_NO_OPEN_OBJECTS(db);
        kxedSSSetFirstCopy(nullptr, nullptr);
        EXPECT_EQ(kxedSSLiveCount(), m_sets) << "selection sets left alive";
        kxDocManagerPtr()->closeDocument(doc);
    }

    KxDbObjectId layer(const wchar_t* name, bool off = false, bool frozen = false) {
        auto* rec = new KxDbLayerTableRecord;
        rec->setIsOff(off);
        rec->setIsFrozen(frozen);
        return build().addRecord<KxDbLayerTable>(rec, name);
    }
    KxDbObjectId append(KxDbEntity* e, KxDbObjectId block = KxDbObjectId()) {
        return build().append(e, block);
    }
    KxDbObjectId line(double x0, double y0, double x1, double y1, KxDbObjectId layerId = KxDbObjectId(),
                      KxDbObjectId block = KxDbObjectId()) {
        return build().line(x0, y0, x1, y1, layerId, block);
    }
    KxDbObjectId blockDefinition(const wchar_t* name) { return build().block(name); }
    // A block reference at `at` with one attribute; the attribute's id in `attribute`.
    KxDbObjectId insertWithAttribute(KxDbObjectId block, const KxGePoint3d& at, KxDbObjectId& attribute) {
        KxDbObjectId ref = append(new KxDbBlockReference(at, block));
        KxDbObjectPointer<KxDbBlockReference> br(ref, KxDb::kForWrite);
        auto* att = new KxDbAttribute;
        att->setTag(L"TAG");
        att->setPosition(at);
        EXPECT_EQ(br->appendAttribute(attribute, att), Kxen::eOk);
        // An attribute still open for write is closed here, or the check in TearDown() would find
        // it.
        if (att->isWriteEnabled()) att->close();
        return ref;
    }
    // A viewport in the paper layout, freezing `frozen` when it is given.
    KxDbObjectId paperViewport(KxDbObjectId frozen = KxDbObjectId(), KxDbObjectId onLayer = KxDbObjectId()) {
        auto* vp = new KxDbViewport;
        // With a width and height of 10 around the centre (5, 5), the viewport covers 0 to 10 in
        // both directions.
        vp->setCenterPoint(KxGePoint3d(5, 5, 0));
        vp->setWidth(10);
        vp->setHeight(10);
        if (!onLayer.isNull()) vp->setLayer(onLayer);
        KxDbObjectId id = append(vp, db->paperSpaceId());
        // Freezing is done on the viewport after it has been added to the paper layout, through a
        // newly opened pointer.
        if (!frozen.isNull()) {
            KxDbObjectPointer<KxDbViewport> v(id, KxDb::kForWrite);
            KxDbObjectIdArray layers;
            layers.append(frozen);
            EXPECT_EQ(v->freezeLayersInViewport(layers), Kxen::eOk);
        }
        return id;
    }

    // A layer that cannot be opened also gives false, so a false result alone does not prove that
    // the layer is on. The two helpers below behave the same way.
    bool isOff(KxDbObjectId layerId) {
        KxDbObjectPointer<KxDbLayerTableRecord> l(layerId, KxDb::kForRead);
        return l && l->isOff();
    }
    bool isFrozen(KxDbObjectId layerId) {
        KxDbObjectPointer<KxDbLayerTableRecord> l(layerId, KxDb::kForRead);
        return l && l->isFrozen();
    }
    bool isFrozenIn(KxDbObjectId viewport, KxDbObjectId layerId) {
        KxDbObjectPointer<KxDbViewport> v(viewport, KxDb::kForRead);
        return v && v->isLayerFrozenInViewport(layerId);
    }
    KxString currentLayout() { return kxedLayoutManager()->findActiveLayout(); }
    static KxDbObjectIdArray ids(std::initializer_list<KxDbObjectId> list) {
        KxDbObjectIdArray a;
        for (const KxDbObjectId& id : list) a.append(id);
        return a;
    }

    kxtest::DrawingBuilder build() const { return kxtest::DrawingBuilder(db); }

    // Not owned here; it is valid from SetUp() until the document is closed.
    KxDbDatabase* db = nullptr;
    KxApDocument* doc = nullptr;

  private:
    // The number of live selection sets before the test, compared again in TearDown().
    int m_sets = 0;
};
}  // namespace kxtest
