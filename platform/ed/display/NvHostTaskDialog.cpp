/*
 * Shows a task dialog as text on the command line and returns the id of the chosen button.
 * loadFromFile must succeed first: it finds the dialog in a built-in table, not on disk, and turns
 * message numbers into texts. showDialog then prints them and reads replies until one names a
 * button, is empty or cancels. The count of dialogs shown and the last id are shared by all dialog
 * objects.
 */
#include "ed/display/NvHostTaskDialog.h"

#include <cwctype>

#include "ed/KxEdCommandLine.h"
#include "ed/KxEdFormat.h"
#include "ed/KxEdHostTexts.h"
#include "ed/KxEdKeywords.h"
#include "ed/KxEdOutput.h"
#include "rx/KxRxResourceInstance.h"

namespace {
// Core messages of the dialogs' texts.
enum : unsigned int {
    kTextSelectObjectsTitle = 70920,
    kTextLayerHidden = 70921,
    kTextShowLayerQuestion = 70922,
    kTextVisibleWord = 70923,
    kTextVisibleButton = 70924,
    kTextHiddenWord = 70925,
    kTextHiddenButton = 70926,
    kTextSkipWord = 70927,
    kTextSkipButton = 70928,
    kTextLayerFrozenInViewport = 70929,
    kTextThawLayerQuestion = 70930,
    kTextThawWord = 70931,
    kTextThawButton = 70932,
    kTextFrozenWord = 70933,
    kTextFrozenButton = 70934,
    kTextChoosePrompt = 70935,  // two strings: the keywords and the default one
};

// Holds message numbers, not texts; they are resolved when a dialog is loaded.
struct ButtonDefinition {
    int id;
    unsigned int keyword, text;
};

struct DialogDefinition {
    const wchar_t* resource;
    const wchar_t* id;
    unsigned int title, instruction, content;
    std::vector<ButtonDefinition> buttons;
    // Must be the id of one of the buttons: showDialog returns it for an empty reply and looks up
    // its keyword for the prompt.
    int defaultButton;
};

// The task-dialog resource of the host. 1001 makes the hidden layer visible; 1002 shows or selects
// the object while its layer stays as it is; 2 (cancel) leaves the object out.
const std::vector<DialogDefinition>& definitions() {
    // Built once, on first use. The order of the buttons is the order in which they are listed and
    // offered.
    static const std::vector<DialogDefinition> defs = {
        {KX_TASKDIALOGS_RESOURCE,
         L"KxPurge.SelectObjects_LayerNotVisible",
         kTextSelectObjectsTitle,
         kTextLayerHidden,
         kTextShowLayerQuestion,
         {{1001, kTextVisibleWord, kTextVisibleButton},
          {1002, kTextHiddenWord, kTextHiddenButton},
          {2, kTextSkipWord, kTextSkipButton}},
         1001},
        {KX_TASKDIALOGS_RESOURCE,
         L"KxPurge.SelectObjects_VPFrozen",
         kTextSelectObjectsTitle,
         kTextLayerFrozenInViewport,
         kTextThawLayerQuestion,
         {{1001, kTextThawWord, kTextThawButton},
          {1002, kTextFrozenWord, kTextFrozenButton},
          {2, kTextSkipWord, kTextSkipButton}},
         1001},
    };
    return defs;
}

int& shown() {
    static int n = 0;
    return n;
}
KxString& lastId() {
    static KxString id;
    return id;
}

bool parseNumber(const KxString& text, int& out) {
    // Nine digits at most, so that the largest value, 999999999, fits a 32-bit int and the sum
    // below cannot overflow.
    if (text.empty() || text.size() > 9) return false;
    int v = 0;
    for (wchar_t c : text) {
        if (!std::iswdigit(static_cast<wint_t>(c))) return false;
        // For "1002" the value runs through 1, 10, 100 and 1002.
        v = v * 10 + (c - L'0');
    }
    out = v;
    return true;
}
}  // namespace

bool NvHostTaskDialog::loadFromFile(const wchar_t* resourcePath, const wchar_t* dialogId) {
    // Cleared first, so that after a failed load showDialog refuses to run, even if an earlier
    // load had succeeded.
    m_loaded = false;
    if (!resourcePath || !dialogId) return false;
    for (const DialogDefinition& d : definitions()) {
        // The resource path is matched without regard to case, the dialog id exactly.
        if (!kxutEqualNoCase(d.resource, resourcePath) || std::wstring_view(d.id) != dialogId) continue;
        m_id = d.id;
        m_title = rcCoreMsg(d.title);
        m_instruction = rcCoreMsg(d.instruction);
        m_content = rcCoreMsg(d.content);
        // Without this, loading into the same object again would add to the earlier buttons.
        m_buttons.clear();
        for (const ButtonDefinition& b : d.buttons)
            m_buttons.push_back({b.id, rcCoreMsg(b.keyword), rcCoreMsg(b.text)});
        m_default = d.defaultButton;
        m_loaded = true;
        return true;
    }
    return false;
}

int NvHostTaskDialog::showDialog(void*) {
    // A dialog that is not loaded is neither printed nor counted.
    if (!m_loaded) return -1;
    ++shown();
    lastId() = m_id;
    kxutPrintf(L"\n%ls: %ls\n%ls\n", m_title.c_str(), m_instruction.c_str(), m_content.c_str());
    KxString words, choices, defaultWord;
    for (const NvHostTaskDialogButton& b : m_buttons) {
        kxutPrintf(L"  %d %ls: %ls\n", b.id, b.keyword.c_str(), b.text.c_str());
        // The same keywords are joined twice: with spaces for the matcher and with slashes for the
        // prompt, so A and B give "A B" and "A/B". A keyword must not contain a space, or it would
        // no longer line up with its button.
        words += (words.empty() ? L"" : L" ") + b.keyword;
        choices += (choices.empty() ? L"" : L"/") + b.keyword;
        if (b.id == m_default) defaultWord = b.keyword;
    }
    const KxEdKeywordList keywords(words);
    KxString prompt = kxutFormat(rcCoreMsg(kTextChoosePrompt).c_str(), choices.c_str(), defaultWord.c_str());
    for (;;) {
        KxEdReply r = kxedReadReply(prompt);
        prompt.clear();  // a rejected answer shows the question again without a new prompt
        if (r.kind == KxEdReply::kCancel) return kCancel;
        if (r.kind == KxEdReply::kEmpty) return m_default;
        int number = 0;
        // A number is compared with the button ids first. One that fits no button is not refused
        // yet but goes on to the keyword match.
        if (parseNumber(r.text, number))
            for (const NvHostTaskDialogButton& b : m_buttons)
                if (b.id == number) return b.id;
        int k = keywords.match(r.text);
        // The match is a position in the keyword list, which was built in button order, so it
        // serves as the button's index.
        if (k >= 0) return m_buttons[static_cast<size_t>(k)].id;
        // Reports the bad answer and loops; there is no limit on the number of tries.
        kxedRejectReply(kxedHostText(kTextInvalidKeyword));
    }
}

int NvHostTaskDialog::shownCount() {
    return shown();
}

const KxString& NvHostTaskDialog::lastShownId() {
    return lastId();
}

// Clears the last id along with the count, since both are kept across dialogs.
void NvHostTaskDialog::resetShownCount() {
    shown() = 0;
    lastId().clear();
}
