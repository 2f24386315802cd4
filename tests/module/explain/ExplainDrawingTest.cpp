// Every reason of every kind on one drawing made by an independent DXF library, with the styles it
// cannot write (view styles, current plot styles, ...) added in memory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ExplainerKinds.h"
#include "db/KxDbDictionary.h"
#include "db/KxDbHostApplicationServices.h"
#include "db/KxDbStyles.h"
#include "dxf/KxDxfFile.h"

namespace {

using namespace explaintest;

// Returns null when the script cannot be run or exits with an error, which the caller turns into a
// skipped test. A drawing that was made but cannot be read is recorded as a failure first, so it
// does not pass as a mere skip.
std::unique_ptr<KxDbDatabase> readExplainDrawing() {
    const std::string out = kxtest::makeTempDir() + "/explain.dxf";
    // The quotes keep paths with spaces as single arguments, and the script's error output is
    // discarded because the exit status alone decides.
    const std::string cmd = "/usr/bin/python3 '" + kxtest::sourceDir() +
                            "/tests/e2e/fixtures/explain_drawing.py' '" + out + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return nullptr;
    KxDxfReadResult read = kxdxfReadFile(out);
    EXPECT_TRUE(read.database) << read.error.toUtf8();
    // The move has to be written out: a member of a local object is not moved implicitly on
    // return, and a unique_ptr cannot be copied.
    return std::move(read.database);
}

// Adds an entry to one of the named-objects dictionary's dictionaries, making that one if needed.
KxDbObjectId addEntry(KxDbDatabase* db, const wchar_t* dictionary, const wchar_t* key, KxDbObject* obj) {
    // Takes over obj in every outcome: it ends up in the dictionary or is deleted here, and a null
    // id is returned if it was not added. Callers therefore pass a new object directly and never
    // free it.
    KxDbObjectId dictId = db->namedDictionaryEntry(dictionary);
    if (dictId.isNull()) {
        KxDbObjectPointer<KxDbDictionary> nod(db->namedObjectsDictionaryId(), KxDb::kForWrite);
        EXPECT_TRUE(nod);
        if (!nod) {
            delete obj;
            return KxDbObjectId();
        }
        // setAt fills dictId with the new dictionary's id, which the code after this block opens.
        // The named-objects dictionary is released at the end of the block, before that happens.
        EXPECT_EQ(nod->setAt(dictionary, new KxDbDictionary, dictId), Kxen::eOk);
    }
    KxDbObjectPointer<KxDbDictionary> dict(dictId, KxDb::kForWrite);
    EXPECT_TRUE(dict);
    KxDbObjectId id;
    if (!dict || dict->setAt(key, obj, id) != Kxen::eOk) {
        ADD_FAILURE() << "entry not added";
        // A non-null id means the object may already belong to the database, and deleting it then
        // could free it twice. Only while the id is still null is it certainly ours to delete.
        if (id.isNull()) delete obj;
    }
    return id;
}

// What the drawing lacks: the view styles, and current styles that DXF writes by handle.
void addInMemoryItems(KxDbDatabase* db) {
    // This style is made both current and external by name, so that one item can show which of the
    // two tests wins. The section styles below keep the two apart: CURRENT_SECTION is current and
    // XREF|SECTION is not.
    const KxDbObjectId detail =
        addEntry(db, KXDB_DETAILVIEWSTYLE_DICTIONARY, L"XREF|DETAIL", new KxDbDetailViewStyle);
    addEntry(db, KXDB_DETAILVIEWSTYLE_DICTIONARY, L"SPARE_DETAIL", new KxDbDetailViewStyle);
    EXPECT_EQ(db->setDetailViewStyle(detail), Kxen::eOk);
    const KxDbObjectId section =
        addEntry(db, KXDB_SECTIONVIEWSTYLE_DICTIONARY, L"CURRENT_SECTION", new KxDbSectionViewStyle);
    addEntry(db, KXDB_SECTIONVIEWSTYLE_DICTIONARY, L"XREF|SECTION", new KxDbSectionViewStyle);
    addEntry(db, KXDB_SECTIONVIEWSTYLE_DICTIONARY, L"SPARE_SECTION", new KxDbSectionViewStyle);
    EXPECT_EQ(db->setSectionViewStyle(section), Kxen::eOk);

    // Plot style names are plain placeholder objects, known only by their dictionary key. Making
    // one current needs the by-id mode together with the id of the entry.
    const KxDbObjectId plot =
        addEntry(db, KXDB_PLOTSTYLENAME_DICTIONARY, L"CURRENT_PLOT", new KxDbPlaceHolder);
    addEntry(db, KXDB_PLOTSTYLENAME_DICTIONARY, L"SPARE_PLOT", new KxDbPlaceHolder);
    EXPECT_EQ(db->setCePlotStyleName(KxDb::kPlotStyleNameById, plot), Kxen::eOk);

    auto* material = new KxDbMaterial;
    // The material gets its name set as well as its dictionary key, and the two are kept equal so
    // that a lookup by either finds the same item.
    material->setName(L"CURRENT_MATERIAL");
    EXPECT_EQ(db->setCmaterial(addEntry(db, KXDB_MATERIAL_DICTIONARY, L"CURRENT_MATERIAL", material)),
              Kxen::eOk);

    EXPECT_EQ(
        db->setTablestyle(addEntry(db, KXDB_TABLESTYLE_DICTIONARY, L"CURRENT_TABLE", new KxDbTableStyle)),
        Kxen::eOk);
    addEntry(db, KXDB_TABLESTYLE_DICTIONARY, L"SPARE_TABLE", new KxDbTableStyle);
    // The library writes no table style of its own.
    {
        // The dictionary is only looked at here and is closed before addEntry opens the same one
        // for writing. If it cannot be opened, the style counts as absent and is added.
        KxDbObjectPointer<KxDbDictionary> tables(db->tableStyleDictionaryId(), KxDb::kForRead);
        const bool hasStandard = tables && tables->has(L"Standard");
        tables.close();
        if (!hasStandard) addEntry(db, KXDB_TABLESTYLE_DICTIONARY, L"Standard", new KxDbTableStyle);
    }
    const KxDbObjectId leader =
        addEntry(db, KXDB_MLEADERSTYLE_DICTIONARY, L"CURRENT_MLEADER", new KxDbMLeaderStyle);
    EXPECT_EQ(db->setMLeaderstyle(leader), Kxen::eOk);
    KX_EXPECT_NO_OPEN_OBJECTS(db);
}

// Restores the working database and the variables the test changes.
class ExplainDrawingScope {
  public:
    // The old values are read in the initializer list, before the body changes either of them;
    // reading them later would save the test's own settings. The working database must be switched
    // because explainItem retrieves its lists from that one and takes no database argument.
    explicit ExplainDrawingScope(KxDbDatabase* db)
        : m_previous(kxdbHostApplicationServices()->workingDatabase()),
          m_purgeXref(KxRxVariablesDictionary::getInt16(L"PURGEXREF", 0)) {
        kxdbHostApplicationServices()->setWorkingDatabase(db);
        // External records are listed only then.
        KxRxVariablesDictionary::setInt16(L"PURGEXREF", 1);
    }
    ~ExplainDrawingScope() {
        KxRxVariablesDictionary::setInt16(L"PURGEXREF", m_purgeXref);
        kxdbHostApplicationServices()->setWorkingDatabase(m_previous);
    }
    // A copy would restore the saved values a second time, possibly after something else had
    // changed them.
    ExplainDrawingScope(const ExplainDrawingScope&) = delete;
    ExplainDrawingScope& operator=(const ExplainDrawingScope&) = delete;

  private:
    KxDbDatabase* m_previous;
    int16_t m_purgeXref;
};

// One expectation: the item called name in the list of that kind must give exactly these reason
// and detail lines. The lists are views of arrays that live as long as the row they initialize, so
// rows must stay where they are declared and not be copied out of the test.
struct Row {
    Kind kind;
    const wchar_t* name;
    std::initializer_list<unsigned> reason;
    std::initializer_list<unsigned> detail;  // empty: the detail stays as it was
    bool markDependent = false;              // dictionary kinds: mark the record external first
};

}  // namespace

TEST(ExplainDrawing, EveryReasonOfEveryKind) {
    std::unique_ptr<KxDbDatabase> db = readExplainDrawing();
    if (!db) GTEST_SKIP() << "the fixture drawing could not be made (python3 with ezdxf)";
    // Declared after db and so destroyed before it: the previous working database is back in place
    // by the time this one is deleted.
    ExplainDrawingScope scope(db.get());
    addInMemoryItems(db.get());
    // Compared with a different case: the name test ignores case.
    FontAltGuard fontAlt(L"alt_font_style");
    // One explainer serves all the text style rows and is created once FONTALT has its test value.
    // The other kinds get a new explainer for each row.
    KxNonPurgeExplainer_TextStyle textStyles;

    // Several items appear twice, once plain and once marked external, to show the effect of the
    // mark alone: SPARE_MATERIAL goes from 62279 to 62278. Realistic gives 62283 both times, so
    // its own test comes before the external one. The order of such a pair does not matter, since
    // explainItem retrieves a new list for each row and the mark is lost with it; XREF|DETAIL is
    // marked in its first row and still gives 62368 in the next.
    const Row rows[] = {
        {Kind::Block, L"INSERTED_BLOCK", {62550, 62552}, {62570, 62571, 62572}},
        {Kind::Block, L"OUTER_BLOCK", {62550, 62552}, {62570, 62571, 62572}},
        {Kind::Block, L"INNER_BLOCK", {62550, 62551}, {62570, 62573}},
        // Inserted only in a dimension's picture: not nested in another block, and the picture's
        // references are not listed as referrers.
        {Kind::Block, L"ARROW_ONLY", {62631}, {}},
        {Kind::Block, L"XREF_WALLS", {62550, 62557}, {62570, 62576}},
        {Kind::Block, L"SPARE_BLOCK", {62631}, {}},

        {Kind::DimensionStyle, L"Standard", {62252}, {}},
        {Kind::DimensionStyle, L"CURRENT_DIM", {62220}, {}},
        {Kind::DimensionStyle, L"USED_DIM", {62221}, {}},
        {Kind::DimensionStyle, L"XREF|DIM", {62246}, {}},

        {Kind::Layer, L"0", {62215}, {}},
        {Kind::Layer, L"DefPoints", {62215}, {}},
        {Kind::Layer, L"XREF|WALLS", {62247}, {}},
        {Kind::Layer, L"CURRENT_LAYER", {62223}, {62528, 62529}},
        {Kind::Layer, L"USED_LAYER", {62527}, {62528, 62530, 62532}},
        {Kind::Layer, L"BLOCK_LAYER", {62527}, {62528, 62530, 62532, 62531}},

        {Kind::LineType, L"ByLayer", {62216}, {}},
        {Kind::LineType, L"ByBlock", {62216}, {}},
        {Kind::LineType, L"Continuous", {62216}, {}},
        {Kind::LineType, L"CURRENT_LT", {62224}, {}},
        {Kind::LineType, L"USED_LT", {62225}, {}},
        {Kind::LineType, L"XREF|DASHED", {62248}, {}},

        {Kind::Material, L"ByLayer", {62276}, {}},
        {Kind::Material, L"Global", {62276}, {}},
        {Kind::Material, L"CURRENT_MATERIAL", {62277}, {}},
        {Kind::Material, L"SPARE_MATERIAL", {62279}, {}},
        {Kind::Material, L"SPARE_MATERIAL", {62278}, {}, true},

        {Kind::MLineStyle, L"Standard", {62214}, {}},
        {Kind::MLineStyle, L"SPARE_MLSTYLE", {62235}, {}},
        {Kind::MLineStyle, L"SPARE_MLSTYLE", {62249}, {}, true},

        {Kind::PlotStyle, L"Normal", {62259}, {}},
        {Kind::PlotStyle, L"CURRENT_PLOT", {62262}, {}},
        {Kind::PlotStyle, L"SPARE_PLOT", {62261}, {}},
        {Kind::PlotStyle, L"SPARE_PLOT", {62260}, {}, true},

        // Standard is also the current style: the name test comes first.
        {Kind::TextStyle, L"Standard", {62217}, {}},
        {Kind::TextStyle, L"USED_STYLE", {62228}, {}},
        {Kind::TextStyle, L"ALT_FONT_STYLE", {62255}, {}},
        {Kind::TextStyle, L"XREF|NOTES", {62251}, {}},

        {Kind::Shape, L"extra.shx", {62236}, {}},
        {Kind::Shape, L"xref_extra.shx", {62250}, {}},

        {Kind::VisualStyle, L"Realistic", {62283}, {}},
        {Kind::VisualStyle, L"Realistic", {62283}, {}, true},
        {Kind::VisualStyle, L"USED_VS", {62286}, {}},
        {Kind::VisualStyle, L"SPARE_VS", {62282}, {}},
        {Kind::VisualStyle, L"SPARE_VS", {62287}, {}, true},

        {Kind::MLeaderStyle, L"Standard", {62291}, {}},
        {Kind::MLeaderStyle, L"CURRENT_MLEADER", {62294}, {}},
        {Kind::MLeaderStyle, L"SPARE_MLEADERSTYLE", {62292}, {}},
        {Kind::MLeaderStyle, L"SPARE_MLEADERSTYLE", {62293}, {}, true},

        {Kind::Group, L"FULL_GROUP", {62351}, {}},
        {Kind::Group, L"EMPTY_GROUP", {62352}, {}},

        {Kind::TableStyle, L"Standard", {62267}, {}},
        {Kind::TableStyle, L"CURRENT_TABLE", {62272}, {}},
        {Kind::TableStyle, L"SPARE_TABLE", {62270}, {}},
        {Kind::TableStyle, L"SPARE_TABLE", {62271}, {}, true},

        // External and current: the external-reference test comes first.
        {Kind::DetailViewStyle, L"XREF|DETAIL", {62369}, {}, true},
        {Kind::DetailViewStyle, L"XREF|DETAIL", {62368}, {}},
        {Kind::DetailViewStyle, L"SPARE_DETAIL", {62370}, {}},

        {Kind::SectionViewStyle, L"CURRENT_SECTION", {62362}, {}},
        {Kind::SectionViewStyle, L"XREF|SECTION", {62363}, {}, true},
        {Kind::SectionViewStyle, L"SPARE_SECTION", {62364}, {}},
    };
    for (const Row& row : rows) {
        // The trace names kind, item and mark, since the same kind and name can occur in two rows
        // and a bare text mismatch would not tell them apart.
        SCOPED_TRACE(std::string(kindInfo(row.kind).name) + " " + KxString(row.name).toUtf8() +
                     (row.markDependent ? " (external)" : ""));
        // Null makes explainItem create an explainer of its own from the table of kinds and drop
        // it after the call.
        IKxNonPurgeExplainer* explainer = row.kind == Kind::TextStyle ? &textStyles : nullptr;
        const Explained e = explainItem(row.kind, row.name, explainer, row.markDependent);
        EXPECT_EQ(e.reason, lines(row.reason));
        // For a row without detail ids both sides must be empty, because explainItem starts from
        // empty texts; any detail written by mistake fails here.
        EXPECT_EQ(e.detail, lines(row.detail));
    }
    // explainItem checks for open objects only after finding its item, so this last check also
    // covers whatever retrieving the lists left open.
    KX_EXPECT_NO_OPEN_OBJECTS(db.get());
}
