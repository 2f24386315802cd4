#pragma once
// The three settings that shape the purge dialogue. Each is on only when it holds 1, so an absent
// key means off.
#include <cstdint>

#define PURGE_SETTING_ENABLE L"EnablePurgeSettings"  // product settings
#define PURGE_SETTING_NESTED L"NestedPurge"          // roaming settings
#define PURGE_SETTING_ORPHANED L"IncludeOrphanData"  // roaming settings

// The main prompt offers Settings, and "All" may take orphaned data.
bool isPurgeSettingsEnabled();
// A purge of "All" repeats until a pass purges nothing.
bool isNestedPurgeEnabled();
// "All" also purges orphaned DGN data (when purge settings are enabled).
bool isIncludeOrphanDataEnabled();

// Stores 1 or 0 under a roaming setting; true when it was stored.
bool storePurgeSetting(const wchar_t* key, bool on);
