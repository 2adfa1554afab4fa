// The UserActs seam on low-level keyboard and mouse hooks of the own thread,
// which takes its messages.
#pragma once
#include "platform/UserActs.h"

namespace wendax {

class Win32UserActs : public UserActs {
 public:
  ~Win32UserActs() override { Stop(); }
  bool Start() override;
  void Stop() override;
  bool ActedSince(std::uint32_t time) override;
};

}  // namespace wendax
