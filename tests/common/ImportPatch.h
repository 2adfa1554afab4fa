// Puts a hook between an exe and one call it imports, by pointing its import
// slot elsewhere: for a check to see calls that leave no trace, or to make
// something happen at an exact point of a program's work. Used inside the
// process (the Windows tests) and by the agent DLL the probe loads into
// wendax.exe.
#pragma once
#include <windows.h>

namespace importpatch {

/// Points the exe's import slot of dll!name at `hook`; the slot's old value
/// goes to *real. The slot is found by its name, or failing that by the
/// address the loader put there.
inline bool PatchImport(const char* dll, const char* name, void* hook, void** real) {
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  const HMODULE module = GetModuleHandleA(dll);
  if (!imports.VirtualAddress || !module) return false;
  const auto loaded = reinterpret_cast<ULONG_PTR>(GetProcAddress(module, name));
  for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       d->Name; ++d) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), dll) != 0) continue;
    auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
    const auto* names =
        d->OriginalFirstThunk
            ? reinterpret_cast<const IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk)
            : nullptr;
    for (; slot->u1.Function; ++slot, names = names ? names + 1 : nullptr) {
      bool match = slot->u1.Function == loaded;
      if (names && !IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
        const auto* byName =
            reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
        match = lstrcmpA(reinterpret_cast<const char*>(byName->Name), name) == 0;
      }
      if (!match) continue;
      DWORD old = 0;
      if (!VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE, &old))
        return false;
      *real = reinterpret_cast<void*>(slot->u1.Function);
      slot->u1.Function = reinterpret_cast<ULONG_PTR>(hook);
      VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, old, &old);
      return true;
    }
  }
  return false;
}

}  // namespace importpatch
