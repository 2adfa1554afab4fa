// The registry module: text values below a root key chosen beforehand, with
// missing keys created on write. Every failure shows up as false or as the
// caller's default; every key opened is closed before the operation returns.
#pragma once
#include <cstdint>
#include <string>

#include "platform/RegistryApi.h"
#include "platform/TextApi.h"

namespace wendax {

class basRegistry {
 public:
  basRegistry(RegistryApi& api, const TextApi& text) : api_(api), text_(text) {}

  /// 0 until the first accepted assignment.
  std::int32_t RootKey() const { return m_RootKey; }
  /// Accepts only the seven predefined roots (0x80000000..0x80000006);
  /// anything else leaves the previous root.
  void RootKey(std::int32_t root);

  bool CheckArgs(const std::wstring& keyPath, const std::wstring& valueName) const;
  /// Handle of the key below the current root, or 0. The caller closes it.
  RegKey OpenKey(const std::wstring& keyPath, std::uint32_t access);
  /// 1-based position of the last "\", 0 when there is none.
  static std::int32_t LastBackslash(const std::wstring& keyPath);
  bool CreateKey(const std::wstring& parentPath, const std::wstring& childName);
  bool EnsureKey(const std::wstring& parentPath, const std::wstring& childName);
  bool CreatePath(const std::wstring& keyPath);

  /// "" and "(Standard)" name the key's default value.
  std::wstring QueryString(const std::wstring& keyPath, const std::wstring& valueName,
                           const std::wstring& defaultText = std::wstring());
  bool SetString(const std::wstring& keyPath, const std::wstring& valueName,
                 const std::wstring& value);

  /// The stored text of a named value in Unicode, for values that hold a path
  /// or a command line, whose names may lie outside the ANSI code page (the
  /// key path and the name still cross in it); "" when the key or the value
  /// cannot be read or the text is longer than kWideBufferUnits.
  std::wstring QueryUnicode(const std::wstring& keyPath, const std::wstring& valueName);
  static constexpr std::uint32_t kWideBufferUnits = 1024;

 private:
  RegistryApi& api_;
  const TextApi& text_;
  std::int32_t m_RootKey = 0;
};

}  // namespace wendax
