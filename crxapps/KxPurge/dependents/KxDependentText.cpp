/*
 * Walks a template once from left to right, putting the next argument in place of each conversion
 * it recognises and copying the rest through.
 */
#include "dependents/KxDependentText.h"

std::wstring kxFormatText(const std::wstring& format, const std::vector<KxTextArg>& args) {
    std::wstring out;
    size_t next = 0;
    // The argument is written as what it is, whatever the conversion asked for.
    auto put = [&] {
        if (next >= args.size()) return;
        const KxTextArg& arg = args[next++];
        if (const int* n = std::get_if<int>(&arg))
            out += std::to_wstring(*n);
        else
            out += std::get<std::wstring>(arg);
    };
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != L'%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        const wchar_t c = format[i + 1];
        if (c == L'%') {
            out += L'%';
            ++i;
        } else if (c == L'd' || c == L'i') {
            put();
            ++i;
        } else if (c == L's') {
            put();
            ++i;
        } else if (c == L'l' && i + 2 < format.size() && format[i + 2] == L's') {
            put();
            i += 2;
        } else {
            // Only the percent sign is written and the index stays on it, so the next pass copies
            // what follows: "%5d" comes out as "%5d" and uses up no argument.
            out += L'%';
        }
    }
    return out;
}
