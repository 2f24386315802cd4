/*
 * Asks the command-line questions for the overkill options and turns the current settings into
 * display text for those prompts. Prompt and display texts come from overkillText by id, while
 * answers are matched against fixed global keywords, so the logic does not depend on the language.
 * A caller passes its current value by reference: it appears in the prompt and changes only on an
 * accepted answer. The returned status tells the caller whether to go on.
 */
#include "OverkillDialogue.h"

#include "OverkillText.h"
#include "db/KxResBuf.h"
#include "ed/KxEdFormat.h"
#include "ed/KxEdInput.h"

namespace overkill {
namespace {
enum : unsigned {
    kYes = 62324,
    kNo = 62325,
    kMaskNone = 62317,
    kMaskAll = 62318,
    kIgnorePrompt = 62327,
    kTolerancePrompt = 62328,
    kPolylinePrompt = 62329,
    kNegativeTolerance = 62353,
    kIgnoreKeywords = 62357,
    kPolylineKeywords = 62358,
};

// Bits 0 to 8 all set: 2^9 - 1 = 511.
constexpr uint32_t kAllProperties = 511;
// Answers are compared with these exact spellings, capitals included, so a word changed here must
// change in kMasks too.
constexpr const wchar_t* kIgnoreGlobal =
    L"None All Color LAyer Ltype ltScale LWeight Thickness TRansparency plotSTyle Material";
constexpr const wchar_t* kPolylineGlobal = L"wiDth Break Yes No";
constexpr const wchar_t* kYesNoGlobal = L"Yes No";

// Names of ignore bits 0 to 8: color, layer, linetype, linetype scale, lineweight, thickness,
// transparency, plot style, material.
constexpr unsigned kPropertyNames[9] = {62321, 62319, 62320, 62332, 62322, 62333, 62334, 62323, 62335};

// The index into names is the bit number of the ignore mask, so kPropertyNames must keep that
// order.
struct Words {
    KxString yes, no, none, all;
    KxString names[9];
};

// Loaded once and kept for the life of the module.
const Words& words() {
    static const Words w = [] {
        Words r;
        r.yes = overkillText(kYes);
        r.no = overkillText(kNo);
        r.none = overkillText(kMaskNone);
        r.all = overkillText(kMaskAll);
        for (int i = 0; i < 9; ++i) r.names[i] = overkillText(kPropertyNames[i]);
        return r;
    }();
    return w;
}

// Puts the localized words before the underscore and the global ones after it: "Ja Nein" and "Yes
// No" would give "Ja Nein _ Yes No". Both lists must name the options in the same order.
KxString keywordString(unsigned localId, const wchar_t* global) {
    return kxutFormat(L"%s _ %s", overkillText(localId).c_str(), global);
}
}  // namespace

// Mask 5 (bits 0 and 2) gives names[0] and names[2] with a comma between. Bits above 8 are not
// named, but they defeat the comparison with kAllProperties: 1023 lists all nine names instead of
// the "all" word.
KxString ignoreMaskText(uint32_t mask) {
    const Words& w = words();
    if (mask == 0) return w.none;
    if (mask == kAllProperties) return w.all;
    KxString out;
    for (int bit = 0; bit < 9; ++bit) {
        if (!(mask & (1u << bit))) continue;
        if (!out.empty()) out += L",";
        out += w.names[bit];
    }
    return out;
}

KxString yesNoWord(bool flag) {
    return flag ? words().yes : words().no;
}

int promptIgnoreProperties(uint32_t& mask) {
    KxString prompt = kxutFormat(overkillText(kIgnorePrompt).c_str(), ignoreMaskText(mask).c_str());
    KxString keywords = keywordString(kIgnoreKeywords, kIgnoreGlobal);
    kxedInitGet(0, keywords.c_str());
    KxString answer;
    int rc = kxedGetKword(prompt.c_str(), answer);
    if (rc != RTNORM) return rc;
    static const struct {
        const wchar_t* word;
        uint32_t mask;
    } kMasks[] = {{L"None", 0},          {L"All", kAllProperties}, {L"Color", 1},     {L"LAyer", 2},
                  {L"Ltype", 4},         {L"ltScale", 8},          {L"LWeight", 16},  {L"Thickness", 32},
                  {L"TRansparency", 64}, {L"plotSTyle", 128},      {L"Material", 256}};
    for (const auto& m : kMasks)
        if (answer == m.word) mask = m.mask;  // replaces the mask: one property at a time
    return rc;
}

int promptTolerance(double& tolerance) {
    const KxString first = kxutFormat(overkillText(kTolerancePrompt).c_str(), tolerance);
    double value = tolerance;
    int rc = kxedGetReal(first.c_str(), &value);
    // Zero is accepted; only a negative number asks again, with the error text put before the same
    // prompt.
    while (rc == RTNORM && value < 0) {
        KxString again = overkillText(kNegativeTolerance) + first;
        // Drops the rejected number, so each try starts from the caller's tolerance.
        value = tolerance;
        rc = kxedGetReal(again.c_str(), &value);
    }
    if (rc == RTNORM) tolerance = value;
    return rc;
}

int promptYesNo(unsigned promptId, bool& flag) {
    KxString prompt = kxutFormat(overkillText(promptId).c_str(), yesNoWord(flag).c_str());
    KxString keywords = kxutFormat(L"%s %s _ %s", words().yes.c_str(), words().no.c_str(), kYesNoGlobal);
    kxedInitGet(0, keywords.c_str());
    KxString answer;
    int rc = kxedGetKword(prompt.c_str(), answer);
    if (rc == RTNORM) {
        if (answer == L"Yes") flag = true;
        if (answer == L"No") flag = false;
    }
    return rc;
}

// Loops until the main question is answered. The two sub-options are stored as soon as they are
// answered, so a later cancel does not restore them; optimize is written only on the way out.
int promptPolylineOptions(bool& optimize, bool& ignoreWidths, bool& breakPolylines) {
    enum : unsigned { kWidthPrompt = 62339, kBreakPrompt = 62341 };
    const KxString keywords = keywordString(kPolylineKeywords, kPolylineGlobal);
    for (;;) {
        KxString prompt = kxutFormat(overkillText(kPolylinePrompt).c_str(), yesNoWord(optimize).c_str());
        // Needed on every turn, because promptYesNo sets its own keyword list in between.
        kxedInitGet(0, keywords.c_str());
        KxString answer;
        int rc = kxedGetKword(prompt.c_str(), answer);
        if (rc == RTCAN) return rc;
        if (rc == RTNORM && (answer == L"wiDth" || answer == L"Break")) {
            int sub = answer == L"wiDth" ? promptYesNo(kWidthPrompt, ignoreWidths)
                                         : promptYesNo(kBreakPrompt, breakPolylines);
            // Other sub-prompt statuses lead back to the main question.
            if (sub == RTCAN) return sub;
            continue;
        }
        // "No" turns optimizing off; "Yes", Enter and anything else turn it on.
        optimize = !(rc == RTNORM && answer == L"No");
        return rc;
    }
}
}  // namespace overkill
