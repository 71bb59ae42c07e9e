// What the lobby's window hears from the lobby, on the lobby's thread: the lobby knows
// its window only by this.
#pragma once

#include <string>

class ILobbyView {
 public:
  // A line for the user (no secret is ever in it).
  virtual void OnLobbyStatus(const std::string& text) = 0;
  // The room's tables, users or seats changed.
  virtual void OnRoomChanged() = 0;

 protected:
  ~ILobbyView() = default;
};
