#include "settings/basRegistry.h"

#include <algorithm>

namespace wendax {

namespace {

const std::wstring kStandard = L"(Standard)";
constexpr std::uint32_t kBufferSize = 255;
// Positions within a key path are 16-bit signed; longer paths are refused.
constexpr std::size_t kMaxKeyPath = 32767;

// Owns an open key and closes it when it goes out of scope, so that no
// handle outlives the operation that opened it.
class ScopedKey {
 public:
  ScopedKey(RegistryApi& api, RegKey key) : api_(api), key_(key) {}
  ~ScopedKey() { Reset(0); }
  ScopedKey(const ScopedKey&) = delete;
  ScopedKey& operator=(const ScopedKey&) = delete;

  RegKey get() const { return key_; }
  explicit operator bool() const { return key_ != 0; }
  void Reset(RegKey key) {
    if (key_ != 0) api_.RegCloseKey(key_);
    key_ = key;
  }

 private:
  RegistryApi& api_;
  RegKey key_;
};

// UTF-16LE bytes up to the first NUL; an odd last byte is no character.
std::wstring FromUtf16(const unsigned char* data, std::size_t bytes) {
  std::wstring text;
  for (std::size_t i = 0; i + 1 < bytes; i += 2) {
    const std::uint32_t unit = data[i] | (data[i + 1] << 8);
    if (unit == 0) break;
    // Where wchar_t holds a whole character, a surrogate pair becomes one.
    if (sizeof(wchar_t) > 2 && unit >= 0xDC00 && unit <= 0xDFFF && !text.empty()) {
      const auto high = static_cast<std::uint32_t>(text.back());
      if (high >= 0xD800 && high <= 0xDBFF) {
        text.back() = static_cast<wchar_t>(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
        continue;
      }
    }
    text += static_cast<wchar_t>(unit);
  }
  return text;
}

}  // namespace

void basRegistry::RootKey(std::int32_t root) {
  if (root >= win::kHkeyClassesRoot && root <= win::kHkeyDynData) m_RootKey = root;
}

bool basRegistry::CheckArgs(const std::wstring& keyPath, const std::wstring& valueName) const {
  return m_RootKey != 0 && !keyPath.empty() && keyPath.size() <= kMaxKeyPath && !valueName.empty();
}

RegKey basRegistry::OpenKey(const std::wstring& keyPath, std::uint32_t access) {
  RegKey key = 0;
  if (api_.RegOpenKeyExA(m_RootKey, text_.ToAnsi(keyPath).c_str(), 0, access, &key) !=
      win::kErrorSuccess) {
    return 0;
  }
  return key;
}

std::int32_t basRegistry::LastBackslash(const std::wstring& keyPath) {
  for (std::size_t i = keyPath.size(); i > 0; --i) {
    if (keyPath[i - 1] == L'\\') return static_cast<std::int32_t>(i);
  }
  return 0;
}

bool basRegistry::CreateKey(const std::wstring& parentPath, const std::wstring& childName) {
  if (!CheckArgs(parentPath, childName)) return false;
  ScopedKey parent(api_, OpenKey(parentPath, win::kKeyCreateSubKey));
  if (!parent) return false;
  const SecurityAttributes security;
  RegKey created = 0;
  std::uint32_t disposition = 0;
  const bool ok = api_.RegCreateKeyExA(parent.get(), text_.ToAnsi(childName).c_str(), 0, "",
                                       win::kRegOptionNonVolatile, win::kKeyCreateAll, &security,
                                       &created, &disposition) == win::kErrorSuccess;
  ScopedKey child(api_, ok ? created : 0);
  return ok;
}

bool basRegistry::EnsureKey(const std::wstring& parentPath, const std::wstring& childName) {
  if (!CheckArgs(parentPath, childName)) return false;
  if (CreateKey(parentPath, childName)) return true;
  // The parent may be missing: make it exist (top-down), then try once more.
  const std::size_t cut = static_cast<std::size_t>(LastBackslash(parentPath));
  if (cut == 0) return false;
  if (!EnsureKey(parentPath.substr(0, cut - 1), parentPath.substr(cut))) return false;
  return CreateKey(parentPath, childName);
}

bool basRegistry::CreatePath(const std::wstring& keyPath) {
  const std::size_t cut = static_cast<std::size_t>(LastBackslash(keyPath));
  if (cut == 0) return false;
  return EnsureKey(keyPath.substr(0, cut - 1), keyPath.substr(cut));
}

std::wstring basRegistry::QueryString(const std::wstring& keyPath, const std::wstring& valueName,
                                      const std::wstring& defaultText) {
  const std::wstring name = valueName.empty() ? kStandard : valueName;
  if (!CheckArgs(keyPath, name)) return defaultText;
  ScopedKey key(api_, OpenKey(keyPath, win::kKeyQueryValue));
  if (!key) return defaultText;

  char buffer[kBufferSize] = {};
  long rc;
  if (name == kStandard) {
    // The default value is read through the path, not through the open handle.
    std::int32_t size = kBufferSize;
    rc = api_.RegQueryValueA(m_RootKey, text_.ToAnsi(keyPath).c_str(), buffer, &size);
  } else {
    std::uint32_t type = win::kRegSz;
    std::uint32_t size = kBufferSize;
    rc = api_.RegQueryValueExA(key.get(), text_.ToAnsi(name).c_str(), nullptr, &type,
                               reinterpret_cast<unsigned char*>(buffer), &size);
  }
  if (rc != win::kErrorSuccess) return defaultText;
  // A text that fills the buffer has no NUL; it is taken whole.
  const char* end = std::find(buffer, buffer + kBufferSize, '\0');
  return text_.FromAnsi(std::string(buffer, static_cast<std::size_t>(end - buffer)));
}

bool basRegistry::SetString(const std::wstring& keyPath, const std::wstring& valueName,
                            const std::wstring& value) {
  const std::wstring name = valueName.empty() ? kStandard : valueName;
  if (!CheckArgs(keyPath, name)) return false;
  ScopedKey key(api_, OpenKey(keyPath, win::kKeySetValue));
  if (!key && CreatePath(keyPath)) key.Reset(OpenKey(keyPath, win::kKeySetValue));
  if (!key) return false;

  const std::string data = text_.ToAnsi(value);
  // The size is the text's length in characters, without a NUL; it never
  // reaches past the converted bytes.
  const auto size = static_cast<std::uint32_t>(std::min(value.size(), data.size()));
  long rc;
  if (name == kStandard) {
    rc = api_.RegSetValueA(m_RootKey, text_.ToAnsi(keyPath).c_str(), win::kRegSz, data.c_str(),
                           size);
  } else {
    rc = api_.RegSetValueExA(key.get(), text_.ToAnsi(name).c_str(), 0, win::kRegSz,
                             reinterpret_cast<const unsigned char*>(data.data()), size);
  }
  return rc == win::kErrorSuccess;
}

std::wstring basRegistry::QueryUnicode(const std::wstring& keyPath, const std::wstring& valueName) {
  if (!CheckArgs(keyPath, valueName)) return std::wstring();
  ScopedKey key(api_, OpenKey(keyPath, win::kKeyQueryValue));
  if (!key) return std::wstring();
  unsigned char buffer[kWideBufferUnits * 2] = {};
  std::uint32_t type = win::kRegSz;
  std::uint32_t size = sizeof buffer;
  if (api_.RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, buffer, &size) !=
      win::kErrorSuccess) {
    return std::wstring();
  }
  return FromUtf16(buffer, std::min<std::size_t>(size, sizeof buffer));
}

}  // namespace wendax
