// The registry seam on advapi32: each member is the one call of its name.
#pragma once
#include "platform/RegistryApi.h"

namespace wendax {

class Win32Registry : public RegistryApi {
 public:
  long RegOpenKeyExA(RegKey key, const char* subKey, std::uint32_t options,
                     std::uint32_t samDesired, RegKey* result) override;
  long RegCreateKeyExA(RegKey key, const char* subKey, std::uint32_t reserved,
                       const char* className, std::uint32_t options, std::uint32_t samDesired,
                       const SecurityAttributes* security, RegKey* result,
                       std::uint32_t* disposition) override;
  long RegCloseKey(RegKey key) override;
  long RegQueryValueExA(RegKey key, const char* valueName, std::uint32_t* reserved,
                        std::uint32_t* type, unsigned char* data, std::uint32_t* size) override;
  long RegQueryValueA(RegKey key, const char* subKey, char* data, std::int32_t* size) override;
  long RegSetValueExA(RegKey key, const char* valueName, std::uint32_t reserved, std::uint32_t type,
                      const unsigned char* data, std::uint32_t size) override;
  long RegSetValueA(RegKey key, const char* subKey, std::uint32_t type, const char* data,
                    std::uint32_t size) override;
  long RegQueryValueExW(RegKey key, const wchar_t* valueName, std::uint32_t* reserved,
                        std::uint32_t* type, unsigned char* data, std::uint32_t* size) override;
};

}  // namespace wendax
