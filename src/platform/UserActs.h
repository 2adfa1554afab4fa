// Seam over what the user does at the keyboard and the mouse (raw input on
// Windows), so that a change of a window that its own program made can be
// told from the user's. A window's change may come as input of its own on
// some platforms (Wine): a move of the pointer, which is no act of the user.
#pragma once
#include <cstdint>

namespace wendax {

class UserActs {
 public:
  virtual ~UserActs() = default;
  /// Starts hearing of the user's acts; false when the platform cannot.
  virtual bool Start() = 0;
  virtual void Stop() = 0;
  /// Whether the user pressed a key or a mouse button, or turned the wheel,
  /// at or after `time` (GetTickCount's clock), since the hearing started.
  /// True when not hearing, as nothing then tells.
  virtual bool ActedSince(std::uint32_t time) = 0;
};

}  // namespace wendax
