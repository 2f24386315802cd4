#include "overkill/COverkillSettings.h"

#include <cwchar>

#include "ed/KxEdFormat.h"
#include "ed/KxSettings.h"
#include "overkill/COverkillEngine.h"

namespace {
constexpr const wchar_t* kContainer = L"Dialogs\\Overkill";
// A key missing from an existing container reads as this: every property ignored, every option on.
constexpr uint32_t kMissing = 0xFFFFFFFF;
}  // namespace

COverkillSettings::COverkillSettings(COverkillEngine* engine) : m_engine(engine ? engine : &gOverkillEngine) {
    Settings::Container c = Settings::read().currentProfile(kContainer);
    if (!c.good()) return;
    COverkillEngine& e = *m_engine;
    KxString text = c.getString(L"Tolerance", L"");
    double tolerance = std::wcstod(text.c_str(), nullptr);
    if (tolerance >= 0) e.setTolerance(tolerance);
    e.ignoreMask = c.getUInt32(L"Ignore", kMissing);
    e.optimizePolylines = c.getUInt32(L"OptimizePolylines", kMissing) != 0;
    e.ignorePolylineWidths = c.getUInt32(L"IgnorePolylineWidths", kMissing) != 0;
    e.maintainPolylines = c.getUInt32(L"MaintainPolylines", kMissing) != 0;
    e.combinePartialOverlaps = c.getUInt32(L"CombinePartialOverlaps", kMissing) != 0;
    e.combineEndToEnd = c.getUInt32(L"CombineEndToEnd", kMissing) != 0;
    e.maintainAssociativities = c.getUInt32(L"MaintainAssociativities", kMissing) != 0;
}

COverkillSettings::~COverkillSettings() {
    Settings::Container c = Settings::write().currentProfile(kContainer);
    if (!c.good()) return;
    const COverkillEngine& e = *m_engine;
    c.setString(L"Tolerance", kxutFormat(L"%f", e.tolerance).c_str());
    c.setUInt32(L"Ignore", e.ignoreMask);
    c.setUInt32(L"OptimizePolylines", e.optimizePolylines ? 1 : 0);
    c.setUInt32(L"IgnorePolylineWidths", e.ignorePolylineWidths ? 1 : 0);
    c.setUInt32(L"MaintainPolylines", e.maintainPolylines ? 1 : 0);
    c.setUInt32(L"CombinePartialOverlaps", e.combinePartialOverlaps ? 1 : 0);
    c.setUInt32(L"CombineEndToEnd", e.combineEndToEnd ? 1 : 0);
    c.setUInt32(L"MaintainAssociativities", e.maintainAssociativities ? 1 : 0);
}
