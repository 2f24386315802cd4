#pragma once
// Task dialogs: a question with a few buttons, defined in the host's task-dialog resource by id.
// The headless host shows a dialog on the command line and reads the answer: a button's number
// (as "1001") or its keyword. An empty answer takes the default button; a cancel answers 2.
#include <vector>

#include "rx/KxString.h"

struct KXHOST_API NvHostTaskDialogButton {
    int id = 0;
    KxString keyword;  // the local word that answers with this button
    KxString text;
};

class KXHOST_API NvHostTaskDialog {
  public:
    enum : int { kCancel = 2 };

    // Loads the dialog `dialogId` of the resource `resourcePath`. False when there is no such
    // resource or dialog.
    bool loadFromFile(const wchar_t* resourcePath, const wchar_t* dialogId);
    bool isLoaded() const { return m_loaded; }
    // Shows the loaded dialog and returns the id of the chosen button; -1 when nothing is loaded.
    int showDialog(void* parentWindow = nullptr);

    const KxString& title() const { return m_title; }
    const KxString& instruction() const { return m_instruction; }
    const std::vector<NvHostTaskDialogButton>& buttons() const { return m_buttons; }

    // Dialogs shown since the count was reset, and the id of the last one (tests).
    static int shownCount();
    static const KxString& lastShownId();
    static void resetShownCount();

  private:
    KxString m_id, m_title, m_instruction, m_content;
    std::vector<NvHostTaskDialogButton> m_buttons;
    int m_default = 0;
    bool m_loaded = false;
};

// The task-dialog resource of the purge dialogs.
#define KX_TASKDIALOGS_RESOURCE L"/KxTaskDialogs;component/TaskDialogs.xaml"
