#include "ed/KxEdHostTexts.h"

#include "rx/KxRxResourceInstance.h"

KxString kxedHostText(KxEdHostText id) {
    const wchar_t* english = L"";
    switch (id) {
        case kTextCommandPrompt:
            english = L"Command: ";
            break;
        case kTextInvalidKeyword:
            english = L"Invalid option keyword.";
            break;
        case kTextYesNoWords:
            english = L"Yes No";
            break;
        case kTextNeedNumber:
            english = L"Requires numeric value.";
            break;
        case kTextNeedInteger:
            english = L"Requires an integer value.";
            break;
        case kTextNeedPositive:
            english = L"Value must be positive.";
            break;
        case kTextNeedNonZero:
            english = L"Value must be nonzero.";
            break;
        case kTextCancel:
            english = L"*Cancel*";
            break;
        case kTextUnknownCommand:
            english = L"Unknown command \"%s\".";
            break;
        case kTextVariableNamePrompt:
            english = L"Enter variable name: ";
            break;
        case kTextVariableValuePrompt:
            english = L"Enter new value for %s <%s>: ";
            break;
        case kTextUnknownVariable:
            english = L"Unknown variable name \"%s\".";
            break;
        case kTextVariableRange:
            english = L"Requires an integer between %d and %d.";
            break;
        case kTextNeedValue:
            english = L"Requires a value.";
            break;
        case kTextFileNamePrompt:
            english = L"Enter file name: ";
            break;
        case kTextSaved:
            english = L"Saved %s.";
            break;
        case kTextVariableReadOnly:
            english = L"Variable %s is read-only.";
            break;
        case kTextInputEnded:
            english = L"The input ended while %s still waited for an answer; the command was cancelled.";
            break;
    }
    return rcCoreMsg(id, english);
}
