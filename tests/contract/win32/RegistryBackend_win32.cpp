#include "RegistryBackend.h"

#include <windows.h>

#include <cstdio>
#include <vector>

#include "win32/Win32Registry.h"
#include "win32/Win32Text.h"

namespace wendax {

namespace {

// Every key the tests touch lies below one scratch key of the (private)
// prefix's current user, named per process and deleted with its tree at the end.
class Win32RegistryBackend : public RegistryBackend {
 public:
  Win32RegistryBackend() {
    char name[64];
    std::snprintf(name, sizeof name, "Software\\WendaxContractTest\\%lx-%lx",
                  static_cast<unsigned long>(::GetCurrentProcessId()),
                  static_cast<unsigned long>(::GetTickCount()));
    scratch_ = name;
    HKEY key = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, scratch_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                          nullptr, &key, nullptr) == ERROR_SUCCESS) {
      ::RegCloseKey(key);
    }
  }

  ~Win32RegistryBackend() override {
    for (const std::string& path : denied_) SetDacl(path, nullptr);
    ::RegDeleteTreeA(HKEY_CURRENT_USER, scratch_.c_str());
    ::RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\WendaxContractTest");  // only when empty
  }

  RegistryApi& Api() override { return registry_; }
  const TextApi& Text() override { return text_; }
  std::string Scratch() const override { return scratch_; }

  bool SeedRaw(const std::string& path, const std::string& name, std::uint32_t type,
               const std::string& bytes) override {
    HKEY key = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                          &key, nullptr) != ERROR_SUCCESS) {
      return false;
    }
    // A byte other than NUL after the data, or RegSetValueExA would count a
    // NUL that follows a text as a terminator the caller forgot.
    std::vector<BYTE> data(bytes.begin(), bytes.end());
    data.push_back('#');
    const LONG rc = ::RegSetValueExA(key, name.empty() ? nullptr : name.c_str(), 0, type,
                                     data.data(), static_cast<DWORD>(bytes.size()));
    ::RegCloseKey(key);
    return rc == ERROR_SUCCESS;
  }

  bool SeedWide(const std::string& path, const std::string& name, std::uint32_t type,
                const std::wstring& text) override {
    HKEY key = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                          &key, nullptr) != ERROR_SUCCESS) {
      return false;
    }
    const std::wstring wideName(name.begin(), name.end());
    // As in SeedRaw: no NUL right after the data.
    std::wstring data = text + L'#';
    const LONG rc = ::RegSetValueExW(key, wideName.empty() ? nullptr : wideName.c_str(), 0, type,
                                     reinterpret_cast<const BYTE*>(data.data()),
                                     static_cast<DWORD>(text.size() * sizeof(wchar_t)));
    ::RegCloseKey(key);
    return rc == ERROR_SUCCESS;
  }

  std::optional<Stored> ReadRaw(const std::string& path, const std::string& name) override {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
      return std::nullopt;
    }
    const char* value = name.empty() ? nullptr : name.c_str();
    DWORD type = 0, size = 0;
    std::optional<Stored> stored;
    if (::RegQueryValueExA(key, value, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
      std::vector<BYTE> data(size + 1);
      if (::RegQueryValueExA(key, value, nullptr, &type, data.data(), &size) == ERROR_SUCCESS) {
        stored = Stored{type, std::string(reinterpret_cast<const char*>(data.data()), size)};
      }
    }
    ::RegCloseKey(key);
    return stored;
  }

  bool KeyExists(const std::string& path) override {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
      return false;
    }
    ::RegCloseKey(key);
    return true;
  }

  // An access-denied entry for Everyone ahead of one that allows everything.
  bool Deny(const std::string& path, std::uint32_t mask) override {
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    if (!::AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0,
                                    &everyone)) {
      return false;
    }
    std::vector<BYTE> buffer(sizeof(ACL) +
                             2 * (sizeof(ACCESS_ALLOWED_ACE) + ::GetLengthSid(everyone)));
    ACL* acl = reinterpret_cast<ACL*>(buffer.data());
    bool ok = ::InitializeAcl(acl, static_cast<DWORD>(buffer.size()), ACL_REVISION) &&
              ::AddAccessDeniedAce(acl, ACL_REVISION, mask, everyone) &&
              ::AddAccessAllowedAce(acl, ACL_REVISION, KEY_ALL_ACCESS, everyone);
    ok = ok && SetDacl(path, acl);
    ::FreeSid(everyone);
    if (!ok) return false;
    denied_.push_back(path);
    // Only worth something if the refusal is enforced.
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, mask, &key) == ERROR_SUCCESS) {
      ::RegCloseKey(key);
      return false;
    }
    return true;
  }

 private:
  // A null acl gives the key a null DACL: everything allowed again.
  static bool SetDacl(const std::string& path, ACL* acl) {
    SECURITY_DESCRIPTOR descriptor;
    if (!::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !::SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE)) {
      return false;
    }
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, WRITE_DAC, &key) != ERROR_SUCCESS) {
      return false;
    }
    const LONG rc = ::RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &descriptor);
    ::RegCloseKey(key);
    return rc == ERROR_SUCCESS;
  }

  Win32Registry registry_;
  Win32Text text_;
  std::string scratch_;
  std::vector<std::string> denied_;
};

}  // namespace

std::unique_ptr<RegistryBackend> MakeRegistryBackend() {
  return std::make_unique<Win32RegistryBackend>();
}

}  // namespace wendax
