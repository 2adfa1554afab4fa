#include "sim/SimRegistry.h"

#include <cstring>

#include "common/Utf16.h"
#include "sim/SimText.h"

namespace wendax {

namespace {

constexpr long kFileNotFound = 2;
constexpr long kAccessDenied = 5;
constexpr long kInvalidHandle = 6;
constexpr long kInvalidParameter = 87;
constexpr long kBadPathname = 161;
constexpr long kMoreData = 234;
constexpr std::uint32_t kMaximumAllowed = 0x02000000;
constexpr std::uint32_t kCreatedNewKey = 1;
constexpr std::uint32_t kOpenedExistingKey = 2;

bool IsText(std::uint32_t type) { return type == 1 || type == 2 || type == 7; }

// Registry names compare without regard to case, by the simulated code page's
// case mapping, so its Latin capitals fold as well.
std::string Fold(const std::string& name) {
  const SimText text;
  return text.ToAnsi(text.ToLower(text.FromAnsi(name)));
}

// Key names of a path; one trailing backslash is allowed, other empty names are not.
bool Split(const char* subKey, std::vector<std::string>& names) {
  names.clear();
  if (subKey == nullptr || *subKey == '\0') return true;
  std::string name;
  for (const char* p = subKey;; ++p) {
    if (*p == '\\' || *p == '\0') {
      if (name.empty()) return *p == '\0' && !names.empty();
      names.push_back(name);
      name.clear();
      if (*p == '\0') return true;
    } else {
      name += *p;
    }
  }
}

std::wstring FromUtf16Bytes(const std::string& bytes) {
  std::wstring text;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const std::uint32_t u =
        static_cast<unsigned char>(bytes[i]) |
        (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8);
    if (sizeof(wchar_t) > 2 && u >= 0xDC00 && u <= 0xDFFF && !text.empty()) {
      const auto high = static_cast<std::uint32_t>(text.back());
      if (high >= 0xD800 && high <= 0xDBFF) {
        text.back() = static_cast<wchar_t>(0x10000 + ((high - 0xD800) << 10) + (u - 0xDC00));
        continue;
      }
    }
    text += static_cast<wchar_t>(u);
  }
  return text;
}

// The bytes a call of the one kind sees of a value the other kind stored.
std::string BytesFor(const SimRegistry::Value& value, bool wide) {
  if (!IsText(value.type) || value.wide == wide) return value.bytes;
  const SimText text;
  return wide ? Utf16Bytes(text.FromAnsi(value.bytes)) : text.ToAnsi(FromUtf16Bytes(value.bytes));
}

std::string Narrow(const wchar_t* text) { return text ? SimText().ToAnsi(text) : std::string(); }

}  // namespace

struct SimRegistry::Key {
  std::string path;  // below the root, as first spelled; "" for the hive itself
  std::map<std::string, std::unique_ptr<Key>> children;  // by folded name
  std::map<std::string, Value> values;                   // by folded name; "" = default
  std::uint32_t denied = 0;
  std::set<std::string> deniedValues;
};

SimRegistry::SimRegistry() {
  for (std::int32_t root = win::kHkeyClassesRoot; root <= win::kHkeyCurrentConfig; ++root) {
    if (root != win::kHkeyPerformanceData) hives_[root] = std::make_unique<Key>();
  }
  AddKey(win::kHkeyCurrentUser, "Software");
  AddKey(win::kHkeyLocalMachine, "Software");
}

SimRegistry::~SimRegistry() = default;

SimRegistry::Key* SimRegistry::Hive(std::int32_t root) const {
  const auto it = hives_.find(root);
  return it == hives_.end() ? nullptr : it->second.get();
}

const SimRegistry::Handle* SimRegistry::Resolve(RegKey key, Handle& rootHandle) const {
  if (key == static_cast<std::int32_t>(key)) {
    if (Key* hive = Hive(static_cast<std::int32_t>(key))) {
      rootHandle = Handle{hive, ~hive->denied};
      return &rootHandle;
    }
  }
  const auto it = handles_.find(key);
  return it == handles_.end() ? nullptr : &it->second;
}

SimRegistry::Key* SimRegistry::Find(Key* from, const std::string& subKey) const {
  std::vector<std::string> names;
  if (from == nullptr || !Split(subKey.c_str(), names)) return nullptr;
  for (const std::string& name : names) {
    const auto it = from->children.find(Fold(name));
    if (it == from->children.end()) return nullptr;
    from = it->second.get();
  }
  return from;
}

SimRegistry::Key* SimRegistry::Make(Key* from, const std::string& subKey, bool recordCreated) {
  std::vector<std::string> names;
  if (from == nullptr || !Split(subKey.c_str(), names)) return nullptr;
  for (const std::string& name : names) {
    std::unique_ptr<Key>& child = from->children[Fold(name)];
    if (!child) {
      child = std::make_unique<Key>();
      child->path = from->path.empty() ? name : from->path + "\\" + name;
      if (recordCreated) created_.push_back(child->path);
    }
    from = child.get();
  }
  return from;
}

RegKey SimRegistry::NewHandle(Key* key, std::uint32_t access) {
  if (access & kMaximumAllowed) access = ~key->denied;
  const RegKey handle = nextHandle_;
  nextHandle_ += 4;
  handles_[handle] = Handle{key, access};
  return handle;
}

std::string SimRegistry::PathOf(RegKey key, const char* subKey) const {
  Handle rootHandle;
  const Handle* handle = Resolve(key, rootHandle);
  std::string path = handle ? handle->key->path : std::string();
  if (subKey != nullptr && *subKey != '\0') {
    if (!path.empty()) path += '\\';
    path += subKey;
  }
  return path;
}

long SimRegistry::Record(const char* op, std::string path, const char* value, long result,
                         std::string data) {
  calls_.push_back(Call{op, std::move(path), value ? value : "", std::move(data), result});
  return result;
}

long SimRegistry::RegOpenKeyExA(RegKey key, const char* subKey, std::uint32_t options,
                                std::uint32_t samDesired, RegKey* result) {
  const char* op = "RegOpenKeyExA";
  std::string path = PathOf(key, subKey);
  if (result == nullptr) return Record(op, path, nullptr, kInvalidParameter);
  *result = 0;
  Handle rootHandle;
  const Handle* handle = Resolve(key, rootHandle);
  if (handle == nullptr) return Record(op, path, nullptr, kInvalidHandle);
  std::vector<std::string> names;
  if (!Split(subKey, names)) return Record(op, path, nullptr, kBadPathname);
  Key* found = Find(handle->key, subKey ? subKey : "");
  if (found == nullptr) return Record(op, path, nullptr, kFileNotFound);
  if (samDesired & found->denied) return Record(op, path, nullptr, kAccessDenied);
  *result = NewHandle(found, samDesired);
  return Record(op, path, nullptr, 0);
}

long SimRegistry::Create(RegKey key, const char* subKey, std::uint32_t samDesired, RegKey* result,
                         std::uint32_t* disposition) {
  if (result == nullptr) return kInvalidParameter;
  *result = 0;
  Handle rootHandle;
  const Handle* handle = Resolve(key, rootHandle);
  if (handle == nullptr) return kInvalidHandle;
  // As on Windows, the rights of the parent handle do not matter here; each
  // new key needs its own parent to allow KEY_CREATE_SUB_KEY.
  std::vector<std::string> names;
  if (!Split(subKey, names)) return kBadPathname;
  Key* at = handle->key;
  bool created = false;
  for (const std::string& name : names) {
    const auto it = at->children.find(Fold(name));
    if (it != at->children.end()) {
      at = it->second.get();
      continue;
    }
    if (at->denied & win::kKeyCreateSubKey) return kAccessDenied;
    at = Make(at, name, true);
    created = true;
  }
  if (samDesired & at->denied) return kAccessDenied;
  *result = NewHandle(at, samDesired);
  if (disposition) *disposition = created ? kCreatedNewKey : kOpenedExistingKey;
  return 0;
}

long SimRegistry::RegCreateKeyExA(RegKey key, const char* subKey, std::uint32_t reserved,
                                  const char* className, std::uint32_t options,
                                  std::uint32_t samDesired, const SecurityAttributes* security,
                                  RegKey* result, std::uint32_t* disposition) {
  std::string path = PathOf(key, subKey);
  const long rc =
      reserved != 0 ? kInvalidParameter : Create(key, subKey, samDesired, result, disposition);
  return Record("RegCreateKeyExA", path, nullptr, rc);
}

long SimRegistry::RegCloseKey(RegKey key) {
  std::string path = PathOf(key, nullptr);
  long rc = 0;
  if (handles_.erase(key) == 0 &&
      (key != static_cast<std::int32_t>(key) || Hive(static_cast<std::int32_t>(key)) == nullptr)) {
    rc = kInvalidHandle;
  }
  return Record("RegCloseKey", path, nullptr, rc);
}

long SimRegistry::Query(const Handle& handle, const char* valueName, std::uint32_t* type,
                        unsigned char* data, std::uint32_t* size, bool wide) const {
  if (!(handle.access & win::kKeyQueryValue)) return kAccessDenied;
  if (data != nullptr && size == nullptr) return kInvalidParameter;
  const auto it = handle.key->values.find(Fold(valueName ? valueName : ""));
  if (it == handle.key->values.end()) return kFileNotFound;
  const std::string bytes = BytesFor(it->second, wide);
  if (type) *type = it->second.type;
  if (data != nullptr) {
    if (*size < bytes.size()) {
      *size = static_cast<std::uint32_t>(bytes.size());
      return kMoreData;
    }
    std::memcpy(data, bytes.data(), bytes.size());
    // NT ends an unterminated text with a NUL when the buffer has room for it.
    const std::size_t nul = wide ? 2 : 1;
    if (IsText(it->second.type) && bytes.size() >= nul && bytes.size() + nul <= *size &&
        bytes.compare(bytes.size() - nul, nul, std::string(nul, '\0')) != 0) {
      std::memset(data + bytes.size(), 0, nul);
    }
  }
  if (size) *size = static_cast<std::uint32_t>(bytes.size());
  return 0;
}

long SimRegistry::QueryEx(const char* op, RegKey key, const char* valueName,
                          std::uint32_t* reserved, std::uint32_t* type, unsigned char* data,
                          std::uint32_t* size, bool wide) {
  std::string path = PathOf(key, nullptr);
  Handle rootHandle;
  const Handle* handle = Resolve(key, rootHandle);
  long rc = kInvalidHandle;
  if (reserved != nullptr) {
    rc = kInvalidParameter;
  } else if (handle != nullptr) {
    rc = Query(*handle, valueName, type, data, size, wide);
  }
  return Record(op, path, valueName, rc);
}

long SimRegistry::RegQueryValueExA(RegKey key, const char* valueName, std::uint32_t* reserved,
                                   std::uint32_t* type, unsigned char* data, std::uint32_t* size) {
  return QueryEx("RegQueryValueExA", key, valueName, reserved, type, data, size, false);
}

long SimRegistry::RegQueryValueA(RegKey key, const char* subKey, char* data, std::int32_t* size) {
  const char* op = "RegQueryValueA";
  std::string path = PathOf(key, subKey);
  Handle rootHandle;
  const Handle* handle = Resolve(key, rootHandle);
  if (handle == nullptr) return Record(op, path, nullptr, kInvalidHandle);
  Handle sub = *handle;
  if (subKey != nullptr && *subKey != '\0') {
    Key* found = Find(handle->key, subKey);
    if (found == nullptr) return Record(op, path, nullptr, kFileNotFound);
    sub = Handle{found, ~found->denied};
  }
  std::uint32_t count = size ? static_cast<std::uint32_t>(*size) : 0;
  long rc =
      Query(sub, nullptr, nullptr, reinterpret_cast<unsigned char*>(data), size ? &count : nullptr);
  if (size) *size = static_cast<std::int32_t>(count);
  if (rc == kFileNotFound) {
    if (data) *data = '\0';
    if (size) *size = 1;
    rc = 0;
  }
  return Record(op, path, nullptr, rc);
}

long SimRegistry::Store(const Handle& handle, const char* valueName, std::uint32_t type,
                        const unsigned char* data, std::uint32_t size) {
  if (!(handle.access & win::kKeySetValue)) return kAccessDenied;
  const std::string name = Fold(valueName ? valueName : "");
  if (handle.key->deniedValues.count(name)) return kAccessDenied;
  // NT counts a NUL the caller left out of the size when one follows the
  // data, reading one byte past it.
  if (data != nullptr && IsText(type) && size > 0 && data[size - 1] != 0 && data[size] == 0) {
    ++size;
  }
  Value& value = handle.key->values[name];
  value.type = type;
  value.bytes = data ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
  value.wide = false;
  return 0;
}

long SimRegistry::RegSetValueExA(RegKey key, const char* valueName, std::uint32_t reserved,
                                 std::uint32_t type, const unsigned char* data,
                                 std::uint32_t size) {
  std::string path = PathOf(key, nullptr);
  Handle rootHandle;
  const Handle* handle = Resolve(key, rootHandle);
  long rc = kInvalidHandle;
  if (reserved != 0) {
    rc = kInvalidParameter;
  } else if (handle != nullptr) {
    rc = Store(*handle, valueName, type, data, size);
  }
  std::string passed = data ? std::string(reinterpret_cast<const char*>(data), size) : "";
  return Record("RegSetValueExA", path, valueName, rc, std::move(passed));
}

long SimRegistry::RegSetValueA(RegKey key, const char* subKey, std::uint32_t type, const char* data,
                               std::uint32_t size) {
  const char* op = "RegSetValueA";
  std::string path = PathOf(key, subKey);
  std::string passed = data ? std::string(data, size) : "";
  if (type != win::kRegSz || data == nullptr) {
    return Record(op, path, nullptr, kInvalidParameter, passed);
  }
  Handle rootHandle;
  const Handle* handle = Resolve(key, rootHandle);
  if (handle == nullptr) return Record(op, path, nullptr, kInvalidHandle, passed);
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  const auto length = static_cast<std::uint32_t>(std::strlen(data) + 1);
  if (subKey == nullptr || *subKey == '\0') {
    return Record(op, path, nullptr, Store(*handle, nullptr, type, bytes, length), passed);
  }
  RegKey sub = 0;
  long rc = Create(key, subKey, win::kKeySetValue, &sub, nullptr);
  if (rc == 0) {
    rc = Store(handles_[sub], nullptr, type, bytes, length);
    handles_.erase(sub);
  }
  return Record(op, path, nullptr, rc, passed);
}

long SimRegistry::RegQueryValueExW(RegKey key, const wchar_t* valueName, std::uint32_t* reserved,
                                   std::uint32_t* type, unsigned char* data, std::uint32_t* size) {
  const std::string name = Narrow(valueName);
  return QueryEx("RegQueryValueExW", key, valueName ? name.c_str() : nullptr, reserved, type, data,
                 size, true);
}

void SimRegistry::AddKey(std::int32_t root, const std::string& path) {
  Make(Hive(root), path, false);
}

void SimRegistry::SetRaw(std::int32_t root, const std::string& path, const std::string& name,
                         std::uint32_t type, const std::string& bytes) {
  if (Key* key = Make(Hive(root), path, false)) key->values[Fold(name)] = Value{type, bytes};
}

void SimRegistry::SetWide(std::int32_t root, const std::string& path, const std::string& name,
                          std::uint32_t type, const std::wstring& text) {
  if (Key* key = Make(Hive(root), path, false))
    key->values[Fold(name)] = Value{type, Utf16Bytes(text), true};
}

std::optional<SimRegistry::Value> SimRegistry::Get(std::int32_t root, const std::string& path,
                                                   const std::string& name) const {
  const Key* key = Find(Hive(root), path);
  if (key == nullptr) return std::nullopt;
  const auto it = key->values.find(Fold(name));
  if (it == key->values.end()) return std::nullopt;
  return it->second;
}

bool SimRegistry::KeyExists(std::int32_t root, const std::string& path) const {
  return Find(Hive(root), path) != nullptr;
}

void SimRegistry::Deny(std::int32_t root, const std::string& path, std::uint32_t mask) {
  if (Key* key = Make(Hive(root), path, false)) key->denied |= mask;
}

void SimRegistry::DenyValue(std::int32_t root, const std::string& path, const std::string& name) {
  if (Key* key = Make(Hive(root), path, false)) key->deniedValues.insert(Fold(name));
}

}  // namespace wendax
