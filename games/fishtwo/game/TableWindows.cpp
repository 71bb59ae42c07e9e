/*
 * Keeps the help and the sound settings windows in step with the shown flags the game holds, in
 * both directions: Update copies the flags into the windows and clears a flag when its window has
 * closed itself. Loading comes first, since Update and Render skip the help until helpReady_ is
 * set and the settings until settings_ exists. Either window may be absent without holding up the
 * other, and Load reports the help's result alone.
 */
#include "TableWindows.h"

#include "GameManager.h"
#include "GuiHost.h"
#include "SoundSetting.h"

namespace {
constexpr double kEffectSliderEnd = 0.5;
}  // namespace

TableWindows::TableWindows(HGE* hge) : hge_(hge), help_(hge) { help_.SetShown(false); }

TableWindows::~TableWindows() = default;

bool TableWindows::Load(hgeResourceCache& cache, const std::string& dataPrefix, GameManager& game) {
  LoadHelp(cache);
  LoadSettings(dataPrefix, game);
  return helpReady_;
}

bool TableWindows::LoadHelp(hgeResourceCache& cache) {
  helpReady_ = help_.LoadResources(cache);
  help_.SetShown(false);
  return helpReady_;
}

void TableWindows::LoadSettings(const std::string& dataPrefix, GameManager& game) {
  if (GuiHost::GetInstance().IsReady()) {
    SoundSetting::Hooks hooks;
    // Both hooks hold the game by reference, so the game must outlive the settings window.
    hooks.sendSeatOption = [&game](bool on) { return game.SendSeatOption(on); };
    hooks.ownSeatOption = [&game] {
      return ValidChair(game.OwnChair()) && game.Seat(game.OwnChair()).memberLook;
    };
    const char* ini = hge_ ? hge_->File_FullPath((dataPrefix + "Dunmere\\Config.ini").c_str()) : nullptr;
    settings_ = std::make_unique<SoundSetting>(hge_, dataPrefix, ini ? ini : "", std::move(hooks), "Dunmere",
                                               kEffectSliderEnd);
    // A window whose Init fails is dropped, so later steps find a null pointer and skip it.
    if (!settings_->Init()) settings_.reset();
  }
}

void TableWindows::Update(GameManager& game) {
  if (helpReady_) {
    if (help_.IsShown() && !game.HelpShown()) help_.SetShown(false);
    if (game.HelpShown()) {
      help_.SetShown(true);
      help_.UpdateFrames();
      // The help was set shown just above, so finding it hidden here means UpdateFrames closed it.
      // The flag has to follow, or the next step would open the help again.
      if (!help_.IsShown()) game.HideHelp();
    }
  }
  if (settings_) {
    // The window counts as closed by its own button when the last step showed it, the game still
    // wants it and it is no longer visible. Without shownSetting_, the first step after the game
    // raises the flag would find the window still hidden and clear the flag at once.
    if (shownSetting_ && game.SoundSettingShown() && !settings_->IsVisible()) game.HideSoundSetting();
    settings_->SetVisible(game.SoundSettingShown());
    shownSetting_ = game.SoundSettingShown();
  }
}

void TableWindows::Render(float sx, float sy) {
  if (helpReady_ && help_.IsShown()) help_.Render(sx, sy);
}

bool TableWindows::InSettingColumn(float x) const {
  if (!settings_ || settings_->GetWindow() == nullptr) return false;
  const auto* window = settings_->GetWindow();
  const float left = static_cast<float>(window->getX());
  // The right edge is outside: a window at 100 with width 50 takes x from 100 up to, but not
  // including, 150.
  return x >= left && x < left + static_cast<float>(window->getWidth());
}
