#include "app/LogonStart.h"

namespace wendax {

namespace {

// In Unicode throughout: a profile or folder named outside the ANSI code page
// ("Юрий") would turn into question marks there, which name no file and may
// name another copy as well as this one.
std::wstring OwnProgram(WindowManager& wm) {
  wchar_t buffer[260] = {};  // MAX_PATH
  const std::uint32_t count = wm.GetModuleFileNameW(0, buffer, 260);
  if (count == 0 || count >= 260) return std::wstring();  // none, or cut
  return std::wstring(buffer, count);
}

// A Run value or an installation whose program file was deleted (its folder
// removed by hand, a roaming profile without it) is no Wendax of the user's.
bool FileThere(WindowManager& wm, const std::wstring& path) {
  const std::uint32_t attributes = wm.GetFileAttributesW(path.c_str());
  return attributes != win::kInvalidFileAttributes && !(attributes & win::kFileAttributeDirectory);
}

bool NamesAnother(WindowManager& wm, const TextApi& text, const std::wstring& program,
                  const std::wstring& own) {
  return !program.empty() && !EqualsNoCase(text, program, own) && FileThere(wm, program);
}

}  // namespace

std::wstring ProgramOfCommand(const std::wstring& command) {
  std::size_t start = command.find_first_not_of(L' ');
  if (start == std::wstring::npos) return std::wstring();
  if (command[start] == L'"') {
    const std::size_t end = command.find(L'"', start + 1);
    return end == std::wstring::npos ? std::wstring() : command.substr(start + 1, end - start - 1);
  }
  return command.substr(start, command.find(L' ', start) - start);
}

bool MachineStartGivesWay(basRegistry& registry, WindowManager& wm, const TextApi& text,
                          const std::wstring& commandLine) {
  if (!EqualsNoCase(text, commandLine, L"ac")) return false;
  const std::wstring own = OwnProgram(wm);
  if (own.empty()) return false;
  registry.RootKey(win::kHkeyLocalMachine);
  const std::wstring machine = ProgramOfCommand(registry.QueryUnicode(kRunKey, kRunValue));
  if (machine.empty() || !EqualsNoCase(text, machine, own)) return false;

  registry.RootKey(win::kHkeyCurrentUser);
  if (NamesAnother(wm, text, ProgramOfCommand(registry.QueryUnicode(kRunKey, kRunValue)), own))
    return true;
  std::wstring folder = registry.QueryUnicode(kUserInstallKey, L"InstallLocation");
  if (folder.empty()) return false;
  if (folder.back() != L'\\') folder += L'\\';
  return NamesAnother(wm, text, folder + L"wendax.exe", own);
}

}  // namespace wendax
