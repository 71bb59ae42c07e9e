// Fish game two's award panel: the fish games' match result window bound to this game's
// sign-up record. It opens when the award notice comes and stays open, keeping the own
// cannon still, until the sign-up is pressed; its close button leaves the game.
// Main thread only, but LoadResources (the loading thread).
#pragma once

#include <functional>
#include <string>

#include "FishTwoRecords.h"
#include "MatchWindow.h"

class FontSprite;
class hgeResourceCache;

class MatchPanel {
 public:
  using Sender = std::function<bool(WORD main, WORD sub, const void* data, WORD size)>;
  struct Links {
    Sender send;                  // to the server through the kernel
    std::function<void()> leave;  // closes the game window
    std::function<std::u16string()> nickName, roomName;
  };
  explicit MatchPanel(Links links);

  // The background, the two buttons and the panel's font (taken; may be null).
  void LoadResources(hgeResourceCache& cache, FontSprite* font);
  // A copy of the notice; null zero-fills it. The open flag stays as it is.
  void ShowMatchInfo(const CMD_S_MatchInfo* notice) { window_.SetMatchInfo(notice); }
  void Open() { window_.Show(true); }
  bool IsOpen() const { return window_.IsVisible(); }
  // The mouse in window pixels and the left button; nothing while closed.
  void Update(float mouseX, float mouseY, bool leftHeld, float sx, float sy) {
    window_.UpdateWith(mouseX, mouseY, leftHeld, sx, sy);
  }
  void Render(float sx, float sy) { window_.Render(sx, sy); }
  MatchWindow& Window() { return window_; }

  static constexpr DWORD kSignUpValue = 2000;

 private:
  static MatchWindow::Hooks HooksOf(Links links);

  MatchWindow window_;
};
