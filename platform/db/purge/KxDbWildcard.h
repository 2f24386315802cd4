#pragma once
#include <string_view>

#include "rx/KxExport.h"

// Name patterns of the usual CAD kind, compared without regard to case:
//   *  any run of characters (also none)      ?  any one character
//   #  one digit       @  one letter          .  one character that is neither letter nor digit
//   [abc] [a-z]  one of the characters         [~abc]  one character not among them
//   ~  at the start of an alternative: every name that does not match the rest
//   ,  between alternatives (a name matches when one of them matches)
//   `  takes the next character as it stands (`* is a star, `, a comma)
// A '[' without its ']' stands for itself.
KXHOST_API bool kxdbWildcardMatch(std::wstring_view name, std::wstring_view pattern);
