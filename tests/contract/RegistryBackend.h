// A registry backend as the contract tests see it: the seam, the text
// conversion that goes with it, and a scratch key below HKEY_CURRENT_USER that
// exists, empty, for the backend's lifetime and is removed afterwards.
// Implemented once for the simulated registry and once for advapi32.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/RegistryApi.h"
#include "platform/TextApi.h"

namespace wendax {

class RegistryBackend {
 public:
  struct Stored {
    std::uint32_t type = 0;
    std::string bytes;
  };

  virtual ~RegistryBackend() = default;
  virtual RegistryApi& Api() = 0;
  virtual const TextApi& Text() = 0;
  /// Key path of the scratch key, below HKEY_CURRENT_USER.
  virtual std::string Scratch() const = 0;

  // Direct access below HKEY_CURRENT_USER, around the seam; paths and names in
  // the ANSI code page, "" names the default value.
  /// Stores the bytes exactly as given, creating the key first.
  virtual bool SeedRaw(const std::string& path, const std::string& name, std::uint32_t type,
                       const std::string& bytes) = 0;
  /// Stores a text as the Unicode call does, its UTF-16 units exactly as
  /// given (a NUL only when text ends with one).
  virtual bool SeedWide(const std::string& path, const std::string& name, std::uint32_t type,
                        const std::wstring& text) = 0;
  virtual std::optional<Stored> ReadRaw(const std::string& path, const std::string& name) = 0;
  virtual bool KeyExists(const std::string& path) = 0;
  /// Refuses the access rights in mask on an existing key to this process.
  /// False when the backend cannot do that.
  virtual bool Deny(const std::string& path, std::uint32_t mask) = 0;
};

std::unique_ptr<RegistryBackend> MakeRegistryBackend();

}  // namespace wendax
