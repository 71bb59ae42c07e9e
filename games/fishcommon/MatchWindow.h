// The match result window of both fish games: the player's name, the match text, the
// award lines, the room and the date, with a sign-up-again and a close button. The
// server's texts carry no terminator rule: each is read no further than its field.
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "FishRecords.h"
#include "FontSprite.h"
#include "HGE.h"

class hgeAnimation;
class hgeResourceCache;
class hgeSprite;

class MatchWindow {
 public:
  struct Hooks {
    std::function<void()> signUp;  // sends the sign-up command
    std::function<void()> close;   // closes the game
    std::function<std::u16string()> nickName;
    std::function<std::u16string()> roomName;
  };
  // Takes the font (may be null).
  MatchWindow(HGE* hge, FontSprite* font, Hooks hooks);
  // Takes the font in place of the one it had (may be null).
  void SetFont(FontSprite* font);
  ~MatchWindow();
  MatchWindow(const MatchWindow&) = delete;
  MatchWindow& operator=(const MatchWindow&) = delete;

  void LoadResources(hgeResourceCache& cache);
  void SetMatchInfo(const CMD_S_MatchInfo* info);
  const CMD_S_MatchInfo& MatchInfo() const { return info_; }
  void Show(bool show) { visible_ = show; }
  bool IsVisible() const { return visible_; }
  bool Update();
  // The same with the mouse given (window pixels) and the scales.
  bool UpdateWith(float mx, float my, bool held, float sx, float sy);
  bool Render(float sx, float sy);

  // The award lines under the match text, in order, each only when its condition holds.
  static std::vector<std::u16string> AwardLines(const CMD_S_MatchInfo& info);
  // The match text, up to its terminator or the end of its field.
  static std::u16string Heading(const CMD_S_MatchInfo& info);
  int ButtonFrame(int i) const { return frame_[i]; }
  // Button size when no animation is loaded (tests).
  void SetButtonSize(float w, float h) {
    buttonW_ = w;
    buttonH_ = h;
  }

 private:
  HGE* hge_;
  FontSprite* font_;
  Hooks hooks_;
  bool visible_ = false;
  hgeSprite* background_ = nullptr;
  hgeAnimation* buttons_[2] = {};
  int frame_[2] = {};
  float buttonW_ = 100, buttonH_ = 40;
  CMD_S_MatchInfo info_{};
};
