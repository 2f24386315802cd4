// Removal of geometry that shows nothing: curves of no length (flag 1) and texts without a visible
// character (flag 2), in every block of the drawing except external references.
#include <cwctype>

#include "db/KxDb2dPolyline.h"
#include "db/KxDbCurves.h"
#include "db/KxDbDatabase.h"
#include "db/KxDbPolyline.h"
#include "db/KxDbSymbolTable.h"
#include "db/KxDbText.h"
#include "db/purge/KxDbEmptyObjects.h"

namespace {
bool isCurveOfNoLength(const KxDbEntity* e) {
    const double tol = KxGeContext::gTol.equalPoint;
    if (auto* circle = KxDbCircle::cast(e)) return circle->radius() <= tol;
    if (auto* arc = KxDbArc::cast(e)) return arc->radius() <= tol;
    bool known =
        KxDbLine::cast(e) || KxDbPolyline::cast(e) || KxDb2dPolyline::cast(e) || KxDb3dPolyline::cast(e);
    if (!known) return false;
    auto* curve = KxDbCurve::cast(e);
    double start = 0, end = 0, length = 0;
    if (curve->getStartParam(start) != Kxen::eOk) return false;
    Kxen::ErrorStatus es = curve->getEndParam(end);
    if (es == Kxen::eDegenerateGeometry) return true;
    if (es != Kxen::eOk) return false;
    if (curve->getDistAtParam(end, length) != Kxen::eOk) return false;
    return length <= tol;
}

bool isEmptyText(const KxDbEntity* e) {
    if (auto* def = KxDbAttributeDefinition::cast(e))
        return !kxdbHasVisibleText(def->tag(), false) && !kxdbHasVisibleText(def->textString(), false);
    if (KxDbAttribute::cast(e)) return false;  // belongs to its block reference
    if (auto* text = KxDbText::cast(e)) return !kxdbHasVisibleText(text->textString(), false);
    if (auto* mtext = KxDbMText::cast(e)) return !kxdbHasVisibleText(mtext->contents(), true);
    return false;
}
}  // namespace

bool kxdbHasVisibleText(std::wstring_view text, bool formatted) {
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (formatted && (c == L'{' || c == L'}')) continue;
        if (formatted && c == L'\\' && i + 1 < text.size()) {
            wchar_t code = text[++i];
            switch (code) {
                // Codes with a value up to ';': font, height, width, slant, tracking, alignment,
                // color, paragraph.
                case L'f':
                case L'F':
                case L'H':
                case L'W':
                case L'Q':
                case L'T':
                case L'A':
                case L'C':
                case L'c':
                case L'p': {
                    size_t end = text.find(L';', i);
                    if (end == std::wstring_view::npos) return false;
                    i = end;
                    continue;
                }
                // Switches and breaks that show nothing themselves.
                case L'L':
                case L'l':
                case L'O':
                case L'o':
                case L'K':
                case L'k':
                case L'P':
                case L'X':
                case L'~':
                    continue;
                default:
                    return true;  // an escaped character, stacked text, ...: visible
            }
        }
        if (c == L'%' && i + 2 < text.size() && text[i + 1] == L'%') {
            // %%c, %%d, %%p are symbols; %%u, %%o are switches
            wchar_t k = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(text[i + 2])));
            if (k == L'u' || k == L'o') {
                i += 2;
                continue;
            }
        }
        if (!std::iswspace(static_cast<wint_t>(c))) return true;
    }
    return false;
}

bool kxdbIsEmptyObject(const KxDbEntity* entity, int flags) {
    if (!entity) return false;
    return ((flags & 1) && isCurveOfNoLength(entity)) || ((flags & 2) && isEmptyText(entity));
}

int KxDbDatabase::eraseEmptyObjects(int flags) {
    if (!(flags & 3)) return 0;
    KxDbBlockTable* table = nullptr;
    if (getSymbolTable(table, KxDb::kForRead) != Kxen::eOk) return 0;
    std::vector<KxDbObjectId> blocks = table->recordIds();
    table->close();

    // Every entity first, then one look at each: a drawing of many small blocks has too few
    // entities per block to ask for the next ones ahead of time within a block.
    std::vector<KxDbObjectId> entities;
    for (KxDbObjectId blockId : blocks) {
        KxDbObjectPointer<KxDbBlockTableRecord> block(blockId, KxDb::kForRead);
        if (!block || block->isFromExternalReference()) continue;
        for (const KxDbObjectId& id : block->entityList())
            if (id.isValid() && !id.isErased()) entities.push_back(id);
    }
    std::vector<KxDbObjectId> doomed;
    // Each open waits on a cache miss for the object: ask for the next ones' stubs and objects.
    constexpr size_t kStubAhead = 16, kObjectAhead = 8;
    for (size_t i = 0; i < entities.size(); ++i) {
        if (i + kStubAhead < entities.size()) __builtin_prefetch(entities[i + kStubAhead].stub());
        if (i + kObjectAhead < entities.size())
            if (const KxDbStub* ahead = entities[i + kObjectAhead].stub(); ahead->object)
                __builtin_prefetch(ahead->object);
        KxDbObjectPointer<KxDbEntity> entity(entities[i], KxDb::kForRead);
        if (entity && kxdbIsEmptyObject(entity.object(), flags)) doomed.push_back(entities[i]);
    }
    int erased = 0;
    for (KxDbObjectId id : doomed) {
        KxDbObjectPointer<KxDbEntity> entity(id, KxDb::kForWrite);
        if (entity && entity->erase() == Kxen::eOk) ++erased;
    }
    return erased;
}
