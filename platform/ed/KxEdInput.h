#pragma once
#include <cstddef>

#include "db/KxResBuf.h"
#include "rx/KxString.h"

class KxDbDatabase;

// Bits of kxedInitGet: they apply to the next input call only.
enum KxEdInitGetFlags : int {
    RSG_NONULL = 1,  // an empty answer is not accepted
    RSG_NOZERO = 2,  // zero is not accepted
    RSG_NONEG = 4,   // negative numbers are not accepted
    RSG_NOLIM = 8,   // drawing limits are not checked
    RSG_OTHER = 128  // any text is accepted where no keyword matches
};

// Sets the flags and the keyword list ("Local _ Global") of the next input call. Returns RTNORM.
KXHOST_API int kxedInitGet(int flags, const wchar_t* keywords);

// A keyword: RTNORM with the keyword's global word in `result`, RTNONE for an empty answer (where
// the flags allow one), RTCAN for a cancel. An answer that names no keyword is complained about
// and asked again.
KXHOST_API int kxedGetKword(const wchar_t* prompt, KxString& result);
KXHOST_API int kxedGetKword(const wchar_t* prompt, wchar_t* result, size_t resultLength);
// A number: RTNORM with the value; RTNONE (empty) and RTCAN leave `result` as it was; RTKWORD when
// the answer named a keyword of kxedInitGet (kxedGetInput gives it).
KXHOST_API int kxedGetReal(const wchar_t* prompt, double* result);
KXHOST_API int kxedGetShort(const wchar_t* prompt, short* result);
KXHOST_API int kxedGetInt(const wchar_t* prompt, int* result);
// A text (the whole line; `cronly` is accepted for compatibility, blanks never end the answer).
KXHOST_API int kxedGetString(int cronly, const wchar_t* prompt, KxString& result);
KXHOST_API int kxedGetString(int cronly, const wchar_t* prompt, wchar_t* result, size_t resultLength);
// The global word of the keyword named by the last RTKWORD answer.
KXHOST_API int kxedGetInput(KxString& keyword);

// A yes/no question; an empty answer takes the default. The answer is true for yes. A cancel
// returns false and makes kxediGetNValid() non-zero.
KXHOST_API bool kxediYoun1(const wchar_t* prompt, int defaultYes);
// Non-zero when the last input call was cancelled.
KXHOST_API int kxediGetNValid();
// A name or name pattern: -4 for a cancel, -1 for an empty answer, RTNORM with the text in `out`.
KXHOST_API int kxediGetCompatibleSymbolString(const wchar_t* prompt, KxString& out, KxDbDatabase* db);

// Prompting through the host's core input.
class KXHOST_API CKxCoreInput {
  public:
    // Shows a prompt; the input call that follows is given no prompt of its own.
    static void prompt(const wchar_t* text);
    // A yes/no question with a formatted prompt: 1 yes, 0 no. `defaultYes` non-zero makes an empty
    // answer yes. A cancel answers 0 and makes kxediGetNValid() non-zero.
    static int yorn(int defaultYes, const wchar_t* format, ...);
};

// A keyword question whose prompt was shown by CKxCoreInput::prompt.
class KXHOST_API CKxGetUserInput {
  public:
    enum : int { kEmpty = -1, kCancel = -4 };

    CKxGetUserInput() = default;
    void setInputFlags(int flags) { m_inputFlags = flags; }
    int inputFlags() const { return m_inputFlags; }
    void setKeywordList(const KxString& keywords) { m_keywordList = keywords; }
    const KxString& keywordList() const { return m_keywordList; }

    // The 1-based index of the chosen keyword, -1 for an empty answer, -4 for a cancel.
    int GetKeyword();
    // The global word of the keyword chosen last.
    const KxString& keyword() const { return m_keyword; }

    int m_inputFlags = 0;
    KxString m_keywordList;

  private:
    KxString m_keyword;
};
