#pragma once
#include <string>
#include <variant>
#include <vector>

// Fills a text template from the resource library with arguments, the way printf would for the
// conversions those templates use (%d, %s, %ls, %%). The template is never handed to printf:
// an unknown or surplus conversion is copied as it stands and a missing argument writes nothing.
using KxTextArg = std::variant<int, std::wstring>;
std::wstring kxFormatText(const std::wstring& format, const std::vector<KxTextArg>& args);
