#include "RegistryBackend.h"

#include "sim/SimRegistry.h"
#include "sim/SimText.h"

namespace wendax {

namespace {

class SimRegistryBackend : public RegistryBackend {
 public:
  SimRegistryBackend() { registry_.AddKey(win::kHkeyCurrentUser, Scratch()); }

  RegistryApi& Api() override { return registry_; }
  const TextApi& Text() override { return text_; }
  std::string Scratch() const override { return "Software\\WendaxContractTest\\sim"; }

  bool SeedRaw(const std::string& path, const std::string& name, std::uint32_t type,
               const std::string& bytes) override {
    registry_.SetRaw(win::kHkeyCurrentUser, path, name, type, bytes);
    return true;
  }
  bool SeedWide(const std::string& path, const std::string& name, std::uint32_t type,
                const std::wstring& text) override {
    registry_.SetWide(win::kHkeyCurrentUser, path, name, type, text);
    return true;
  }
  std::optional<Stored> ReadRaw(const std::string& path, const std::string& name) override {
    const auto value = registry_.Get(win::kHkeyCurrentUser, path, name);
    if (!value) return std::nullopt;
    return Stored{value->type, value->bytes};
  }
  bool KeyExists(const std::string& path) override {
    return registry_.KeyExists(win::kHkeyCurrentUser, path);
  }
  bool Deny(const std::string& path, std::uint32_t mask) override {
    registry_.Deny(win::kHkeyCurrentUser, path, mask);
    return true;
  }

 private:
  SimRegistry registry_;
  SimText text_;
};

}  // namespace

std::unique_ptr<RegistryBackend> MakeRegistryBackend() {
  return std::make_unique<SimRegistryBackend>();
}

}  // namespace wendax
