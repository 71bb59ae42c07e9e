// The parts of the table's loading over the real game: the game manager's objects, the
// table's view and windows, the sound manager and the particle kit's cursor effects.
// Loading thread, while the main thread only shows the loading screen.
#pragma once

#include "GameManager.h"
#include "IShellGame.h"
#include "TableLoading.h"
#include "TableView.h"

class TableLoader final : public ITableLoadParts {
 public:
  TableLoader(const ShellContext& context, GameManager& game, TableView& view)
      : context_(context), game_(game), view_(view) {}

  bool LoadContent() override;
  bool LoadPaths() override;
  bool LoadTitleBar() override;
  bool LoadFonts() override;
  bool LoadFish(std::atomic<int>& progress) override;
  bool LoadCannons() override;
  bool LoadBullets() override;
  bool LoadCoinsChipsAndNotices() override;
  bool LoadHelpAndMatchPanel() override;
  bool LoadBingo() override;
  bool LoadHud() override;
  bool LoadLevels() override;
  bool LoadCursorEffects() override;
  bool LoadLocks() override;
  bool LoadSounds(std::atomic<int>& progress) override;
  bool LoadMatchRoom() override;
  bool BuildFormations() override;
  bool LoadSoundSetting() override;
  bool StartPathWorker() override;

 private:
  hgeResourceCache& Cache() { return *view_.Cache(); }

  const ShellContext& context_;
  GameManager& game_;
  TableView& view_;
};
