/*
 * Splits a prompt's keyword text into local and global word lists and finds which keyword an
 * answer names. The constructor cuts the text at white space and fills both lists; match picks the
 * list by the answer's leading underscore, and kxedKeywordMatchRank scores each word for
 * bestMatch. The two lists run in parallel: an index found through either stands for the same
 * keyword.
 */
#include "ed/KxEdKeywords.h"

#include <cwctype>

namespace {
std::vector<KxString> splitWords(std::wstring_view text) {
    std::vector<KxString> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::iswspace(text[i])) ++i;
        size_t start = i;
        while (i < text.size() && !std::iswspace(text[i])) ++i;
        if (i > start) out.emplace_back(text.substr(start, i - start));
    }
    return out;
}

bool prefixNoCase(std::wstring_view word, std::wstring_view prefix) {
    return prefix.size() <= word.size() && kxutEqualNoCase(word.substr(0, prefix.size()), prefix);
}

// Only a strictly higher rank replaces the best so far, so the earlier word wins a tie; rank 0
// never beats the start value, which leaves -1 for no match.
int bestMatch(const std::vector<KxString>& words, std::wstring_view answer) {
    int best = -1, bestRank = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        int rank = kxedKeywordMatchRank(words[i], answer);
        if (rank > bestRank) {
            bestRank = rank;
            best = static_cast<int>(i);
        }
    }
    return best;
}
}  // namespace

int kxedKeywordMatchRank(std::wstring_view keyword, std::wstring_view answer) {
    if (answer.empty() || keyword.empty()) return 0;
    if (kxutEqualNoCase(keyword, answer)) return 3;
    std::wstring abbreviation;
    size_t lastCapital = std::wstring_view::npos;
    for (size_t i = 0; i < keyword.size(); ++i) {
        if (std::iswupper(keyword[i])) {
            abbreviation.push_back(keyword[i]);
            lastCapital = i;
        }
    }
    if (abbreviation.empty()) return 0;  // no capitals: only the whole word names it
    if (kxutEqualNoCase(abbreviation, answer)) return 2;
    // With "eXit" the last capital is at index 1: "e" is too short and gets 0, "ex" gets 1, and
    // "x" has already returned 2 as the abbreviation.
    if (answer.size() > lastCapital && prefixNoCase(keyword, answer)) return 1;
    return 0;
}

KxEdKeywordList::KxEdKeywordList(std::wstring_view text) {
    std::vector<KxString> words = splitWords(text);
    bool global = false;
    for (KxString& w : words) {
        if (w == L"_") {
            global = true;
            continue;
        }
        (global ? m_global : m_local).push_back(std::move(w));
    }
    if (!global) m_global = m_local;
    // A list of global words only ("_ Yes No") answers to them locally too.
    if (m_local.empty()) m_local = m_global;
}

const KxString& KxEdKeywordList::globalWord(size_t i) const {
    return i < m_global.size() ? m_global[i] : m_local[i];
}

int KxEdKeywordList::match(std::wstring_view answer) const {
    if (!answer.empty() && answer.front() == L'_') {
        // A lone "_" leaves an empty answer here, which ranks 0 against every word and gives -1.
        answer.remove_prefix(1);
        std::vector<KxString> globals;
        globals.reserve(m_local.size());
        for (size_t i = 0; i < m_local.size(); ++i) globals.push_back(globalWord(i));
        return bestMatch(globals, answer);
    }
    return bestMatch(m_local, answer);
}
