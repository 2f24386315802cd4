/*
 * Reads and writes the purge switches as 32-bit numbers in the settings store, and keeps no copy
 * of them here.
 */
#include "purge_cmd/PurgeSettings.h"

#include "ed/KxSettings.h"

namespace {
// The default for an absent key. Only 1 means on, so this reads as off, as a stored 0 or 2 does.
constexpr uint32_t kUnset = 0xFFFFFFFF;

bool roamingSettingIsOn(const wchar_t* key) {
    return Settings::read().roaming(L"").getUInt32(key, kUnset) == 1;
}
}  // namespace

bool isPurgeSettingsEnabled() {
    bool enabled = false;
    Settings::read().getProductSettings(
        L"",
        [&](const Settings::Container& c) {
            // One source that holds 1 is enough: a later one with 0 does not undo it.
            if (c.getUInt32(PURGE_SETTING_ENABLE, kUnset) == 1) enabled = true;
            return false;  // every source is read
        },
        false);
    return enabled;
}

bool isNestedPurgeEnabled() {
    return roamingSettingIsOn(PURGE_SETTING_NESTED);
}

bool isIncludeOrphanDataEnabled() {
    return roamingSettingIsOn(PURGE_SETTING_ORPHANED);
}

bool storePurgeSetting(const wchar_t* key, bool on) {
    return Settings::write().roaming(L"").setUInt32(key, on ? 1 : 0);
}
