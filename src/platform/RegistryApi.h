// Seam over the seven advapi32 registry calls (ANSI forms) the registry module
// uses, and the Unicode read of a value that holds a path. Results are
// Win32 error codes: 0 is success, anything else a failure.
#pragma once
#include <cstdint>

#include "platform/Types.h"

namespace wendax {

/// SECURITY_ATTRIBUTES as the module passes it: all zeros.
struct SecurityAttributes {
  std::uint32_t nLength = 0;
  void* lpSecurityDescriptor = nullptr;
  std::int32_t bInheritHandle = 0;
};

class RegistryApi {
 public:
  virtual ~RegistryApi() = default;

  virtual long RegOpenKeyExA(RegKey key, const char* subKey, std::uint32_t options,
                             std::uint32_t samDesired, RegKey* result) = 0;
  virtual long RegCreateKeyExA(RegKey key, const char* subKey, std::uint32_t reserved,
                               const char* className, std::uint32_t options,
                               std::uint32_t samDesired, const SecurityAttributes* security,
                               RegKey* result, std::uint32_t* disposition) = 0;
  virtual long RegCloseKey(RegKey key) = 0;
  /// *size is the buffer size on entry and the stored size on return. Fails
  /// (ERROR_MORE_DATA) when the data does not fit.
  virtual long RegQueryValueExA(RegKey key, const char* valueName, std::uint32_t* reserved,
                                std::uint32_t* type, unsigned char* data, std::uint32_t* size) = 0;
  /// Default value of the key subKey below key.
  virtual long RegQueryValueA(RegKey key, const char* subKey, char* data, std::int32_t* size) = 0;
  virtual long RegSetValueExA(RegKey key, const char* valueName, std::uint32_t reserved,
                              std::uint32_t type, const unsigned char* data,
                              std::uint32_t size) = 0;
  virtual long RegSetValueA(RegKey key, const char* subKey, std::uint32_t type, const char* data,
                            std::uint32_t size) = 0;

  /// The data of a text comes as UTF-16LE bytes, as stored, and a NUL after
  /// one stored without when the buffer has room. Sizes in bytes.
  virtual long RegQueryValueExW(RegKey key, const wchar_t* valueName, std::uint32_t* reserved,
                                std::uint32_t* type, unsigned char* data, std::uint32_t* size) = 0;
};

}  // namespace wendax
