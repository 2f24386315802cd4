#include "WhyExplainers.h"

#include "frame/KxPurgeKinds.h"

std::unique_ptr<IKxNonPurgeExplainer> makeWhyExplainer(PurgeDialogKind kind) {
    const int k = static_cast<int>(kind);
    if (k < 0 || k >= kPurgeListedKindCount) return nullptr;
    return kxPurgeKinds()[static_cast<size_t>(k)].makeExplainer();
}
