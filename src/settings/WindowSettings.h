// Where the stored window settings live, and the text form of their numbers.
#pragma once
#include "settings/NumberText.h"

namespace wendax {

/// The key below HKEY_CURRENT_USER that holds the six window settings.
inline const wchar_t* const WindowSettingsKey = L"Software\\BELORAN\\Wendax\\Window";
/// Below HKEY_LOCAL_MACHINE: "Language", the language of every user who has none stored.
inline const wchar_t* const MachineSettingsKey = L"Software\\BELORAN\\Wendax";

}  // namespace wendax
