/*
 * Runs the table's loading as a fixed list of steps, each a call on ITableLoadParts with the
 * progress to show afterwards. The runner knows nothing of what a part loads; it only keeps the
 * order, the progress and the early exits.
 */
#include "TableLoading.h"

namespace {

using Part = bool (*)(ITableLoadParts&, std::atomic<int>&);

struct Step {
  const char* name;
  Part run;
  int progressAfter;  // -1: as the part left it
};

// A lambda without captures converts to the plain function pointer in Step. PART drops the
// progress; COUNTING_PART hands it on to parts that raise it themselves.
#define PART(call) [](ITableLoadParts& p, std::atomic<int>&) { return p.call(); }
#define COUNTING_PART(call) [](ITableLoadParts& p, std::atomic<int>& progress) { return p.call(progress); }

const Step kSteps[] = {
    {"the content script and the scene", PART(LoadContent), 20},
    {"the path table", PART(LoadPaths), -1},
    {"the title bar", PART(LoadTitleBar), 25},
    {"the fonts", PART(LoadFonts), -1},
    {"the fish", COUNTING_PART(LoadFish), 70},
    {"the cannons", PART(LoadCannons), 75},
    {"the bullets", PART(LoadBullets), 80},
    {"the coins, chips and notices", PART(LoadCoinsChipsAndNotices), 85},
    {"the help and the match panel", PART(LoadHelpAndMatchPanel), 90},
    {"the bingo plates", PART(LoadBingo), -1},
    {"the HUD", PART(LoadHud), 95},
    {"the cannon levels and effects", PART(LoadLevels), -1},
    {"the cursor effects", PART(LoadCursorEffects), -1},
    {"the locks", PART(LoadLocks), 100},
    {"the sounds", COUNTING_PART(LoadSounds), 120},
    {"the match room", PART(LoadMatchRoom), -1},
    {"the scene formations", PART(BuildFormations), 130},
    {"the sound settings", PART(LoadSoundSetting), -1},
    {"the path worker", PART(StartPathWorker), kTableLoaded},
};

#undef PART
#undef COUNTING_PART

}  // namespace

bool RunTableLoading(ITableLoadParts& parts, std::atomic<int>& progress, const std::atomic<bool>& stop,
                     const std::function<void(const std::string&)>& log) {
  progress = 0;
  for (const Step& step : kSteps) {
    // A running part is not interrupted, and a stop raised during the last one goes unnoticed.
    if (stop.load(std::memory_order_acquire)) {
      if (log) log(std::string("loading stopped before ") + step.name);
      return false;
    }
    if (!step.run(parts, progress)) {
      if (log) log(std::string("loading: ") + step.name + " did not load");
      return false;
    }
    // This also evens out a part's own counting: fish that left it at 58 still end at 70.
    if (step.progressAfter >= 0) progress = step.progressAfter;
  }
  return true;
}
