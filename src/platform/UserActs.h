// Seam over what the user does at the keyboard and the mouse (low-level input
// hooks on Windows), so that a change of a window that its own program made
// can be told from the user's. A window's change under the mouse pointer may
// come as input of its own on some platforms (Wine): a move of the pointer to
// where it is, which is no act of the user.
#pragma once
#include <cstdint>

namespace wendax {

class UserActs {
 public:
  virtual ~UserActs() = default;
  /// Starts hearing of the user's acts; false when the platform cannot.
  virtual bool Start() = 0;
  virtual void Stop() = 0;
  /// Whether the user pressed or released a key or a mouse button, or moved
  /// the mouse pointer, at or after `time` (GetTickCount's clock). True when
  /// not hearing, as nothing then tells.
  virtual bool ActedSince(std::uint32_t time) = 0;
};

}  // namespace wendax
