#pragma once
#include "rx/KxString.h"

// Texts of the host's own command line: numbered core messages (resources/<lang>/core.json).
enum KxEdHostText : unsigned int {
    kTextCommandPrompt = 70001,   // "Command: "
    kTextInvalidKeyword = 70002,  // an answer that names no keyword of the prompt
    kTextYesNoWords = 70003,      // the local keywords of a yes/no question ("Yes No")
    kTextNeedNumber = 70004,      // an answer that is not a number
    kTextNeedInteger = 70005,     // an answer that is not an integer in range
    kTextNeedPositive = 70006,    // a negative number where none is allowed
    kTextNeedNonZero = 70007,     // zero where it is not allowed
    kTextCancel = 70008,          // shown when a prompt is cancelled
    kTextUnknownCommand = 70009,  // format: the command name
    kTextVariableNamePrompt = 70010,
    kTextVariableValuePrompt = 70011,  // format: name, current value
    kTextUnknownVariable = 70012,      // format: the name
    kTextVariableRange = 70013,        // format: lowest, highest
    kTextNeedValue = 70014,            // an empty answer where one is required
    kTextFileNamePrompt = 70015,
    kTextSaved = 70016,             // format: the file name
    kTextVariableReadOnly = 70017,  // format: the name
    kTextInputEnded = 70018,        // the input ended while a command waited (format: command)
};

// The text of a host message in the current language.
KXHOST_API KxString kxedHostText(KxEdHostText id);
