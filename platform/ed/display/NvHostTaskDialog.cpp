#include "ed/display/NvHostTaskDialog.h"

#include <cwctype>

#include "ed/KxEdCommandLine.h"
#include "ed/KxEdHostTexts.h"
#include "ed/KxEdKeywords.h"
#include "ed/KxEdOutput.h"

namespace {
struct DialogDefinition {
    const wchar_t* resource;
    const wchar_t* id;
    const wchar_t* title;
    const wchar_t* instruction;
    const wchar_t* content;
    std::vector<NvHostTaskDialogButton> buttons;
    int defaultButton;
};

// The task-dialog resource of the host. 1001 makes the hidden layer visible; 1002 shows or selects
// the object while its layer stays as it is; 2 (cancel) leaves the object out.
const std::vector<DialogDefinition>& definitions() {
    static const std::vector<DialogDefinition> defs = {
        {KX_TASKDIALOGS_RESOURCE,
         L"KxPurge.SelectObjects_LayerNotVisible",
         L"Select Objects",
         L"The object is on a layer that is turned off or frozen.",
         L"Make the layer visible so that the object can be seen and selected?",
         {{1001, L"Visible", L"Make the layer visible"},
          {1002, L"Hidden", L"Keep the layer as it is"},
          {2, L"Skip", L"Do not select the object"}},
         1001},
        {KX_TASKDIALOGS_RESOURCE,
         L"KxPurge.SelectObjects_VPFrozen",
         L"Select Objects",
         L"The object is on a layer that is frozen in the current viewport.",
         L"Thaw the layer in the viewport so that the object can be seen and selected?",
         {{1001, L"Thaw", L"Thaw the layer in the viewport"},
          {1002, L"Frozen", L"Keep the layer frozen"},
          {2, L"Skip", L"Do not select the object"}},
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
    if (text.empty() || text.size() > 9) return false;
    int v = 0;
    for (wchar_t c : text) {
        if (!std::iswdigit(static_cast<wint_t>(c))) return false;
        v = v * 10 + (c - L'0');
    }
    out = v;
    return true;
}
}  // namespace

bool NvHostTaskDialog::loadFromFile(const wchar_t* resourcePath, const wchar_t* dialogId) {
    m_loaded = false;
    if (!resourcePath || !dialogId) return false;
    for (const DialogDefinition& d : definitions()) {
        if (!kxutEqualNoCase(d.resource, resourcePath) || std::wstring_view(d.id) != dialogId) continue;
        m_id = d.id;
        m_title = d.title;
        m_instruction = d.instruction;
        m_content = d.content;
        m_buttons = d.buttons;
        m_default = d.defaultButton;
        m_loaded = true;
        return true;
    }
    return false;
}

int NvHostTaskDialog::showDialog(void*) {
    if (!m_loaded) return -1;
    ++shown();
    lastId() = m_id;
    kxutPrintf(L"\n%ls: %ls\n%ls\n", m_title.c_str(), m_instruction.c_str(), m_content.c_str());
    KxString words, choices, defaultWord;
    for (const NvHostTaskDialogButton& b : m_buttons) {
        kxutPrintf(L"  %d %ls: %ls\n", b.id, b.keyword.c_str(), b.text.c_str());
        words += (words.empty() ? L"" : L" ") + b.keyword;
        choices += (choices.empty() ? L"" : L"/") + b.keyword;
        if (b.id == m_default) defaultWord = b.keyword;
    }
    const KxEdKeywordList keywords(words);
    KxString prompt = L"Choose [" + choices + L"] <" + defaultWord + L">: ";
    for (;;) {
        KxEdReply r = kxedReadReply(prompt);
        prompt.clear();  // a rejected answer shows the question again without a new prompt
        if (r.kind == KxEdReply::kCancel) return kCancel;
        if (r.kind == KxEdReply::kEmpty) return m_default;
        int number = 0;
        if (parseNumber(r.text, number))
            for (const NvHostTaskDialogButton& b : m_buttons)
                if (b.id == number) return b.id;
        int k = keywords.match(r.text);
        if (k >= 0) return m_buttons[static_cast<size_t>(k)].id;
        kxedRejectReply(kxedHostText(kTextInvalidKeyword));
    }
}

int NvHostTaskDialog::shownCount() {
    return shown();
}

const KxString& NvHostTaskDialog::lastShownId() {
    return lastId();
}

void NvHostTaskDialog::resetShownCount() {
    shown() = 0;
    lastId().clear();
}
