// The command-line purge and the purge dialog name the same kinds of object: in every language each
// kind has one keyword and one name, whichever of the two asks.
#include <gtest/gtest.h>

#include <cwctype>
#include <set>

#include "ResourceTables.h"
#include "ed/KxEdKeywords.h"

namespace {
namespace fs = std::filesystem;
using kxtest::Table;

struct KindList {
    const char* table;
    unsigned prompt;    // "...[Word/Word/...]: "
    unsigned keywords;  // "Word Word ... _ Global Global ..."
};
// The kind questions: -PURGE's (with and without SETtings) and the dialog's.
const KindList kKindLists[] = {
    {"KxPurgeRes", 2000, 2009}, {"KxPurgeRes", 62376, 62377}, {"KxPurgeDlgRes", 110, 111}};
// The dialog's names of its kinds for several items and for one, in the order of its keyword list.
constexpr unsigned kDialogKindNames[] = {120, 160};

std::vector<std::string> languages() {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(kxtest::resourceSourceDir()))
        if (entry.is_directory() && fs::exists(entry.path() / "KxPurgeRes.json"))
            out.push_back(entry.path().filename().string());
    return out;
}

Table load(const std::string& lang, const std::string& name) {
    Table t;
    EXPECT_TRUE(kxtest::loadTable(lang, name, t)) << lang << "/" << name;
    return t;
}

std::wstring folded(std::wstring s) {
    for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(c));
    return s;
}

// The words between the brackets of a prompt.
std::vector<std::wstring> bracketWords(const std::wstring& prompt) {
    std::vector<std::wstring> out;
    size_t open = prompt.find(L'['), close = prompt.find(L']');
    if (open == std::wstring::npos || close == std::wstring::npos) return out;
    std::wstring inner = prompt.substr(open + 1, close - open - 1);
    for (size_t start = 0;;) {
        size_t slash = inner.find(L'/', start);
        out.push_back(inner.substr(start, slash - start));
        if (slash == std::wstring::npos) break;
        start = slash + 1;
    }
    return out;
}
}  // namespace

TEST(KindNames, EachPromptShowsTheWordsItsKeywordListTakes) {
    for (const std::string& lang : languages())
        for (const KindList& list : kKindLists) {
            Table t = load(lang, list.table);
            KxEdKeywordList words(t[list.keywords]);
            std::vector<std::wstring> local(words.localWords().begin(), words.localWords().end());
            EXPECT_EQ(bracketWords(t[list.prompt]), local) << lang << "/" << list.table << " " << list.prompt;
        }
}

TEST(KindNames, APurgeKindHasOneKeywordInEveryLanguage) {
    // A kind is known by its English word; each list gives its word in the language.
    for (const std::string& lang : languages()) {
        std::map<std::wstring, std::pair<std::wstring, std::string>> wordOfKind;  // -> word, where from
        for (const KindList& list : kKindLists) {
            KxEdKeywordList english(load("en", list.table)[list.keywords]);
            KxEdKeywordList local(load(lang, list.table)[list.keywords]);
            ASSERT_EQ(english.size(), local.size()) << lang << "/" << list.table << " " << list.keywords;
            for (size_t i = 0; i < english.size(); ++i) {
                const std::wstring kind = folded(english.localWords()[i]);
                const std::string from = std::string(list.table) + " " + std::to_string(list.keywords);
                auto [it, added] = wordOfKind.try_emplace(kind, local.localWords()[i], from);
                EXPECT_EQ(local.localWords()[i], it->second.first)
                    << lang << ": " << kxutWideToUtf8(kind) << " is " << kxutWideToUtf8(it->second.first)
                    << " in " << it->second.second << " but " << kxutWideToUtf8(local.localWords()[i])
                    << " in " << from;
            }
        }
    }
}

TEST(KindNames, TheDialogNamesAKindAsTheCommandLinePurgeDoes) {
    // The command line's name of a kind is the text that reads the same in English.
    Table enDialog = load("en", "KxPurgeDlgRes");
    const std::pair<const char*, Table> enPurgeTables[] = {{"KxPurgeRes", load("en", "KxPurgeRes")},
                                                           {"core", load("en", "core")}};
    KxEdKeywordList dialogKinds(enDialog[kKindLists[2].keywords]);
    int compared = 0;
    for (const std::string& lang : languages()) {
        Table dialog = load(lang, "KxPurgeDlgRes");
        for (const auto& [name, enTable] : enPurgeTables) {
            Table local = load(lang, name);
            for (size_t i = 0; i < dialogKinds.size() * std::size(kDialogKindNames); ++i) {
                const unsigned id = kDialogKindNames[i / dialogKinds.size()] + i % dialogKinds.size();
                EXPECT_FALSE(enDialog[id].empty()) << "the dialog names no kind " << id;
                for (const auto& [purgeId, text] : enTable) {
                    if (text != enDialog[id]) continue;
                    ++compared;
                    EXPECT_EQ(dialog[id], local[purgeId])
                        << lang << ": the dialog's " << id << " and " << name << " " << purgeId << " name "
                        << kxutWideToUtf8(text) << " differently";
                }
            }
        }
    }
    EXPECT_GT(compared, 0) << "no kind name of the dialog is found among the command line's texts";
}
