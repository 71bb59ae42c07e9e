// The order in which the table is filled before it plays, and the progress the loading
// bar shows after each part (0 at the start, 144 when complete). A part that fails ends
// the loading at once with the progress it had reached; a stop request ends it between
// two parts. Runs on the loading thread.
#pragma once

#include <atomic>
#include <functional>
#include <string>

// What the loading asks of the table, part by part; each false when a resource it needs
// is missing.
class ITableLoadParts {
 public:
  // The content script and the scene's backgrounds.
  virtual bool LoadContent() = 0;
  virtual bool LoadPaths() = 0;
  virtual bool LoadTitleBar() = 0;
  virtual bool LoadFonts() = 0;
  // Raises the progress by one for each odd fish kind of the base pictures.
  virtual bool LoadFish(std::atomic<int>& progress) = 0;
  virtual bool LoadCannons() = 0;
  virtual bool LoadBullets() = 0;
  virtual bool LoadCoinsChipsAndNotices() = 0;
  virtual bool LoadHelpAndMatchPanel() = 0;
  virtual bool LoadBingo() = 0;
  virtual bool LoadHud() = 0;
  // The cannon level pictures, the freeze frames and the lightning.
  virtual bool LoadLevels() = 0;
  virtual bool LoadCursorEffects() = 0;
  virtual bool LoadLocks() = 0;
  // May raise the progress as it goes.
  virtual bool LoadSounds(std::atomic<int>& progress) = 0;
  virtual bool LoadMatchRoom() = 0;
  virtual bool BuildFormations() = 0;
  virtual bool LoadSoundSetting() = 0;
  virtual bool StartPathWorker() = 0;

 protected:
  ~ITableLoadParts() = default;
};

inline constexpr int kTableLoaded = 144;

// Every part in order; true when all loaded (progress 144). `log` hears which part
// failed or that the loading was stopped.
bool RunTableLoading(ITableLoadParts& parts, std::atomic<int>& progress, const std::atomic<bool>& stop,
                     const std::function<void(const std::string&)>& log = {});
