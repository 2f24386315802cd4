#include "overkill/COverkillSettings.h"

#include <cwchar>

#include "ed/KxEdFormat.h"
#include "ed/KxSettings.h"
#include "overkill/COverkillEngine.h"

namespace {
constexpr const wchar_t* kContainer = L"Dialogs\\Overkill";
// A key missing from an existing container reads as this: every property ignored, every option on.
constexpr uint32_t kMissing = 0xFFFFFFFF;

// The options stored as 0 or 1.
struct Flag {
    const wchar_t* key;
    bool COverkillEngine::*option;
};
constexpr Flag kFlags[] = {
    {L"OptimizePolylines", &COverkillEngine::optimizePolylines},
    {L"IgnorePolylineWidths", &COverkillEngine::ignorePolylineWidths},
    {L"MaintainPolylines", &COverkillEngine::maintainPolylines},
    {L"CombinePartialOverlaps", &COverkillEngine::combinePartialOverlaps},
    {L"CombineEndToEnd", &COverkillEngine::combineEndToEnd},
    {L"MaintainAssociativities", &COverkillEngine::maintainAssociativities},
};

KxString toleranceText(const COverkillEngine& e) {
    return kxutFormat(L"%f", e.tolerance);
}
}  // namespace

COverkillSettings::COverkillSettings(COverkillEngine* engine) : m_engine(engine ? engine : &gOverkillEngine) {
    Settings::Container c = Settings::read().currentProfile(kContainer);
    COverkillEngine& e = *m_engine;
    // With nothing stored yet the engine keeps its values; each key is still read, with the engine's
    // value as the default, so that storing them back unchanged when the module goes only fills in
    // what the file lacks and never undoes what a parallel run chose meanwhile.
    const bool stored = c.good();
    const KxString text = c.getString(L"Tolerance", stored ? L"" : toleranceText(e).c_str());
    if (stored) {
        double tolerance = std::wcstod(text.c_str(), nullptr);
        if (tolerance >= 0) e.setTolerance(tolerance);
    }
    e.ignoreMask = c.getUInt32(L"Ignore", stored ? kMissing : e.ignoreMask);
    for (const Flag& f : kFlags)
        e.*f.option = c.getUInt32(f.key, stored ? kMissing : e.*f.option ? 1 : 0) != 0;
}

COverkillSettings::~COverkillSettings() {
    Settings::Container c = Settings::write().currentProfile(kContainer);
    if (!c.good()) return;
    const COverkillEngine& e = *m_engine;
    c.setString(L"Tolerance", toleranceText(e).c_str());
    c.setUInt32(L"Ignore", e.ignoreMask);
    for (const Flag& f : kFlags) c.setUInt32(f.key, e.*f.option ? 1 : 0);
}
