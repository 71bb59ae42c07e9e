// The engine-drawn windows and effects the game manager owns: the notice lanes, the
// lottery wheel, the stunt effects (made the game's instance), the title bar and the
// help window. Built while loading, then main thread only.
#pragma once

#include <memory>

#include "CStuntEffects.h"
#include "HelpWindow.h"
#include "LotteryWnd.h"
#include "MatchWindow.h"
#include "NoticeBoxes.h"
#include "SoundSetting.h"
#include "TitleBar.h"

class GameManager;

class FishOneWindows final : public LotteryHost {
 public:
  FishOneWindows(GameManager& game, HGE* hge, hgeResourceCache& cache, const std::string& prefix);
  ~FishOneWindows() override;
  // The title bar and the lottery first in a step; true when the lottery took the mouse.
  bool UpdateFirst(float dt, float sx, float sy);
  // F8 or the title bar's help button toggles the help; it hides itself after 30 s.
  void UpdateHelp(bool helpKey, std::uint32_t now);
  // F4 or the title bar's settings button toggles the sound settings; a press of the
  // left button or Space away from them hides them.
  void UpdateSettings(bool settingsKey, bool leftHeld, bool spaceHeld);
  // The sound settings, when the GUI host is up; else null.
  SoundSetting* Settings() { return settings_.get(); }
  bool BlocksFire() const { return help_.IsShown() || (settings_ && settings_->IsVisible()); }
  // The step's later updates: notices, help frames, stunt effects.
  void Update(float dt, float sx);
  void Render(float sx, float sy, bool flipped);
  TitleBar& Title() { return title_; }
  HelpWindow& Help() { return help_; }

  NoticeBoxes& Notices() { return notices_; }
  LotteryWnd& Lottery() { return lottery_; }
  CStuntEffects& Stunts() { return stunts_; }
  MatchWindow& Match() { return match_; }

  // LotteryHost
  void SendLotteryRequest() override;
  void ShowBingo(std::uint16_t seat, int kind, std::int64_t prize) override;
  void AddLotteryScore(std::uint8_t part, std::int64_t prize) override;
  bool IsViewFlipped() const override;

 private:
  GameManager& game_;
  NoticeBoxes notices_;
  LotteryWnd lottery_;
  CStuntEffects stunts_;
  TitleBar title_;
  HelpWindow help_;
  std::uint32_t helpShown_ = 0;
  std::unique_ptr<SoundSetting> settings_;
  MatchWindow match_;
};
