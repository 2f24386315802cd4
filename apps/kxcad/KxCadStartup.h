#pragma once
#include <string>

#include "KxCadOptions.h"

// Sets the language of the texts: --lang, else KXCAD_LANG, else English. False with one message when
// the language has no texts.
bool kxcadChooseLanguage(const KxCadOptions& options, std::string& error);
// Points the host services at the folders and files the options name (settings, usage log).
bool kxcadStartServices(const KxCadOptions& options, std::string& error);
// Flushes and closes what kxcadStartServices opened.
void kxcadStopServices();

// Ends a session that opened a drawing and loaded modules: unloads them (the purge module writes
// back the settings it holds), removes the shell's commands, closes the drawings, then stops the
// services. The shell, the batch worker and the server end the same way.
void kxcadEndSession();
