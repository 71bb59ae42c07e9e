/*
 * Builds the notice, lottery, stunt, title bar, help, match and sound setting windows of one game
 * and passes each step's input and drawing on to them. UpdateFirst hands the mouse to the title
 * bar, whose help and settings clicks UpdateHelp and UpdateSettings then read. The lottery reaches
 * the game through the LotteryHost methods at the end, which forward to the GameManager. That
 * manager is held by reference, here and in the hooks, so it must outlive these windows.
 */
#include "FishOneWindows.h"

#include "GameManager.h"
#include "GuiHost.h"
#include "clock.h"

namespace {

// The hooks ask the game at the moment they are called, so the names they return follow the
// current user and room. With no own user item the nickname is an empty string.
MatchWindow::Hooks MatchHooks(GameManager& game) {
  MatchWindow::Hooks hooks;
  hooks.signUp = [&game] {
    const DWORD value = 2000;
    game.GetClientKernel().SendSocketData(7, 400, &value, sizeof value);
  };
  hooks.close = [&game] { game.CloseGameWindow(); };
  hooks.nickName = [&game] {
    IGameUserItem* me = game.GetClientKernel().GetMeUserItem();
    return me ? std::u16string(me->GetNickName()) : std::u16string();
  };
  hooks.roomName = [&game] { return std::u16string(game.GetClientKernel().GetServerAttribute().szServerName); };
  return hooks;
}

}  // namespace

FishOneWindows::FishOneWindows(GameManager& game, HGE* hge, hgeResourceCache& cache, const std::string& prefix)
    : game_(game),
      notices_(hge, CreateSystemFont({"SimSun-bold.ttf", "simhei.ttf", "simsun.ttc"}, 30)),
      lottery_(hge, cache, *this),
      stunts_(hge, &cache, prefix),
      title_(hge, MakeEngineDesktop(hge)),
      help_(hge),
      match_(hge, CreateSystemFont({"simhei.ttf", "simsun.ttc"}, 24), MatchHooks(game)) {
  match_.LoadResources(cache);
  notices_.LoadResources(cache);
  title_.LoadResources(cache);
  // A help window without its pictures starts hidden, since BlocksFire would otherwise hold back
  // shots while it counts as shown.
  if (!help_.LoadResources(cache)) help_.SetShown(false);
  helpShown_ = GetTickCount();
  // Without a ready GUI host settings_ stays null, which UpdateSettings and BlocksFire check for.
  if (GuiHost::GetInstance().IsReady()) {
    SoundSetting::Hooks hooks;
    hooks.sendSeatOption = [this](bool on) { return game_.SendSeatOption(on ? 1 : 0); };
    hooks.ownSeatOption = [this] { return game_.Layers().cannons->GetOwnSeatOption(); };
    const char* ini = hge ? hge->File_FullPath((prefix + "Ferrow\\Config.ini").c_str()) : nullptr;
    settings_ = std::make_unique<SoundSetting>(hge, prefix, ini ? ini : "", std::move(hooks));
    settings_->Init();
  }
  CStuntEffects::SetInstance(&stunts_);
}

FishOneWindows::~FishOneWindows() = default;

bool FishOneWindows::UpdateFirst(float dt, float sx, float sy) {
  title_.Update(sx, sy);
  return lottery_.Update(dt, true);
}

void FishOneWindows::UpdateHelp(bool helpKey, std::uint32_t now) {
  if (helpKey || title_.IsHelpClicked()) {
    help_.SetShown(!help_.IsShown());
    helpShown_ = now;
  }
  // The unsigned difference stays right when the tick counter wraps: shown at 4294967000 and now
  // at 29704 gives 30000, so the help hides.
  if (help_.IsShown() && now - helpShown_ >= 30000) {
    help_.SetShown(false);
    helpShown_ = now;
  }
}

void FishOneWindows::UpdateSettings(bool settingsKey, bool leftHeld, bool spaceHeld) {
  if (!settings_) return;
  if (settingsKey || title_.IsSettingClicked()) {
    settings_->SetVisible(!settings_->IsVisible());
    // Ends the step here, or the mouse button still held from the click on the title bar would
    // hide the settings just opened.
    return;
  }
  if (settings_->IsVisible() && !settings_->IsMouseOver() && (leftHeld || spaceHeld)) settings_->SetVisible(false);
}

void FishOneWindows::Update(float dt, float sx) {
  notices_.Update(sx);
  help_.UpdateFrames();
  stunts_.Emitters().Update(dt);
  match_.Update();
}

void FishOneWindows::Render(float sx, float sy, bool flipped) {
  stunts_.Emitters().Render();
  lottery_.Render(sx, sy, flipped);
  notices_.Render(sx, sy);
  help_.Render(sx, sy);
  match_.Render(sx, sy);
  title_.Render(sx, sy);
}

void FishOneWindows::SendLotteryRequest() { game_.SendEmptyGameMessage(SUB_C_LOTTERY); }
void FishOneWindows::ShowBingo(std::uint16_t seat, int kind, std::int64_t prize) {
  game_.Layers().shows->ShowBingo(seat, kind, prize);
}
void FishOneWindows::AddLotteryScore(std::uint8_t part, std::int64_t prize) { game_.AddLotteryScore(part, prize); }
bool FishOneWindows::IsViewFlipped() const { return game_.IsViewFlipped(); }
