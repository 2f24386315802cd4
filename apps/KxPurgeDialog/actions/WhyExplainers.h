#pragma once
// The explainer of each named kind of purge list.
#include <memory>
#include <string>
#include <vector>

#include "PurgeDialogCatalog.h"
#include "explain/IKxNonPurgeExplainer.h"

// Null for proxies, which have no explainer.
std::unique_ptr<IKxNonPurgeExplainer> makeWhyExplainer(PurgeDialogKind kind);

// The explainers join their lines with "\r\n": the lines one by one, blank ones left out.
std::vector<std::wstring> whyExplainerLines(const KxString& text);
