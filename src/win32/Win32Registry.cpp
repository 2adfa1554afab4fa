#include "win32/Win32Registry.h"

#include <windows.h>

namespace wendax {

namespace {

// RegKey is pointer-sized; the predefined roots arrive sign-extended, which
// is exactly how <windows.h> spells HKEY_CURRENT_USER and the others.
HKEY ToHkey(RegKey key) { return reinterpret_cast<HKEY>(key); }
RegKey FromHkey(HKEY key) { return reinterpret_cast<RegKey>(key); }

// DWORD and LONG are the same 32 bits as the seam's integers: the pointers
// pass as they are.
static_assert(sizeof(DWORD) == sizeof(std::uint32_t) && sizeof(LONG) == sizeof(std::int32_t),
              "32-bit DWORD and LONG");

}  // namespace

long Win32Registry::RegOpenKeyExA(RegKey key, const char* subKey, std::uint32_t options,
                                  std::uint32_t samDesired, RegKey* result) {
  HKEY opened = nullptr;
  const LONG rc =
      ::RegOpenKeyExA(ToHkey(key), subKey, options, samDesired, result ? &opened : nullptr);
  if (result) *result = rc == ERROR_SUCCESS ? FromHkey(opened) : 0;
  return rc;
}

long Win32Registry::RegCreateKeyExA(RegKey key, const char* subKey, std::uint32_t reserved,
                                    const char* className, std::uint32_t options,
                                    std::uint32_t samDesired, const SecurityAttributes* security,
                                    RegKey* result, std::uint32_t* disposition) {
  SECURITY_ATTRIBUTES attributes = {};
  if (security) {
    attributes.nLength = security->nLength;
    attributes.lpSecurityDescriptor = security->lpSecurityDescriptor;
    attributes.bInheritHandle = security->bInheritHandle;
  }
  HKEY created = nullptr;
  DWORD how = 0;
  const LONG rc = ::RegCreateKeyExA(ToHkey(key), subKey, reserved, const_cast<char*>(className),
                                    options, samDesired, security ? &attributes : nullptr,
                                    result ? &created : nullptr, disposition ? &how : nullptr);
  if (result) *result = rc == ERROR_SUCCESS ? FromHkey(created) : 0;
  if (disposition) *disposition = how;
  return rc;
}

long Win32Registry::RegCloseKey(RegKey key) { return ::RegCloseKey(ToHkey(key)); }

long Win32Registry::RegQueryValueExA(RegKey key, const char* valueName, std::uint32_t* reserved,
                                     std::uint32_t* type, unsigned char* data,
                                     std::uint32_t* size) {
  return ::RegQueryValueExA(ToHkey(key), valueName, reinterpret_cast<LPDWORD>(reserved),
                            reinterpret_cast<LPDWORD>(type), data, reinterpret_cast<LPDWORD>(size));
}

long Win32Registry::RegQueryValueA(RegKey key, const char* subKey, char* data, std::int32_t* size) {
  return ::RegQueryValueA(ToHkey(key), subKey, data, reinterpret_cast<PLONG>(size));
}

long Win32Registry::RegSetValueExA(RegKey key, const char* valueName, std::uint32_t reserved,
                                   std::uint32_t type, const unsigned char* data,
                                   std::uint32_t size) {
  return ::RegSetValueExA(ToHkey(key), valueName, reserved, type, data, size);
}

long Win32Registry::RegSetValueA(RegKey key, const char* subKey, std::uint32_t type,
                                 const char* data, std::uint32_t size) {
  return ::RegSetValueA(ToHkey(key), subKey, type, data, size);
}

long Win32Registry::RegQueryValueExW(RegKey key, const wchar_t* valueName, std::uint32_t* reserved,
                                     std::uint32_t* type, unsigned char* data,
                                     std::uint32_t* size) {
  return ::RegQueryValueExW(ToHkey(key), valueName, reinterpret_cast<LPDWORD>(reserved),
                            reinterpret_cast<LPDWORD>(type), data, reinterpret_cast<LPDWORD>(size));
}

}  // namespace wendax
