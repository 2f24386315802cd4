/*
 * Asks the user for keywords, numbers, strings and yes/no answers, and checks the replies. A
 * command may first call kxedInitGet, whose flags and keywords wait in shared state until the next
 * input call takes them. Most input functions then run a loop that asks, lets a function judge the
 * reply, and asks again after a complaint. The shared state also keeps the last keyword given in
 * place of a number and whether the latest question was cancelled, for kxedGetInput and
 * kxediGetNValid.
 */
#include "ed/KxEdInput.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <limits>
#include <optional>

#include "ed/KxEdCommandLine.h"
#include "ed/KxEdFormat.h"
#include "ed/KxEdHostTexts.h"
#include "ed/KxEdKeywords.h"
#include "ed/KxEdOutput.h"

namespace {
struct InputState {
    int initFlags = 0;
    KxString initKeywords;
    // Set anew by each question that goes through ask, so a later answered question clears it.
    bool lastCancelled = false;
    // Written only when a number prompt is answered with a keyword; kxedGetInput reads it.
    KxString lastKeyword;
};
InputState& state() {
    static InputState* s = new InputState;  // used until process exit
    return *s;
}

// The flags and keywords of kxedInitGet, consumed by the input call they precede.
struct InitGet {
    int flags;
    KxEdKeywordList keywords;
};
// Copies the settings out before clearing them, so that they hold for one input call only.
// Functions that do not use them call this as well, or the settings would leak into the next
// prompt.
InitGet takeInitGet() {
    InputState& s = state();
    InitGet g{s.initFlags, KxEdKeywordList(s.initKeywords)};
    s.initFlags = 0;
    s.initKeywords.clear();
    return g;
}

// The single way to the reader for the input functions here, which keeps lastCancelled in step. A
// null prompt is read as an empty one.
KxEdReply ask(const wchar_t* prompt) {
    KxEdReply r = kxedReadReply(prompt ? KxString(prompt) : KxString());
    state().lastCancelled = r.kind == KxEdReply::kCancel;
    return r;
}

// After a rejected answer the question is shown again and read without a new prompt.
const wchar_t* again() {
    return L"";
}

// Accepts only text that is a number to its end: "12.5" passes, "12.5mm" does not. `out` is left
// alone on failure.
bool parseReal(const KxString& text, double& out) {
    std::string narrow = kxutWideToUtf8(text);
    // strtod sets errno only on error, so an old ERANGE would otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(narrow.c_str(), &end);
    // NaN and infinity are no lengths or coordinates: a tolerance of NaN would match nothing.
    if (end == narrow.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool parseInteger(const KxString& text, long long lo, long long hi, long long& out) {
    std::string narrow = kxutWideToUtf8(text);
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(narrow.c_str(), &end, 10);
    // ERANGE catches what no long long can hold, and the bounds catch the rest: for a short, 40000
    // converts but exceeds 32767 and is refused.
    if (end == narrow.c_str() || *end != '\0' || errno == ERANGE || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Cuts the text to fit and always ends it when there is a buffer: "LINE" into a length of 3 gives
// "LI". A null buffer or a length of 0 writes nothing.
void copyOut(const KxString& text, wchar_t* result, size_t resultLength) {
    if (!result || resultLength == 0) return;
    size_t n = std::min(text.size(), resultLength - 1);
    std::wmemcpy(result, text.c_str(), n);
    result[n] = L'\0';
}

// Asks until a reply is taken. A cancel is RTCAN; an empty reply is asked again when the caller
// needs a value (RSG_NONULL), else `onEmpty` answers; any other reply goes to `take`, which answers
// or, having said what was wrong, returns nothing to show the question again.
template <typename OnEmpty, typename Take>
int askUntilTaken(const wchar_t* prompt, int flags, OnEmpty onEmpty, Take take) {
    const wchar_t* p = prompt;
    for (;;) {
        KxEdReply r = ask(p);
        // Set right after the first question, so that both ways of repeating, by `continue` and by
        // a refused reply, ask without a new prompt.
        p = again();
        if (r.kind == KxEdReply::kCancel) return RTCAN;
        if (r.kind == KxEdReply::kEmpty) {
            if (flags & RSG_NONULL) {
                kxedRejectReply(kxedHostText(kTextNeedValue));
                continue;
            }
            // Reached only without RSG_NONULL; the caller decides what empty means, RTNONE for a
            // number but RTNORM for a string.
            return onEmpty();
        }
        if (std::optional<int> rc = take(r.text)) return *rc;
    }
}

// Reads a number. Returns the status; `value` holds the text's number on RTNORM.
template <typename Parse>
int getNumber(const wchar_t* prompt, Parse parse, KxEdHostText complaint) {
    // Taken once before the loop, so the same flags and keywords hold for each repeated question.
    InitGet g = takeInitGet();
    auto rejected = [](KxEdHostText why) -> std::optional<int> {
        kxedRejectReply(kxedHostText(why));
        return std::nullopt;
    };
    return askUntilTaken(
        prompt, g.flags, [] { return RTNONE; },
        [&](const KxString& text) -> std::optional<int> {
            // Keywords go before numbers, so a keyword that also reads as a number counts as the
            // keyword.
            if (!g.keywords.empty()) {
                int k = g.keywords.match(text);
                if (k >= 0) {
                    state().lastKeyword = g.keywords.globalWord(static_cast<size_t>(k));
                    return RTKWORD;
                }
            }
            double v = 0;
            // `parse` returns 0 when it has set `v`, anything else to refuse the text. `v` serves
            // the zero and sign checks below; the caller's `parse` keeps the result in a variable
            // of its own.
            int status = parse(text, v);
            if (status != 0) return rejected(status == 1 ? complaint : kTextVariableRange);
            if ((g.flags & RSG_NOZERO) && v == 0) return rejected(kTextNeedNonZero);
            if ((g.flags & RSG_NONEG) && v < 0) return rejected(kTextNeedPositive);
            return RTNORM;
        });
}
// An integer that fits a T.
template <typename T>
int getInteger(const wchar_t* prompt, T* result) {
    // Kept as a long long beside the double that getNumber checks, so the result does not pass
    // through floating point.
    long long value = 0;
    int rc = getNumber(
        prompt,
        [&](const KxString& t, double& v) {
            if (!parseInteger(t, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), value))
                return 1;
            v = static_cast<double>(value);
            return 0;
        },
        kTextNeedInteger);
    // The range was checked against T, so the cast keeps the value. RTNORM is required because a
    // refused answer may have set `value` too: a 0 under RSG_NOZERO, followed by a cancel, must
    // not reach the caller.
    if (rc == RTNORM && result) *result = static_cast<T>(value);
    return rc;
}
}  // namespace

// Replaces earlier settings rather than adding to them; null keywords mean none.
int kxedInitGet(int flags, const wchar_t* keywords) {
    state().initFlags = flags;
    state().initKeywords = keywords ? keywords : L"";
    return RTNORM;
}

int kxedGetKword(const wchar_t* prompt, KxString& result) {
    InitGet g = takeInitGet();
    return askUntilTaken(
        prompt, g.flags,
        [&] {
            result.clear();
            return RTNONE;
        },
        [&](const KxString& text) -> std::optional<int> {
            int k = g.keywords.match(text);
            if (k >= 0) {
                // The caller gets the global word whatever form was typed, so its comparisons do
                // not depend on the language.
                result = g.keywords.globalWord(static_cast<size_t>(k));
                return RTNORM;
            }
            // With RSG_OTHER, or with no keywords to choose from, the text is taken as typed.
            if ((g.flags & RSG_OTHER) || g.keywords.empty()) {
                result = text;
                return RTNORM;
            }
            kxedRejectReply(kxedHostText(kTextInvalidKeyword));
            return std::nullopt;
        });
}

int kxedGetKword(const wchar_t* prompt, wchar_t* result, size_t resultLength) {
    KxString s;
    int rc = kxedGetKword(prompt, s);
    // RTNONE copies too, so an empty answer empties the buffer; after a cancel it keeps its old
    // content.
    if (rc == RTNORM || rc == RTNONE) copyOut(s, result, resultLength);
    return rc;
}

int kxedGetReal(const wchar_t* prompt, double* result) {
    double value = 0;
    int rc = getNumber(
        prompt,
        [&](const KxString& t, double& v) {
            // The outer `value` holds the result for the caller, and `v` passes it to the zero and
            // sign checks.
            if (!parseReal(t, value)) return 1;
            v = value;
            return 0;
        },
        kTextNeedNumber);
    if (rc == RTNORM && result) *result = value;
    return rc;
}

int kxedGetShort(const wchar_t* prompt, short* result) {
    return getInteger(prompt, result);
}

int kxedGetInt(const wchar_t* prompt, int* result) {
    return getInteger(prompt, result);
}

// An empty answer is a valid string and returns RTNORM, unless RSG_NONULL makes the question
// repeat.
int kxedGetString(int, const wchar_t* prompt, KxString& result) {
    InitGet g = takeInitGet();
    return askUntilTaken(
        prompt, g.flags,
        [&] {
            result.clear();
            return RTNORM;
        },
        [&](const KxString& text) -> std::optional<int> {
            result = text;
            return RTNORM;
        });
}

int kxedGetString(int cronly, const wchar_t* prompt, wchar_t* result, size_t resultLength) {
    KxString s;
    int rc = kxedGetString(cronly, prompt, s);
    if (rc == RTNORM) copyOut(s, result, resultLength);
    return rc;
}

// Asks nothing: it returns the word stored by the last number call that ended in RTKWORD, and the
// word stays until another replaces it.
int kxedGetInput(KxString& keyword) {
    keyword = state().lastKeyword;
    return RTNORM;
}

int kxediGetNValid() {
    return state().lastCancelled ? 1 : 0;
}

namespace {
// 1 yes, 0 no, -1 cancel.
int askYesNo(const wchar_t* prompt, bool defaultYes) {
    // The local words are followed by their global forms. The local text must name yes before no,
    // because position 0 is read as yes and 1 as no.
    KxEdKeywordList words(kxedHostText(kTextYesNoWords) + L" _ Yes No");
    const wchar_t* p = prompt;
    for (;;) {
        KxEdReply r = ask(p);
        p = again();
        if (r.kind == KxEdReply::kCancel) return -1;
        if (r.kind == KxEdReply::kEmpty) return defaultYes ? 1 : 0;
        int k = words.match(r.text);
        if (k == 0) return 1;
        if (k == 1) return 0;
        kxedRejectReply(kxedHostText(kTextInvalidKeyword));
    }
}
}  // namespace

bool kxediYoun1(const wchar_t* prompt, int defaultYes) {
    takeInitGet();
    // A cancel (-1) counts as no, even when the default is yes.
    return askYesNo(prompt, defaultYes != 0) == 1;
}

// Asks once, with no check of the text and no repeat. `out` is written only for a real answer, and
// pending kxedInitGet settings are dropped.
int kxediGetCompatibleSymbolString(const wchar_t* prompt, KxString& out, KxDbDatabase*) {
    takeInitGet();
    KxEdReply r = ask(prompt);
    if (r.kind == KxEdReply::kCancel) return CKxGetUserInput::kCancel;
    if (r.kind == KxEdReply::kEmpty) return CKxGetUserInput::kEmpty;
    out = r.text;
    return RTNORM;
}

void CKxCoreInput::prompt(const wchar_t* text) {
    if (!text) return;
    // Shown now; the keyword input that follows reads without a prompt of its own and shows this
    // one again after a rejected answer.
    kxedReadReplyPromptOnly(text);
}

int CKxCoreInput::yorn(int defaultYes, const wchar_t* format, ...) {
    va_list ap;
    va_start(ap, format);
    KxString prompt = kxutVFormat(format, ap);
    va_end(ap);
    takeInitGet();
    int a = askYesNo(prompt.c_str(), defaultYes != 0);
    // Turns a cancel into 0, so the caller cannot tell it from no.
    return a == 1 ? 1 : 0;
}

int CKxGetUserInput::GetKeyword() {
    // The object carries its own flags and keywords, so those left by kxedInitGet are discarded.
    takeInitGet();
    KxEdKeywordList words(m_keywordList);
    for (;;) {
        // No prompt is passed, since prompt() has already shown it.
        KxEdReply r = ask(nullptr);
        if (r.kind == KxEdReply::kCancel) return kCancel;
        if (r.kind == KxEdReply::kEmpty) {
            if (m_inputFlags & RSG_NONULL) {
                kxedRejectReply(kxedHostText(kTextNeedValue));
                continue;
            }
            return kEmpty;
        }
        int k = words.match(r.text);
        if (k >= 0) {
            m_keyword = words.globalWord(static_cast<size_t>(k));
            // Keywords are numbered from 1: with the list "Yes No", the answer No matches at 1 and
            // returns 2. m_keyword is set only here, so a cancel or an empty answer leaves the
            // earlier word.
            return k + 1;
        }
        kxedRejectReply(kxedHostText(kTextInvalidKeyword));
    }
}
