#include "hardpurge/KxPreviewDbRestore.h"

#include <cstring>

#include "ed/hardpurge/KxDbGlobals.h"

namespace {
// The globals of the application, or the host's own when it holds none; looked up on every use.
KxDbGlobalsState* currentState() {
    KxDbGlobals* globals = kxdbApplicationGlobals();
    if (!globals) globals = KxDbGlobals::getDefaultGlobals();
    return globals->previewState();
}

// Field by field; the one owned text is duplicated, the rest copied as it stands.
void copyState(const KxDbGlobalsState& from, KxDbGlobalsState& to) {
    to.previewMode = from.previewMode;
    kxutUpdString(from.description, &to.description);
    to.previewDatabase = from.previewDatabase;
    to.previewFlags = from.previewFlags;
    to.highlightColor = from.highlightColor;
    to.selectionCount = from.selectionCount;
    to.viewCenterX = from.viewCenterX;
    to.viewCenterY = from.viewCenterY;
    std::memcpy(to.drawingPath, from.drawingPath, sizeof to.drawingPath);
    std::memcpy(to.layoutName, from.layoutName, sizeof to.layoutName);
    std::memcpy(to.tag, from.tag, sizeof to.tag);
    std::memcpy(to.options, from.options, sizeof to.options);
}
}  // namespace

KxPreviewDbRestore::KxPreviewDbRestore() : m_saved(new KxDbGlobalsState{}) {
    copyState(*currentState(), *m_saved);
}

KxPreviewDbRestore::~KxPreviewDbRestore() {
    copyState(*m_saved, *currentState());
    kxutDelBuffer(m_saved->description);
    delete m_saved;
}
