// Who starts at logon when Wendax is installed for every user of the machine
// (the per-machine package's Run value in HKEY_LOCAL_MACHINE) and a user has a
// Wendax of their own (the per-user installer's, or a Run value of their own).
// Windows runs both Run keys; the user's own choice wins, so the machine's
// start gives way before it shows or raises anything.
#pragma once
#include <string>

#include "platform/TextApi.h"
#include "platform/WindowManager.h"
#include "settings/basRegistry.h"

namespace wendax {

/// The value both Run keys name Wendax's start at logon by.
inline const wchar_t* const kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline const wchar_t* const kRunValue = L"Wendax";
/// The per-user installer's "Apps & features" entry, below HKEY_CURRENT_USER.
inline const wchar_t* const kUserInstallKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Wendax";

/// The program a Run value's command line starts: the quoted part, or the
/// text before the first blank.
std::wstring ProgramOfCommand(const std::wstring& command);

/// True when this start is the machine's start at logon (command line "ac",
/// this program being the one the machine's Run value names) and the current
/// user has a Wendax of their own elsewhere: their own Run value, or their own
/// installation, whatever it chose for start at logon, whose program file is
/// there. Such a start ends at once.
bool MachineStartGivesWay(basRegistry& registry, WindowManager& wm, const TextApi& text,
                          const std::wstring& commandLine);

}  // namespace wendax
