#pragma once
#include <string>

#include "KxCadOptions.h"

// Points the host services at the folders and files the options name (settings, usage log).
bool kxcadStartServices(const KxCadOptions& options, std::string& error);
// Flushes and closes what kxcadStartServices opened.
void kxcadStopServices();
