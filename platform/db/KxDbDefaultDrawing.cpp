/*
 * Fills a new database with the tables, the named-objects dictionary and the standard records a
 * drawing starts with. buildDefaultContents drives the work: DefaultDrawing gives each object its
 * owner, adds it to the database and lists it under its name, while addVisualStyles and addLayouts
 * fill two of the larger dictionaries. The order matters because later objects store the ids of
 * earlier ones: linetypes come before layer "0", the text style before the dimension style, and
 * the space blocks before the layouts. Ids that serve as the drawing's current settings go into
 * the database's members as they are produced.
 */
#include "db/KxDbBlockReference.h"
#include "db/KxDbClasses.h"
#include "db/KxDbDatabase.h"
#include "db/KxDbDictionary.h"
#include "db/KxDbLayout.h"
#include "db/KxDbStyles.h"
#include "db/KxDbSymbolTable.h"

namespace {
// Builds without opening anything: the database is not handed out yet.
class DefaultDrawing {
  public:
    explicit DefaultDrawing(KxDbDatabase* db) : m_db(db) {}

    // The owner is set before the database takes the object. A null owner is passed for the symbol
    // tables and the named-objects dictionary, which are the roots that everything else here hangs
    // from.
    KxDbObjectId add(KxDbObject* obj, KxDbObjectId owner) {
        obj->setOwnerId(owner);
        KxDbObjectId id;
        m_db->addKxDbObject(id, obj);
        return id;
    }

    // The table kind is asked of the new object, so the template argument alone decides which
    // table is made and registered. The id comes back through the parameter and the pointer stays
    // usable for adding records.
    template <typename Table>
    Table* table(KxDbObjectId& id) {
        auto* t = new Table;
        id = add(t, KxDbObjectId());
        m_db->setTableId(t->tableKind(), id);
        return t;
    }

    // The table must have been added already, since its id becomes the record's owner. The record
    // is named before it is added and is listed in the table only once it has an id.
    KxDbObjectId record(KxDbSymbolTable* table, KxDbSymbolTableRecord* rec, const wchar_t* name) {
        rec->setName(name);
        KxDbObjectId id = add(rec, table->objectId());
        table->addOwnedObject(id);
        // Block records alone take this step; the cast gives null for layers, linetypes and the
        // rest. It runs after the add, when the record already has its id and owner.
        if (auto* btr = KxDbBlockTableRecord::cast(rec)) btr->makeBlockBeginEnd();
        return id;
    }

    // A caller that needs a special kind of dictionary passes its own object, as the plot styles
    // do; otherwise a plain one is made. The parent must already be in the database.
    KxDbDictionary* dictionary(KxDbDictionary* parent, const wchar_t* key, KxDbDictionary* dict = nullptr) {
        if (!dict) dict = new KxDbDictionary;
        entry(parent, key, dict);
        return dict;
    }

    // The object is added first because setAt refuses a null id. Its owner is the parent
    // dictionary, the same one setAt assigns again.
    KxDbObjectId entry(KxDbDictionary* parent, const wchar_t* key, KxDbObject* obj) {
        KxDbObjectId id = add(obj, parent->objectId());
        parent->setAt(key, id);
        return id;
    }

  private:
    KxDbDatabase* m_db;
};

// The built-in visual styles.
void addVisualStyles(DefaultDrawing& d, KxDbDictionary* nod) {
    auto* visualStyles = d.dictionary(nod, KXDB_VISUALSTYLE_DICTIONARY);
    struct Vs {
        const wchar_t* name;
        int type;
        bool internal;
    };
    // Rows are sorted by name, not by type number, and the dictionary keeps that order. The
    // numbers are stored as given and have gaps: 17 to 19 do not occur.
    for (const Vs& vs : {Vs{L"2dWireframe", 4, false},
                         Vs{L"Basic", 7, true},
                         Vs{L"Brighten", 12, true},
                         Vs{L"ColorChange", 16, true},
                         Vs{L"Conceptual", 9, false},
                         Vs{L"Dim", 11, true},
                         Vs{L"EdgeColorOff", 22, true},
                         Vs{L"Facepattern", 15, true},
                         Vs{L"Flat", 0, true},
                         Vs{L"FlatWithEdges", 1, true},
                         Vs{L"Gouraud", 2, true},
                         Vs{L"GouraudWithEdges", 3, true},
                         Vs{L"Hidden", 6, false},
                         Vs{L"JitterOff", 20, true},
                         Vs{L"Linepattern", 14, true},
                         Vs{L"Modeling", 10, true},
                         Vs{L"OverhangOff", 21, true},
                         Vs{L"Realistic", 8, false},
                         Vs{L"Shaded", 27, false},
                         Vs{L"Shaded with edges", 26, false},
                         Vs{L"Shades of Gray", 23, false},
                         Vs{L"Sketchy", 24, false},
                         Vs{L"Thicken", 13, true},
                         Vs{L"Wireframe", 5, false},
                         Vs{L"X-Ray", 25, false}}) {
        auto* v = new KxDbVisualStyle;
        v->setDescription(vs.name);
        v->setType(vs.type);
        v->setInternalUseOnly(vs.internal);
        d.entry(visualStyles, vs.name, v);
    }
}

// The model layout and one paper layout, each linked to its space block.
void addLayouts(DefaultDrawing& d, KxDbDictionary* nod, KxDbObjectId model, KxDbObjectId paper) {
    auto* layouts = d.dictionary(nod, KXDB_LAYOUT_DICTIONARY);
    struct Lo {
        const wchar_t* name;
        KxDbObjectId block;
        int tab;
    };
    for (const Lo& lo : {Lo{L"Model", model, 0}, Lo{L"Layout1", paper, 1}}) {
        auto* layout = new KxDbLayout;
        layout->setLayoutName(lo.name);
        layout->setTabOrder(lo.tab);
        // Layout and block point at each other. This direction can be set at once, because the
        // block existed before the layout.
        layout->setBlockTableRecordId(lo.block);
        layout->setDefaultPlotSettings();
        KxDbObjectId lid = d.entry(layouts, lo.name, layout);
        // The link back has to wait until entry() has added the layout and returned its id. The
        // block is reached directly through its stub, without opening it.
        if (auto* btr = KxDbBlockTableRecord::cast(lo.block.stub()->object)) btr->setLayoutId(lid);
    }
}
}  // namespace

// The standard contents of a new drawing.
void KxDbDatabase::buildDefaultContents() {
    kxdbRegisterClasses();
    DefaultDrawing d(this);
    // Each table() call overwrites this id. Nothing below reads it, as record() takes the owner id
    // from the table pointer.
    KxDbObjectId id;

    // The tables, in the order of a drawing's TABLES section.
    auto* vports = d.table<KxDbViewportTable>(id);
    auto* ltypes = d.table<KxDbLinetypeTable>(id);
    auto* layers = d.table<KxDbLayerTable>(id);
    auto* styles = d.table<KxDbTextStyleTable>(id);
    d.table<KxDbViewTable>(id);
    d.table<KxDbUCSTable>(id);
    auto* apps = d.table<KxDbRegAppTable>(id);
    auto* dimstyles = d.table<KxDbDimStyleTable>(id);
    auto* blocks = d.table<KxDbBlockTable>(id);

    auto* nod = new KxDbDictionary;
    // Added before any other dictionary, since each of those takes this one's id as its owner.
    m_nod = d.add(nod, KxDbObjectId());

    d.record(vports, new KxDbViewportTableRecord, L"*Active");
    // These must exist before continuousLinetype() and byLayerLinetype() are called below for
    // layer "0" and the current linetype.
    for (const wchar_t* name : {L"ByBlock", L"ByLayer", L"Continuous"}) {
        auto* lt = new KxDbLinetypeTableRecord;
        if (std::wstring_view(name) == L"Continuous") lt->setComments(L"Solid line");
        d.record(ltypes, lt, name);
    }
    auto* layer0 = new KxDbLayerTableRecord;
    layer0->setLinetypeObjectId(continuousLinetype());
    m_clayer = d.record(layers, layer0, L"0");
    auto* standard = new KxDbTextStyleTableRecord;
    standard->setFileName(L"txt");
    m_textstyle = d.record(styles, standard, L"Standard");
    // The text style for dimensions starts as the current text style, and the "Standard" dimension
    // style below gets the same id.
    m_dimtxsty = m_textstyle;
    d.record(apps, new KxDbRegAppTableRecord, L"ACAD");
    auto* dimStandard = new KxDbDimStyleTableRecord;
    dimStandard->setDimtxsty(m_textstyle);
    m_dimstyle = d.record(dimstyles, dimStandard, L"Standard");
    // Both space block ids are kept in locals until addLayouts ties them to their layouts.
    KxDbObjectId model = d.record(blocks, new KxDbBlockTableRecord, L"*Model_Space");
    KxDbObjectId paper = d.record(blocks, new KxDbBlockTableRecord, L"*Paper_Space");
    m_celtype = byLayerLinetype();

    // The named-objects dictionary and its standard entries.
    d.dictionary(nod, KXDB_GROUP_DICTIONARY);

    auto* mlstyles = d.dictionary(nod, KXDB_MLINESTYLE_DICTIONARY);
    auto* mlStandard = new KxDbMlineStyle;
    mlStandard->setName(L"Standard");
    mlStandard->initMlineStyle();
    m_cmlstyle = d.entry(mlstyles, L"Standard", mlStandard);

    auto* plotStyles = new KxDbDictionaryWithDefault;
    d.dictionary(nod, KXDB_PLOTSTYLENAME_DICTIONARY, plotStyles);
    // The dictionary went into the database on the line above, so "Normal" can take it as owner.
    // The id of the new entry then becomes the default.
    plotStyles->setDefaultId(d.entry(plotStyles, L"Normal", new KxDbPlaceHolder));

    auto* materials = d.dictionary(nod, KXDB_MATERIAL_DICTIONARY);
    for (const wchar_t* name : {L"ByBlock", L"ByLayer", L"Global"}) {
        auto* m = new KxDbMaterial;
        m->setName(name);
        d.entry(materials, name, m);
    }
    m_cmaterial = byLayerMaterial();

    addVisualStyles(d, nod);

    auto* tableStyles = d.dictionary(nod, KXDB_TABLESTYLE_DICTIONARY);
    auto* tsStandard = new KxDbTableStyle;
    tsStandard->setDescription(L"Standard");
    m_tablestyle = d.entry(tableStyles, L"Standard", tsStandard);

    auto* mleaderStyles = d.dictionary(nod, KXDB_MLEADERSTYLE_DICTIONARY);
    m_mleaderstyle = d.entry(mleaderStyles, L"Standard", new KxDbMLeaderStyle);

    addLayouts(d, nod, model, paper);

    auto* detailStyles = d.dictionary(nod, KXDB_DETAILVIEWSTYLE_DICTIONARY);
    m_detailViewStyle = d.entry(detailStyles, L"Imperial24", new KxDbDetailViewStyle);
    auto* sectionStyles = d.dictionary(nod, KXDB_SECTIONVIEWSTYLE_DICTIONARY);
    m_sectionViewStyle = d.entry(sectionStyles, L"Imperial24", new KxDbSectionViewStyle);

    m_dxfVersion = KxDbDxfVersion::R2018;
}
