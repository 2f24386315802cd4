#pragma once
#include <vector>

#include "rx/KxString.h"

// A keyword list as prompts give it: "Local words _ Global words". The capital letters of a word
// are its shortest abbreviation. An answer matches a local keyword by abbreviation or by a prefix
// that reaches the word's last capital, case-insensitively; written with a leading underscore it
// matches a global keyword the same way, in any language. Without a "_" the global words are the
// local ones.
class KXHOST_API KxEdKeywordList {
  public:
    KxEdKeywordList() = default;
    explicit KxEdKeywordList(std::wstring_view text);

    bool empty() const { return m_local.empty(); }
    size_t size() const { return m_local.size(); }
    const std::vector<KxString>& localWords() const { return m_local; }
    // The global word of keyword i (its local word when the list names no global one).
    const KxString& globalWord(size_t i) const;

    // Index of the keyword the answer names, or -1.
    int match(std::wstring_view answer) const;

  private:
    std::vector<KxString> m_local, m_global;
};

// How well `answer` names `keyword`: 3 the whole word, 2 its abbreviation, 1 a long enough
// prefix, 0 not at all (all case-insensitive).
KXHOST_API int kxedKeywordMatchRank(std::wstring_view keyword, std::wstring_view answer);
