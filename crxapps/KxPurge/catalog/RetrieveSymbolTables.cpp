// Listing and marking of the kinds that live in symbol tables.
#include <memory>

#include "catalog/KxDbPurgeCategory.h"
#include "catalog/KxPurgeReservedNames.h"
#include "db/KxDbDatabase.h"
#include "db/KxDbSymbolTable.h"
#include "db/KxResBuf.h"
#include "db/catalog/KxDbCatalogServices.h"
#include "db/catalog/KxSymUtilIterator.h"
#include "db/purge/DbPurgeHelper.h"
#include "ed/KxEdSysVars.h"
#include "rx/KxRxVariablesDictionary.h"

namespace {

// Only the exact value 1 lists records that come from external references. 0 is passed as the
// default, so an unset variable leaves them out.
bool listExternalReferences() {
    return KxRxVariablesDictionary::getInt16(L"PURGEXREF", 0) == 1;
}

// Allocated with new because the pointer ends up in the category's item list, whose entries
// removeHiddenLayers deletes one by one. The layout and anonymous flags are left to the caller to
// set.
DBOBJECTINFO* newInfo(const KxString& name, KxDbObjectId id, bool dependent) {
    auto* info = new DBOBJECTINFO;
    info->name = name;
    info->objectId = id;
    info->isDependent = dependent;
    return info;
}

// The name a record is listed by: a shape file is known by its file name (its record name is
// usually empty), every other record by its name.
Kxen::ErrorStatus listedName(const KxDbSymbolTableRecord* record, KxString& name) {
    // The cast yields null for a record that is no text style, which then falls through to
    // getName.
    if (auto* style = KxDbTextStyleTableRecord::cast(record); style && style->isShapeFile()) {
        name = style->fileName();
        return Kxen::eOk;
    }
    return record->getName(name);
}

// Walks a table's live records: `visit(record, name)` lists the record or not.
template <typename Table, typename Record, typename Visit>
void walkTable(KxDbDatabase* db, Visit&& visit) {
    Table* table = nullptr;
    if (db->getSymbolTable(table, KxDb::kForRead) != Kxen::eOk || !table) return;
    const bool withXrefs = listExternalReferences();
    std::unique_ptr<KxDbSymbolTableIterator> it(table->newIterator(true, true));
    for (; it && !it->done(); it->step()) {
        Record* record = nullptr;
        // Nothing was opened when this fails, so there is nothing to close before moving on.
        if (it->getRecord(record, KxDb::kForRead) != Kxen::eOk) continue;
        KxString name;
        // The dependency test comes first, so a skipped external record is never asked for its
        // name. A record whose name can't be read, or is empty, is passed over as well, so
        // visitors may look at name[0] without a check.
        if ((!withXrefs && record->isDependent()) || listedName(record, name) != Kxen::eOk || name.empty()) {
            record->close();
            continue;
        }
        // The record is open for read only during this call and is closed right after it. A
        // visitor must neither close it nor keep the pointer, only its id.
        visit(record, name);
        record->close();
    }
    // Left to the unique_ptr, the iterator would be destroyed at the end of the function, after
    // the table it walks had been closed.
    it.reset();
    table->close();
}

}  // namespace

// ---- blocks ----

void KxDbPurgeCategory_Block::retrieve() {
    recordDatabase();
    if (!m_database) return;
    const auto* services = KxDbSymbolUtilities::servicesPtr106();
    const KxDbObjectId model = services->blockModelSpaceId(m_database);
    const KxDbObjectId paper = services->blockPaperSpaceId(m_database);
    walkTable<KxDbBlockTable, KxDbBlockTableRecord>(
        m_database, [&](KxDbBlockTableRecord* block, const KxString& name) {
            const KxDbObjectId id = block->objectId();
            // Both halves must hold: the name or flag marks a special block, and the id is that of
            // the current model or paper space. Another starred block, say *U12, has a different
            // id and is listed.
            if ((name[0] == L'*' || block->isAnonymous()) && (id == model || id == paper)) return;
            m_candidateIds.append(id);
            DBOBJECTINFO* info = newInfo(name, id, block->isDependent());
            // A space block in any spelling stays, linked to its layout or not.
            info->isLayout = block->isLayout() || kxdbIsSpaceBlockName(name.c_str());
            info->isAnonymous = block->isAnonymous();
            Add(info);
        });
    // Runs once the walk is over, when all the candidates are collected and the table is closed
    // again.
    markPurgeableBlocks();
}

void KxDbPurgeCategory_Block::markPurgeableBlocks() {
    // Relies on isLayout as retrieve set it. Being anonymous doesn't rule a block out here.
    markCandidates([](const DBOBJECTINFO& info) { return !info.isLayout; });
}

// ---- dimension styles ----

void KxDbPurgeCategory_DimensionStyle::retrieve() {
    recordDatabase();
    if (!m_database) return;
    walkTable<KxDbDimStyleTable, KxDbDimStyleTableRecord>(
        m_database, [&](KxDbDimStyleTableRecord* style, const KxString& name) {
            m_candidateIds.append(style->objectId());
            Add(newInfo(name, style->objectId(), style->isDependent()));
        });
    markPurgeableDimStyles();
}

void KxDbPurgeCategory_DimensionStyle::markPurgeableDimStyles() {
    // Compared without regard to case, so Standard is refused just like STANDARD.
    markCandidates([](const DBOBJECTINFO& info) { return !kxutEqualNoCase(info.name, L"STANDARD"); });
}

// ---- layers ----

void KxDbPurgeCategory_Layer::retrieve() {
    recordDatabase();
    if (!m_database) return;
    const bool withXrefs = listExternalReferences();
    // This walk doesn't go through walkTable, so it repeats the same filters: external records,
    // unreadable names and empty names. The object pointer closes the layer by itself, which is
    // why the continue statements need no close.
    for (SymUtil::Iterator it(m_database, KxDbNameTable::Layer); !it.done(); it.step()) {
        KxDbObjectPointer<KxDbLayerTableRecord> layer(it.objectId(), KxDb::kForRead);
        if (!layer || (!withXrefs && layer->isDependent())) continue;
        KxString name;
        if (layer->getName(name) != Kxen::eOk || name.empty()) continue;
        m_candidateIds.append(layer->objectId());
        DBOBJECTINFO* info = newInfo(name, layer->objectId(), layer->isDependent());
        // For layers the anonymous flag carries "hidden"; removeHiddenLayers reads it with that
        // meaning.
        info->isAnonymous = layer->isHidden();
        Add(info);
    }
    // Marking must come before the removal, which keeps a hidden layer only if it has been marked
    // purgeable.
    markPurgeableLayers();
    removeHiddenLayers();
}

void KxDbPurgeCategory_Layer::markPurgeableLayers() {
    markCandidates([](const DBOBJECTINFO& info) {
        return !kxutEqualNoCase(info.name, L"0") && !kxutEqualNoCase(info.name, L"DEFPOINTS");
    });
}

// Walked from the end, so the kept records end in reverse listing order.
void KxDbPurgeCategory_Layer::removeHiddenLayers() {
    std::vector<DBOBJECTINFO*> kept;
    kept.reserve(m_items.size());
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        // With the items A, H, B, where H is hidden and not purgeable, H is deleted and the list
        // becomes B, A.
        if (!(*it)->isAnonymous || (*it)->isPurgeable)
            kept.push_back(*it);
        else
            delete *it;
    }
    // By now each old pointer is either in kept or deleted, so replacing the list neither leaks
    // nor leaves a dangling entry. The candidate ids are not touched here.
    m_items = std::move(kept);
}

// ---- linetypes ----

void KxDbPurgeCategory_LineType::retrieve() {
    // The shown names are the localized reserved names: without them the standard linetypes
    // would be listed with empty names.
    kxpurge::fillLocalizedReservedNames();
    recordDatabase();
    if (!m_database) return;
    const auto* services = KxDbSymbolUtilities::servicesPtr106();
    walkTable<KxDbLinetypeTable, KxDbLinetypeTableRecord>(
        m_database, [&](KxDbLinetypeTableRecord* ltype, const KxString& name) {
            // A standard linetype swaps its stored name for the localized one: index 1 for by
            // block, 0 for by layer, 3 for continuous. Any other keeps its own name.
            KxString shown = name;
            if (services->isLinetypeByBlockName(name.c_str()))
                shown = kxpurge::localizedReservedName(1);
            else if (services->isLinetypeByLayerName(name.c_str()))
                shown = kxpurge::localizedReservedName(0);
            else if (services->isLinetypeContinuousName(name.c_str()))
                shown = kxpurge::localizedReservedName(3);
            m_candidateIds.append(ltype->objectId());
            Add(newInfo(shown, ltype->objectId(), ltype->isDependent()));
        });
    markCandidates([](const DBOBJECTINFO& info) {
        // The items hold the localized names by now, so the test must use the same three indexes
        // as the walk above. A standard linetype missing from this list would pass as purgeable.
        for (int kind : {1, 0, 3})
            if (kxutEqualNoCase(info.name, kxpurge::localizedReservedName(kind))) return false;
        return true;
    });
}

// ---- shapes and text styles ----

void KxDbPurgeCategory_Shape::retrieve() {
    recordDatabase();
    if (!m_database) return;
    walkTable<KxDbTextStyleTable, KxDbTextStyleTableRecord>(
        m_database, [&](KxDbTextStyleTableRecord* style, const KxString& fileName) {
            // Shape files and text styles share one table. This category takes the shape files and
            // the text style category takes the rest, so no record is listed in both.
            if (!style->isShapeFile()) return;
            m_candidateIds.append(style->objectId());
            Add(newInfo(fileName, style->objectId(), style->isDependent()));
        });
    markCandidates([](const DBOBJECTINFO&) { return true; });
}

void KxDbPurgeCategory_TextStyle::retrieve() {
    recordDatabase();
    if (!m_database) return;
    walkTable<KxDbTextStyleTable, KxDbTextStyleTableRecord>(
        m_database, [&](KxDbTextStyleTableRecord* style, const KxString& name) {
            if (style->isShapeFile()) return;
            m_candidateIds.append(style->objectId());
            Add(newInfo(name, style->objectId(), style->isDependent()));
        });
    markCandidates([this](const DBOBJECTINFO& info) {
        // The alternate font stays: the host falls back on it when a font is missing.
        KxResBuf* value = kxutNewRb(RTSTR);
        if (kxedGetVar(L"FONTALT", value) == RTNORM && value->restype == RTSTR && value->resval.rstring &&
            value->resval.rstring[0])
            m_fontAlt = value->resval.rstring;
        // Releasing the buffer frees its string too, so the font name has to be stored in
        // m_fontAlt before this.
        kxutRelRb(value);
        // While no alternate font is known, every style is refused rather than risk offering the
        // one in use as the fallback.
        if (m_fontAlt.empty()) return false;
        return !kxutEqualNoCase(info.name, m_fontAlt) && !kxutEqualNoCase(info.name, L"STANDARD");
    });
}
