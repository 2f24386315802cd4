#pragma once
// The visual styles every drawing comes with, known by name.
#include <string_view>

// Whether `name` is one of them (compared the way named objects are: without case).
bool kxdbIsStandardVisualStyleName(std::wstring_view name);
