#include "WhyExplainers.h"

#include "frame/KxPurgeKinds.h"

std::unique_ptr<IKxNonPurgeExplainer> makeWhyExplainer(PurgeDialogKind kind) {
    const int k = static_cast<int>(kind);
    if (k < 0 || k >= kPurgeListedKindCount) return nullptr;
    return kxPurgeKinds()[static_cast<size_t>(k)].makeExplainer();
}

std::vector<std::wstring> whyExplainerLines(const KxString& text) {
    std::vector<std::wstring> lines;
    const std::wstring& s = text;
    size_t start = 0;
    while (start <= s.size()) {
        size_t end = s.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos) end = s.size();
        std::wstring line = s.substr(start, end - start);
        if (line.find_first_not_of(L" \t") != std::wstring::npos) lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}
