#pragma once
// The explainer of each named kind of purge list.
#include <memory>

#include "PurgeDialogCatalog.h"
#include "explain/IKxNonPurgeExplainer.h"

// Null for proxies, which have no explainer.
std::unique_ptr<IKxNonPurgeExplainer> makeWhyExplainer(PurgeDialogKind kind);
