// Consistency of the shipped text tables: every language has the same numbers, formats take the
// same arguments in every language, and keyword lists fit their prompts and stay unambiguous.
#include <gtest/gtest.h>

#include <cwctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "KxTestSupport.h"
#include "ResourceTables.h"
#include "ed/KxEdKeywords.h"
#include "rx/KxString.h"

namespace {
namespace fs = std::filesystem;
using kxtest::loadTable;
using kxtest::Table;

// Both lists are built during static initialisation, before a test runs, by walking the source
// tree. English comes first and the other languages follow in sorted order, so messages appear in
// a stable order. A missing resources folder makes the directory iterator throw at this point,
// which ends the program before the first test.
const std::vector<std::string> kLanguages = kxtest::shippedLanguages();
// Only the English folder decides which tables are walked. A table that exists in another language
// alone is not in this list, so the first test looks for it separately.
const std::vector<std::string> kTables = kxtest::shippedTables();

// Returns an empty string for a number the table lacks, and does so without inserting it, unlike
// operator[]. Callers rely on the empty text failing their own comparison, so they need no
// separate check for a missing number.
std::wstring text(const Table& t, unsigned id) {
    auto it = t.find(id);
    return it == t.end() ? std::wstring() : it->second;
}

// The conversions of a printf-style format, in order ("%ls", "%d", "%.1f"); "%%" is no conversion.
std::vector<std::wstring> conversions(const std::wstring& f) {
    std::vector<std::wstring> out;
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] != L'%') continue;
        // Both characters of "%%" are passed over. Otherwise the second one would be taken for the
        // start of a new conversion, and "100%% done" would yield "% d".
        if (i + 1 < f.size() && f[i + 1] == L'%') {
            ++i;
            continue;
        }
        // Skips flags, width, precision and length letters up to the conversion letter. For
        // "%-5.2f", j stops at 'f' and the whole "%-5.2f" is kept. A space counts as a flag, so a
        // bare percent sign in "50% off" is read as "% o" and does not go unnoticed.
        size_t j = i + 1;
        while (j < f.size() &&
               std::wstring_view(L"-+ #0123456789.*hlLzjt").find(f[j]) != std::wstring_view::npos)
            ++j;
        // When the text ends before a conversion letter, substr stops at the end of the text. A
        // trailing "%" is therefore kept as "%", which kinds() turns into '?'.
        out.push_back(f.substr(i, j - i + 1));
        i = j;
    }
    return out;
}

// 's' string, 'c' character, 'd' integer, 'f' double, '?' anything else.
std::string kinds(const std::vector<std::wstring>& convs) {
    std::string k;
    for (const std::wstring& c : convs) {
        // Only the last character counts, so "%ls" and "%s" are both 's'. back() needs a non-empty
        // string, which holds because conversions() keeps at least the '%'. The list "%ls", "%d",
        // "%.1f" gives "sdf".
        wchar_t last = c.back();
        if (last == L's')
            k += 's';
        else if (last == L'c')
            k += 'c';
        else if (std::wstring_view(L"diu").find(last) != std::wstring_view::npos)
            k += 'd';
        else if (std::wstring_view(L"feEgG").find(last) != std::wstring_view::npos)
            k += 'f';
        else
            k += '?';
    }
    return k;
}

// The arguments the code passes to each format. Every number not listed here is shown as it
// stands or joined with other text, so it must hold no conversion at all.
const std::map<unsigned, std::string>& expectedArguments(const std::string& table) {
    // One letter per argument, in the order of the call and with the letters of kinds(): "ds" is
    // an integer followed by a string. When a call gains, loses or reorders an argument, its entry
    // here has to change together with the text in every language.
    static const std::map<unsigned, std::string> purge = {
        {2006, "ss"},     {62379, "s"},   {62383, "ds"}, {62378, "s"}, {62387, "ss"}, {62386, "s"},
        {62388, "ss"},    {62613, "ds"},  {62615, "d"},  {62616, "f"}, {62618, "ds"}, {62621, "ss"},
        {62622, "sss"},   {62690, "s"},   {62691, "s"},  {62694, "s"}, {62696, "s"},  {62705, "d"},
        {62315, "fssss"}, {62316, "sss"}, {62327, "s"},  {62328, "f"}, {62329, "s"},  {62330, "s"},
        {62331, "s"},     {62338, "s"},   {62339, "s"},  {62341, "s"}, {62336, "d"},  {62337, "d"}};
    // The host's command line, then the shell's (71xxx) and the browser server's (72xxx).
    static const std::map<unsigned, std::string> core = {
        {70009, "s"}, {70011, "ss"},       {70012, "s"},  {70013, "dd"},   {70016, "s"}, {70017, "s"},
        {70018, "s"}, {70902, "d"},        {70903, "d"},  {70100, "s"},    {70101, "s"}, {70908, "s"},
        {70909, "s"}, {70935, "ss"},       {71002, "s"},  {71003, "s"},    {71004, "s"}, {71005, "s"},
        {71006, "s"}, {71007, "ss"},       {71011, "s"},  {71013, "s"},    {71014, "s"}, {71015, "s"},
        {71016, "s"}, {71017, "s"},        {71018, "s"},  {71019, "ssss"}, {71032, "s"}, {71034, "s"},
        {71037, "s"}, {71038, "s"},        {71053, "s"},  {71055, "s"},    {71056, "s"}, {71060, "s"},
        {71062, "s"}, {71064, "sddddssf"}, {71071, "dd"}, {71075, "s"},    {71079, "s"}, {72008, "s"},
        {72018, "s"}, {72023, "s"},        {72024, "s"},  {72025, "s"},    {72026, "s"}, {72027, "s"},
        {72028, "s"}, {72034, "s"},        {72035, "s"}};
    // The purge dialog's table.
    static const std::map<unsigned, std::string> dialog = {
        {114, "ds"},  {115, "ss"}, {140, "sss"},  {144, "sdd"}, {145, "sd"}, {146, "sdd"}, {150, "dsd"},
        {151, "ccs"}, {153, "s"},  {154, "csd"},  {155, "s"},   {156, "s"},  {200, "s"},   {201, "s"},
        {202, "s"},   {203, "s"},  {204, "s"},    {210, "s"},   {211, "sd"}, {212, "sd"},  {213, "s"},
        {214, "ss"},  {300, "ss"}, {302, "d"},    {303, "ss"},  {304, "sd"}, {305, "d"},   {307, "d"},
        {309, "d"},   {310, "d"},  {402, "ddss"}, {403, "d"},   {406, "s"},  {407, "sd"},  {408, "sdd"},
        {420, "s"},   {421, "sdd"}};
    // Stands for a table without formats: with no entry to find, every text in it must be free of
    // conversions. It is static, like the maps above, because the function returns a reference.
    static const std::map<unsigned, std::string> none;
    if (table == "KxPurgeDlgRes") return dialog;
    if (table == "core") return core;
    return table == "KxPurgeRes" ? purge : none;
}

TEST(ResourceTables, EveryLanguageHasTheSameNumbersAndNoEmptyText) {
    for (const std::string& name : kTables) {
        // All languages of one table are loaded before any are compared, because the loop below
        // checks each of them against English in both directions.
        std::map<std::string, Table> byLang;
        for (const std::string& lang : kLanguages) {
            // A table that does not load ends the whole test here. Going on would report every
            // number of that table as missing.
            ASSERT_TRUE(loadTable(lang, name, byLang[lang])) << lang << "/" << name << ".json does not load";
            for (const auto& [id, s] : byLang[lang])
                EXPECT_FALSE(s.empty()) << lang << "/" << name << " " << id;
        }
        const Table& en = byLang["en"];
        // The first inner loop finds numbers a translation lacks, the second finds numbers that
        // only the translation has. English is also compared with itself, which cannot fail.
        for (const std::string& lang : kLanguages) {
            for (const auto& [id, s] : en)
                EXPECT_TRUE(byLang[lang].count(id)) << lang << "/" << name << " lacks " << id;
            for (const auto& [id, s] : byLang[lang])
                EXPECT_TRUE(en.count(id)) << "en/" << name << " lacks " << id << " that " << lang << " has";
        }
    }
    // No table of one language only.
    for (const std::string& lang : kLanguages)
        for (const auto& entry : fs::directory_iterator(kxtest::resourceSourceDir() / lang))
            EXPECT_TRUE(fs::exists(kxtest::resourceSourceDir() / "en" / entry.path().filename()))
                << lang << "/" << entry.path().filename().string();
}

TEST(ResourceTables, FormatsTakeTheArgumentsTheCodePasses) {
    for (const std::string& name : kTables) {
        Table en, other;
        ASSERT_TRUE(loadTable("en", name, en));
        const auto& expected = expectedArguments(name);
        // Catches an entry of expectedArguments() whose text was removed or renumbered. The loop
        // below walks only numbers that exist in a table, so it would never come across such an
        // entry.
        for (const auto& [id, want] : expected)
            EXPECT_TRUE(en.count(id)) << name << " lacks the format " << id;
        // English is included here, so its own formats are checked against the expected arguments
        // as well. loadTable() clears its output first, which is why one Table can serve all the
        // languages.
        for (const std::string& lang : kLanguages) {
            ASSERT_TRUE(loadTable(lang, name, other));
            for (const auto& [id, s] : other) {
                auto it = expected.find(id);
                // A number without an entry expects the empty string. If someone adds "%d" to a
                // plain text, kinds() returns "d" and the comparison with "" fails.
                const std::string want = it == expected.end() ? "" : it->second;
                EXPECT_EQ(kinds(conversions(s)), want)
                    << lang << "/" << name << " " << id << ": " << kxutWideToUtf8(s);
                // Stricter than the check of the kinds: the conversions must match English
                // character for character and in the same order. "%.1f" against "%.2f" passes
                // above and fails here. A translation cannot swap two arguments either, since
                // arguments are taken by position.
                EXPECT_EQ(conversions(s), conversions(text(en, id)))
                    << lang << "/" << name << " " << id << " differs from English in its conversions";
            }
        }
    }
}

// One row per keyword list. The test looks the text up by table and number, brings it to the form
// "Local _ Global" and hands it to checkKeywordString() together with the global words.
struct KeywordList {
    const char* table;
    unsigned id;            // the keyword list
    const wchar_t* global;  // the global words the code relies on
    bool holdsGlobal;       // the text is "Local _ Global"; otherwise only the local words
};

// The order and the capitals of the global words are part of the check, because a keyword is
// identified by its position in the list. Where a literal is split over lines, each piece must end
// in a space, or two words would run together.
const std::vector<KeywordList> kKeywordLists = {
    {"KxPurgeRes", 2009,
     L"Blocks Dimstyles Layers Ltypes Shapes Textstyles Mlinestyles Plotstyles Tablestyles Regapps Materials "
     L"Visualstyles Mleaderstyles Groups Zerolength Emptytext Detailviewstyles Sectionviewstyles All "
     L"Orphaned Settings",
     true},
    {"KxPurgeRes", 62377,
     L"Blocks Dimstyles Layers Ltypes Shapes Textstyles Mlinestyles Plotstyles Tablestyles Regapps Materials "
     L"Visualstyles Mleaderstyles Groups Zerolength Emptytext Detailviewstyles Sectionviewstyles All "
     L"Orphaned",
     true},
    {"KxPurgeRes", 2003, L"Nested Orphaned", true},
    {"KxPurgeRes", 62693, L"PositionSorting ZoomMethod", true},
    {"KxPurgeRes", 62695, L"Smart Normal", true},
    {"KxPurgeRes", 62697, L"Default UCS", true},
    {"KxPurgeRes", 62356, L"Done Ignore tOlerance Plines parTial Endtoend Associativity", false},
    {"KxPurgeRes", 62357,
     L"None All Color LAyer Ltype ltScale LWeight Thickness TRansparency plotSTyle Material", false},
    {"KxPurgeRes", 62358, L"wiDth Break Yes No", false},
    {"core", 70003, L"Yes No", false},
    {"KxPurgeDlgRes", 101, L"Summary List Why Dependents Preview Purge Hardpurge Navigate Select Dump Close",
     true},
    {"KxPurgeDlgRes", 103, L"Summary List Why Dependents Preview Purge Navigate Select Dump Close", true},
    {"KxPurgeDlgRes", 401, L"First Next Previous Last All Options Keep Exit", true},
    {"KxPurgeDlgRes", 111,
     L"Blocks Dimstyles Layers Ltypes Materials Mlinestyles Plotstyles Shapes Tablestyles Textstyles "
     L"Visualstyles "
     L"Multileaderstyles Groups Detailviewstyles Sectionviewstyles Proxies",
     true},
};

std::vector<std::wstring> words(const std::wstring& s) {
    std::vector<std::wstring> out;
    std::wstring w;
    // The added space ends the last word, so it is stored without a separate step after the loop.
    // The test for an empty w keeps runs of spaces from producing empty words: "Yes  No" gives
    // "Yes" and "No".
    for (wchar_t c : s + L" ") {
        if (std::iswspace(c)) {
            if (!w.empty()) out.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    return out;
}

// The abbreviation is made of the capital letters, wherever they stand in the word: "tOlerance"
// gives "O" and "plotSTyle" gives "ST". iswupper goes by the current C locale, which decides
// whether a letter outside ASCII counts as a capital.
std::wstring abbreviation(const std::wstring& word) {
    std::wstring a;
    for (wchar_t c : word)
        if (std::iswupper(c)) a += c;
    return kxutToUpper(a);
}

// Checks one keyword string "Local _ Global" as the host's keyword input reads it.
void checkKeywordString(const std::string& where, const std::wstring& full, const std::wstring& global) {
    // The ASSERT checks below leave only this function, so the caller goes on with its next list
    // after a failure. For "Ja Nein _ Yes No" the local words are "Ja" and "Nein", the global ones
    // "Yes" and "No".
    const size_t bar = full.find(L" _ ");
    ASSERT_NE(bar, std::wstring::npos) << where << ": no \" _ \" between local and global words";
    const std::vector<std::wstring> local = words(full.substr(0, bar));
    const std::vector<std::wstring> glob = words(full.substr(bar + 3));
    ASSERT_EQ(glob, words(global)) << where << ": the global words are fixed";
    // The loop below indexes glob with positions of local, so the two must have the same length
    // before it starts.
    ASSERT_EQ(local.size(), glob.size()) << where << ": one local word per global word";

    const KxEdKeywordList list(full);
    std::set<std::wstring> seen;
    for (size_t i = 0; i < local.size(); ++i) {
        const std::wstring abbr = abbreviation(local[i]);
        EXPECT_FALSE(abbr.empty()) << where << ": " << kxutWideToUtf8(local[i]) << " has no capital letter";
        // insert() reports false in second when the abbreviation is already there. "Layers Ltypes"
        // would fail on its second word, as both shorten to "L", while "LAyers" and "LTypes" stay
        // apart.
        EXPECT_TRUE(seen.insert(abbr).second)
            << where << ": abbreviation " << kxutWideToUtf8(abbr) << " twice";
        const int want = static_cast<int>(i);
        // The word itself, its abbreviation and the global word after an underscore must all lead
        // to the same position. In "Ja Nein _ Yes No" the inputs "Nein", "N" and "_No" must each
        // give 1.
        EXPECT_EQ(list.match(local[i]), want) << where << ": " << kxutWideToUtf8(local[i]);
        EXPECT_EQ(list.match(abbr), want) << where << ": abbreviation " << kxutWideToUtf8(abbr);
        EXPECT_EQ(list.match(L"_" + glob[i]), want) << where << ": _" << kxutWideToUtf8(glob[i]);
        EXPECT_EQ(list.globalWord(i), glob[i]) << where;
    }
}

TEST(ResourceTables, KeywordListsHaveOneLocalWordPerGlobalWordAndClearAbbreviations) {
    for (const std::string& lang : kLanguages) {
        // Every table named in kKeywordLists must be loaded here. For any other name, operator[]
        // would create an empty table and its lists would fail as missing.
        std::map<std::string, Table> t;
        ASSERT_TRUE(loadTable(lang, "KxPurgeRes", t["KxPurgeRes"]));
        ASSERT_TRUE(loadTable(lang, "core", t["core"]));
        ASSERT_TRUE(loadTable(lang, "KxPurgeDlgRes", t["KxPurgeDlgRes"]));
        for (const KeywordList& k : kKeywordLists) {
            const std::wstring s = text(t[k.table], k.id);
            const std::string where = lang + "/" + k.table + " " + std::to_string(k.id);
            // Rows that hold only local words get the global words appended, so one function can
            // check both forms. For them the comparison of the global words holds by construction,
            // and the number of local words is what can go wrong.
            checkKeywordString(where, k.holdsGlobal ? s : s + L" _ " + k.global, k.global);
        }
        // The Yes/No words of the overkill questions form a list of their own.
        checkKeywordString(lang + " 62324/62325",
                           text(t["KxPurgeRes"], 62324) + L" " + text(t["KxPurgeRes"], 62325) + L" _ Yes No",
                           L"Yes No");
    }
}

// A prompt shows its keywords as "[Word/Word/...]", in list order and as the list spells them.
TEST(ResourceTables, PromptsShowTheirKeywords) {
    // Says which prompt must show which words. The last field has a default, so only the prompts
    // of the dialog's table need to name their table.
    struct Pair {
        unsigned prompt;
        const char* listTable;
        std::vector<unsigned> listIds;  // one list, or the single words that form it
        const char* promptTable = "KxPurgeRes";
    };
    const std::vector<Pair> pairs = {
        {2000, "KxPurgeRes", {2009}},
        {62376, "KxPurgeRes", {62377}},
        {2002, "KxPurgeRes", {2003}},
        {62692, "KxPurgeRes", {62693}},
        {62694, "KxPurgeRes", {62695}},
        {62696, "KxPurgeRes", {62697}},
        {62326, "KxPurgeRes", {62356}},
        {62327, "KxPurgeRes", {62357}},
        {62329, "KxPurgeRes", {62358}},
        {62330, "KxPurgeRes", {62324, 62325}},
        {62331, "KxPurgeRes", {62324, 62325}},
        {62338, "KxPurgeRes", {62324, 62325}},
        {62339, "KxPurgeRes", {62324, 62325}},
        {62341, "KxPurgeRes", {62324, 62325}},
        {2004, "core", {70003}},
        {2005, "core", {70003}},
        {62381, "core", {70003}},
        {62378, "core", {70003}},
        {62387, "core", {70003}},
        {100, "KxPurgeDlgRes", {101}, "KxPurgeDlgRes"},
        {102, "KxPurgeDlgRes", {103}, "KxPurgeDlgRes"},
        {110, "KxPurgeDlgRes", {111}, "KxPurgeDlgRes"},
        {400, "KxPurgeDlgRes", {401}, "KxPurgeDlgRes"},
        {307, "core", {70003}, "KxPurgeDlgRes"},
        {310, "core", {70003}, "KxPurgeDlgRes"},
    };
    for (const std::string& lang : kLanguages) {
        std::map<std::string, Table> t;
        ASSERT_TRUE(loadTable(lang, "KxPurgeRes", t["KxPurgeRes"]));
        ASSERT_TRUE(loadTable(lang, "core", t["core"]));
        ASSERT_TRUE(loadTable(lang, "KxPurgeDlgRes", t["KxPurgeDlgRes"]));
        for (const Pair& p : pairs) {
            std::wstring joined;
            // Each text is followed by a space, so single words do not run together: 62324 and
            // 62325 give a string such as "Yes No ".
            for (unsigned id : p.listIds) joined += text(t[p.listTable], id) + L" ";
            // Drops the global words, which a prompt does not show. If there is no " _ ", find()
            // returns npos and substr keeps the whole string.
            std::wstring local = joined.substr(0, joined.find(L" _ "));
            std::wstring shown;
            // The first word opens the bracket and each later one follows a slash, so "Yes No "
            // becomes "[Yes/No]".
            for (const std::wstring& w : words(local)) shown += (shown.empty() ? L"[" : L"/") + w;
            shown += L"]";
            // The bracket may stand anywhere in the prompt, but spelling, capitals and order must
            // match exactly. The capitals matter to the user because they show the abbreviation
            // that can be typed.
            EXPECT_NE(text(t[p.promptTable], p.prompt).find(shown), std::wstring::npos)
                << lang << " prompt " << p.prompt << " should show " << kxutWideToUtf8(shown);
        }
    }
}

TEST(ResourceTables, ReservedNamesKeepTheStoredNamesInEveryLanguage) {
    // Record names are compared with these forms, so a translation would break the comparison.
    const std::map<unsigned, std::wstring> names = {
        {60100, L"ByLayer"}, {60101, L"ByBlock"},   {60103, L"Continuous"}, {60104, L"Standard"},
        {60105, L"Normal"},  {60106, L"DefPoints"}, {60111, L"Global"}};
    for (const std::string& lang : kLanguages) {
        Table core;
        ASSERT_TRUE(loadTable(lang, "core", core));
        // The comparison is exact, including the case of the letters. A number missing from the
        // table gives an empty text and fails as well.
        for (const auto& [id, name] : names) EXPECT_EQ(text(core, id), name) << lang << " " << id;
    }
}
}  // namespace
