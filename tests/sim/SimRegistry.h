// A simulated registry behind the registry seam: the predefined roots as
// hives of keys, values of any type as raw bytes (a text as the ANSI or the
// Unicode call stored it, handed to the other kind converted, as Windows
// does), access refusal on demand,
// and a record of every call and every open handle so that tests can see what
// the logic asked of the platform.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/RegistryApi.h"

namespace wendax {

class SimRegistry : public RegistryApi {
 public:
  /// One platform call as it was made.
  struct Call {
    std::string op;     ///< "RegOpenKeyExA", "RegCloseKey", ...
    std::string path;   ///< key path below its root the call was about, as spelled
    std::string value;  ///< value name of the value calls, else ""
    std::string data;   ///< bytes handed to a set call, as many as its size says
    long result = 0;
  };
  struct Value {
    std::uint32_t type = 0;
    std::string bytes;
    /// A text held as UTF-16LE (written in Unicode), else in the code page.
    bool wide = false;
  };

  /// The roots with "Software" below HKEY_CURRENT_USER and
  /// HKEY_LOCAL_MACHINE. HKEY_PERFORMANCE_DATA (no key store) and
  /// HKEY_DYN_DATA (gone since Windows 9x) refuse every call with
  /// ERROR_INVALID_HANDLE.
  SimRegistry();
  ~SimRegistry() override;

  // RegistryApi. Windows results: ERROR_FILE_NOT_FOUND (2) for a missing key
  // or value, ERROR_ACCESS_DENIED (5) for a refused access or a handle opened
  // without the right, ERROR_INVALID_HANDLE (6), ERROR_MORE_DATA (234).
  long RegOpenKeyExA(RegKey key, const char* subKey, std::uint32_t options,
                     std::uint32_t samDesired, RegKey* result) override;
  /// Creates every missing key of subKey. As on Windows, the rights of the
  /// handle do not matter: a new key needs its parent key not to refuse
  /// KEY_CREATE_SUB_KEY, an existing one not to refuse samDesired.
  long RegCreateKeyExA(RegKey key, const char* subKey, std::uint32_t reserved,
                       const char* className, std::uint32_t options, std::uint32_t samDesired,
                       const SecurityAttributes* security, RegKey* result,
                       std::uint32_t* disposition) override;
  long RegCloseKey(RegKey key) override;
  /// As on NT: a text stored without NUL gets one after it in the buffer if
  /// there is room (not counted in *size).
  long RegQueryValueExA(RegKey key, const char* valueName, std::uint32_t* reserved,
                        std::uint32_t* type, unsigned char* data, std::uint32_t* size) override;
  /// As on Windows: a key without a default value reads as "" (one NUL byte).
  long RegQueryValueA(RegKey key, const char* subKey, char* data, std::int32_t* size) override;
  /// As on Windows: creates subKey when missing, ignores size and stores the
  /// text up to its NUL with the NUL.
  long RegSetValueA(RegKey key, const char* subKey, std::uint32_t type, const char* data,
                    std::uint32_t size) override;
  /// As on NT: for a text type whose size leaves out a NUL that follows the
  /// data, the NUL is stored too (the byte at data[size] is read).
  long RegSetValueExA(RegKey key, const char* valueName, std::uint32_t reserved, std::uint32_t type,
                      const unsigned char* data, std::uint32_t size) override;
  /// Value names are held in the code page (Windows-1252): a name outside
  /// it cannot be told from another with '?' in its place. As on NT: the
  /// stored UTF-16LE bytes, and a NUL after an unterminated text when there
  /// is room; a text the ANSI call stored comes converted from the code page.
  long RegQueryValueExW(RegKey key, const wchar_t* valueName, std::uint32_t* reserved,
                        std::uint32_t* type, unsigned char* data, std::uint32_t* size) override;

  // For tests; none of these is recorded as a call. Paths are key paths below
  // root, names "" for the default value, all compared without regard to case.
  /// Creates the key and its missing parents.
  void AddKey(std::int32_t root, const std::string& path);
  /// Stores a value as given (creating the key); no NUL is added.
  void SetRaw(std::int32_t root, const std::string& path, const std::string& name,
              std::uint32_t type, const std::string& bytes);
  /// Stores a text as the Unicode call does: its UTF-16LE units as given (a
  /// NUL only when text ends with one).
  void SetWide(std::int32_t root, const std::string& path, const std::string& name,
               std::uint32_t type, const std::wstring& text);
  std::optional<Value> Get(std::int32_t root, const std::string& path,
                           const std::string& name) const;
  bool KeyExists(std::int32_t root, const std::string& path) const;
  /// Refuses the access rights in mask on the key (creating it): opening or
  /// creating it with any of them fails, and with KEY_CREATE_SUB_KEY refused
  /// no key can be created below it.
  void Deny(std::int32_t root, const std::string& path, std::uint32_t mask);
  /// Makes every write of that value fail with ERROR_ACCESS_DENIED.
  void DenyValue(std::int32_t root, const std::string& path, const std::string& name);

  const std::vector<Call>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  /// Key paths of the keys the platform calls created, in order.
  const std::vector<std::string>& Created() const { return created_; }
  /// Handles opened and not yet closed.
  std::size_t OpenHandleCount() const { return handles_.size(); }

 private:
  struct Key;
  struct Handle {
    Key* key = nullptr;
    std::uint32_t access = 0;
  };

  Key* Hive(std::int32_t root) const;
  const Handle* Resolve(RegKey key, Handle& rootHandle) const;
  Key* Find(Key* from, const std::string& subKey) const;
  Key* Make(Key* from, const std::string& subKey, bool recordCreated);
  RegKey NewHandle(Key* key, std::uint32_t access);
  long Create(RegKey key, const char* subKey, std::uint32_t samDesired, RegKey* result,
              std::uint32_t* disposition);
  long Query(const Handle& handle, const char* valueName, std::uint32_t* type, unsigned char* data,
             std::uint32_t* size, bool wide = false) const;
  /// RegQueryValueExA or, wide, RegQueryValueExW with the name already narrowed; recorded as op.
  long QueryEx(const char* op, RegKey key, const char* valueName, std::uint32_t* reserved,
               std::uint32_t* type, unsigned char* data, std::uint32_t* size, bool wide);
  long Store(const Handle& handle, const char* valueName, std::uint32_t type,
             const unsigned char* data, std::uint32_t size);
  std::string PathOf(RegKey key, const char* subKey) const;
  long Record(const char* op, std::string path, const char* value, long result,
              std::string data = std::string());

  std::map<std::int32_t, std::unique_ptr<Key>> hives_;
  std::map<RegKey, Handle> handles_;
  RegKey nextHandle_ = 0x1000;
  std::vector<Call> calls_;
  std::vector<std::string> created_;
};

}  // namespace wendax
