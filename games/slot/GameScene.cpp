/*
 * Draws the slot game and feeds it with input, time and the kernel's messages. Update passes
 * clicks, keys and time to the game object; Render then reads that object's state, draws the
 * current phase into its own offscreen target and puts the target on the screen with the
 * introduction, panel, buttons and banner. Pictures are made by name on first use, while their
 * timing sits in clips shared with the game, so the drawing follows the same clock the game waits
 * on. One index, 0 for reels, 1 for dice and 2 for the bonus, selects target, sprite and colour.
 */
#include "GameScene.h"

#include <algorithm>
#include <cstring>

#include "MessageBanner.h"
#include "ResourceHolder.h"
#include "SoundManager.h"
#include "clock.h"
#include "hgeAnimation.h"
#include "hgeResourceCache.h"
#include "hgeSprite.h"

namespace slot {

namespace {

// Clockwise from the top left corner: indices 0 to 6 run along the top, 12 is the bottom right
// corner and 18 the bottom left. The order has to match kBonusRing, because one index picks both
// the icon and its place.
const float kRingPlaces[kRingCells][2] = {
    {100, 74},   {280, 74},   {460, 74},   {640, 74},   {820, 74},   {1000, 74},  {1180, 74},  {1180, 182},
    {1180, 290}, {1180, 398}, {1180, 504}, {1180, 610}, {1180, 716}, {1000, 716}, {820, 716},  {640, 716},
    {460, 716},  {280, 716},  {100, 716},  {100, 610},  {100, 504},  {100, 397},  {100, 290},  {100, 182},
};
const float kInnerSlots[4][2] = {{319, 512}, {534, 512}, {748, 512}, {960, 512}};
const float kLineLabels[kLines][2] = {{82, 401}, {82, 242}, {82, 563}, {82, 198}, {82, 256},
                                      {82, 289}, {82, 414}, {82, 356}, {82, 272}};

// Columns and rows count from 0 here: column 4 lies at 1075, row 2 at 575.
float CellX(int column) { return 199.0f + 219.0f * static_cast<float>(column); }
float CellY(int row) { return 249.0f + 163.0f * static_cast<float>(row); }

}  // namespace

GameScene::GameScene()
    : hge_(hgeCreate(HGE_VERSION)), cache_(ResourceHolder::GetInstance().GetResourceCache()), clips_(&ClipSource, this) {
  // The game keeps working with this scene and its clips, so the destructor drops it before the
  // engine is released.
  game_ = std::make_unique<SlotGame>(*this, SoundManager::GetInstance(), clips_);
  buttons_ = std::make_unique<SlotButtons>(
      [this](const char* name) { return cache_ ? cache_->GetAnimation(name) : nullptr; });
  buttons_->Sync(game_->buttons);
  for (int i = 0; i < 3; ++i) {
    targets_[i] = hge_->Target_Make(1280, 927, false);
    // A target that could not be made leaves its sprite empty, and Render tests for both.
    if (targets_[i]) targetSprites_[i] = std::make_unique<hgeSprite>(hge_->Target_Texture(targets_[i]), 0, 0, 1280, 927);
  }
  MessageBanner::GetInstance().SetResources(cache_);
}

GameScene::~GameScene() {
  buttons_.reset();
  game_.reset();
  pictures_.clear();
  for (HTARGET& t : targets_)
    if (t) hge_->Target_Release(t);
  hge_->System_Release();
}

// The context goes unused because the configuration comes from the shared holder; that is why
// other calls here can pass null.
ClipConfig GameScene::ClipSource(const std::string& name, void*) {
  const AnimationConfig& c = ResourceHolder::GetInstance().GetAnimationConfig(name);
  return {c.fps, c.frames, c.loop};
}

TextureAnimation& GameScene::Picture(const std::string& name) {
  auto it = pictures_.find(name);
  if (it != pictures_.end()) return *it->second;
  auto made = std::make_unique<TextureAnimation>(hge_, ResourceHolder::GetInstance().GetAnimationConfig(name));
  // The map holds pointers, so a returned reference stays good when further pictures are added.
  return *pictures_.emplace(name, std::move(made)).first->second;
}

void GameScene::Draw(const std::string& name, float x, float y, float scale, bool mirror) {
  Picture(name).Render(clips_[name], x, y, scale, mirror);
}

void GameScene::DrawFrame(const std::string& name, int frame, float x, float y) {
  // A clip of its own shows the fixed frame, so the shared clip of the same name keeps its place.
  // SetFrame wraps numbers outside the clip's range.
  AnimationClip still(ClipSource(name, nullptr));
  still.SetFrame(frame);
  Picture(name).Render(still, x, y);
}

hgeSprite* GameScene::Sprite(const char* name) { return cache_ ? cache_->GetSprite(name) : nullptr; }

bool GameScene::SetClientKernel(ClientKernel* kernel) {
  kernel_ = kernel;
  if (kernel_ == nullptr) return false;
  // The sink is set before the option request goes out, so that the scene is already listening
  // when answers arrive.
  kernel_->SetClientKernelSink(this);
  return kernel_->SendGameOption();
}

void GameScene::CloseGameWindow() { SceneManager::GetInstance().RequestClose(); }

bool GameScene::OnEventGameMessage(WORD main, WORD sub, void* data, WORD size) {
  return game_->OnGameMessage(main, sub, data, size);
}

bool GameScene::OnEventSceneMessage(BYTE status, bool, void* data, WORD size) {
  return game_->OnSceneMessage(status, data, size);
}

void GameScene::OnSystemMessage(const WCHAR* text, WORD length, WORD) {
  // The length bounds the copy, so the text needs no terminator.
  MessageBanner::GetInstance().Push(std::u16string(text, length));
}

bool GameScene::SendGame(uint16_t sub, const void* data, uint16_t size) {
  if (kernel_ == nullptr) return false;
  return data && size ? kernel_->SendSocketData(MDM_GF_GAME, sub, data, size) : kernel_->SendSocketData(MDM_GF_GAME, sub);
}

bool GameScene::IsLookonMode() { return kernel_ == nullptr || kernel_->IsLookonMode(); }

bool GameScene::GetGold(int64_t& gold) {
  IGameUserItem* me = kernel_ ? kernel_->GetMeUserItem() : nullptr;
  // On failure gold keeps the caller's value.
  if (me == nullptr) return false;
  gold = me->GetUserScore();
  return true;
}

// At least 1, so that a caller can divide by it.
int GameScene::FramesPerSecond() { return std::max(1, hge_->State_GetValue(HGE_FPS)); }

// The tick count wraps after about 49.7 days; only unsigned differences between two readings hold
// across that.
uint32_t GameScene::NowMs() { return GetTickCount(); }

void GameScene::UpdateButtons(float dt) {
  if (hge_->Input_KeyPressed(HGEK_LBUTTON)) {
    float mx, my;
    hge_->Input_MousePosition(&mx, &my);
    // The game works in design coordinates: at a scale of 0.5, a mouse x of 320 is design x 640.
    game_->OnLeftClick(mx / scaleX, my / scaleY);
  }
  // The click above may have changed the button states, so they are copied again before the
  // buttons test the mouse. An id of 0 means that none was pressed.
  buttons_->Sync(game_->buttons);
  if (int id = buttons_->Update(dt)) game_->OnButtonClick(id);
}

void GameScene::Update(float dt) {
  // Copied first, so the input and time handling below see the current value.
  game_->windowInactive = windowInactive;
  MessageBanner::GetInstance().Update(dt);
  UpdateButtons(dt);
  if (hge_->Input_KeyPressed(HGEK_SPACE)) game_->OnSpaceKey();
  game_->Update(dt);
}

// Places the digits from the last to the first. Flag 0x2 centres on x and 0x1 ends at x, otherwise
// the number starts there; 0x8 centres on y and 0x4 ends at y. Where both of a pair are set, 0x2
// and 0x4 win. A negative value gives no digits.
std::vector<GameScene::DigitPlace> GameScene::LayoutNumber(int64_t value, float x, float y, int flags, float maxWidth,
                                                           float w, float h) {
  std::vector<DigitPlace> out;
  if (value < 0) return out;
  int n = 1;
  for (int64_t v = value; v >= 10; v /= 10) ++n;
  float scale = 1.0f;
  // Five digits 60 wide need 300; with a limit of 240 they shrink to 0.8. A limit of 0 means none.
  if (maxWidth > 0 && n * w > maxWidth) scale = maxWidth / (n * w);
  float right;  // where the rightmost digit is drawn
  if (flags & 0x2) {
    // Positions are left edges: three digits 20 wide centred on 100 stand at 110, 90 and 70 and
    // cover 70 to 130.
    right = x + (n - 2) * w * scale / 2;
  } else if (flags & 0x1) {
    right = x - w * scale;
  } else {
    right = x + (n - 1) * w * scale;
  }
  float top = y;
  if (flags & 0x8) top = y - h * scale / 2;
  if (flags & 0x4) top = y - h * scale;
  int64_t v = value;
  for (int i = 0; i < n; ++i) {
    out.push_back({static_cast<int>(v % 10), right - i * w * scale, top, scale});
    v /= 10;
  }
  return out;
}

void GameScene::DrawNumber(int64_t value, float x, float y, int flags, float maxWidth) {
  TextureAnimation& digits = Picture("part1_bet_score_num");
  float w = digits.FrameWidth(0), h = digits.FrameHeight(0);
  // Without a digit width there is nothing to lay out.
  if (w <= 0) return;
  AnimationClip frame(ClipSource("part1_bet_score_num", nullptr));
  for (const DigitPlace& d : LayoutNumber(value, x, y, flags, maxWidth, w, h)) {
    frame.SetFrame(d.digit);
    digits.Render(frame, d.x, d.y, d.scale);
  }
}

void GameScene::DrawBigAmount(int64_t value) {
  if (value <= 0) return;
  TextureAnimation& pic = Picture("part1_bonus_num");
  std::vector<int> frames{0};
  std::string text = std::to_string(value);
  // Frame 0 leads the number, so digit 7 is frame 8. The check for positive values keeps a minus
  // sign out of this sum.
  for (char c : text) frames.push_back(c - '0' + 1);
  float total = 0;
  for (int f : frames) total += pic.FrameWidth(f);
  if (total <= 0) return;
  // Frames may differ in width, so the sum decides: 1500 shrinks to 0.8 and starts at 640 - 600 =
  // 40.
  float scale = std::min(1.0f, 1200.0f / total);
  float x = 640 - total * scale / 2;
  AnimationClip clip(ClipSource("part1_bonus_num", nullptr));
  for (int f : frames) {
    clip.SetFrame(f);
    pic.Render(clip, x, 384 - pic.FrameHeight(f) * scale / 2, scale);
    x += pic.FrameWidth(f) * scale;
  }
}

void GameScene::RenderButtons() {
  // The game's update may have changed the buttons since the input was handled.
  buttons_->Sync(game_->buttons);
  buttons_->Render();
}

void GameScene::RenderReels() {
  SlotGame& g = *game_;
  hge_->Gfx_BeginScene(targets_[0]);
  hge_->Gfx_Clear(0);
  if (hgeSprite* film = Sprite("part1_rolling_film")) {
    for (int c = 0; c < kReels; ++c) {
      // A stopped reel shows its icons from display instead of the moving film.
      if (g.reelStopped[c]) continue;
      ReelStrip::Piece pieces[2];
      int n = g.strips[c].Pieces(pieces);
      float w = film->GetWidth();
      for (int i = 0; i < n; ++i) {
        film->SetSourceRect(0, pieces[i].srcY, w, pieces[i].height);
        film->Render(CellX(c), 178 + pieces[i].drawY);
      }
    }
  }
  bool still = g.AllReelsStopped();
  for (int i = 0; i < kCells; ++i) {
    if (g.display[i] == kEmptyCell) continue;
    DrawFrame(still ? "part1_gray_icons" : "part1_static_icons", g.display[i], CellX(i % kReels), CellY(i / kReels));
  }
  if (g.lastReveal != -1) {
    // The row is in the upper 16 bits and the reel in the lower, both counted from 1: 0x00020003
    // is row 2, reel 3. The value -1 means no reveal.
    int reel = g.lastReveal & 0xFFFF, row = g.lastReveal >> 16;
    int icon = g.display[(row - 1) * kReels + reel - 1];
    if (IsValidIcon(icon) && g.IconClip(icon, "shakes").IsPlaying()) {
      Draw(std::string(SlotGame::IconPrefix(icon)) + "shakes", CellX(reel - 1), CellY(row - 1));
    } else {
      // Drawing ends the reveal itself, once the shake has played out or the cell holds no valid
      // icon.
      g.lastReveal = -1;
    }
  }
  // Drawn after the reels, so film that runs past the openings lies beneath it.
  if (hgeSprite* bg = Sprite("part1_bg")) bg->Render(0, 0);
  Draw("part1_pelkfontshine", 286, 0);
  Draw("part1_dagu", 70, 92.5f, 0.85f, true);
  Draw("part1_dagu", 201, 86);
  Draw(g.Clip("part1_dagu").IsPlaying() ? "part1_yaoqi2" : "part1_yaoqi1", 929, 0);
  if (!g.tipTextures.empty() && cache_) {
    char name[32];
    // The remainder keeps the index inside the list whatever the clip's frame; the test above
    // rules out an empty list.
    std::snprintf(name, sizeof name, "part1_tips_%d", g.tipTextures[static_cast<std::size_t>(g.tipsClip.GetFrame()) %
                                                                      g.tipTextures.size()]);
    if (HTEXTURE t = cache_->GetTexture(name, 2)) {
      // Passing true asks for the picture's original size, as the engine may pad a texture to a
      // larger one.
      hgeSprite tip(t, 0, 0, static_cast<float>(hge_->Texture_Width(t, true)),
                    static_cast<float>(hge_->Texture_Height(t, true)));
      tip.Render(471, 134);
    }
  }
  if (g.tipFlags & 0x020) DrawNumber(g.wins.empty() ? g.win : g.wins.front().prize, 725, 155, 10, 250);
  if (still) {
    auto cellsOf = [&](int icon, int row, int column) {
      Draw(std::string(SlotGame::IconPrefix(icon)) + (g.wins.empty() ? "sequence" : "flash"), CellX(column),
           CellY(row));
      Draw("part1_frame", CellX(column), CellY(row));
    };
    if (!g.wins.empty()) {
      const LineWin& w = g.wins.front();
      // A negative line has no label and must not index the table.
      if (w.line >= 0) DrawFrame("part1_line", w.line, kLineLabels[w.line][0], kLineLabels[w.line][1]);
      for (const BoardCell& c : w.cells) cellsOf(c.icon, c.row, c.column);
    } else {
      for (const auto& [icon, row, column] : g.highlight) cellsOf(icon, row, column);
    }
    if (g.wholeBoardKind != -1 && g.wholeBoardKind != kHall) {
      TextureAnimation& title = Picture("part3_status_font");
      int f = g.Clip("part3_status_font").GetFrame();
      Draw("part3_status_font", (1280 - title.FrameWidth(f)) / 2, (768 - title.FrameHeight(f)) / 2);
    }
  }
  if (g.lineLabels)
    for (int l = 0; l < kLines; ++l) DrawFrame("part1_line", l, kLineLabels[l][0], kLineLabels[l][1]);
  // While a win is counted up, the amount moves from one field to the other: credit 1000, win 300
  // and counted 100 show 1100 and 200. Flags 9 end the number at x and 10 centre it, both centred
  // on y.
  DrawNumber(g.credit + g.counted, 340, 747, 9, 230);
  DrawNumber(g.win - g.counted, 660, 747, 9, 220);
  DrawNumber(9, 753, 747, 10, 0);
  DrawNumber(g.lineBet, 898, 747, 10, 140);
  // The stake on all nine lines: a line bet of 50 shows 450.
  DrawNumber(9 * g.lineBet, 1105, 747, 10, 200);
  if (g.Clip("part1_feilong").IsPlaying()) {
    Draw("part1_feilong", 640, 384);
  } else if (g.Clip("part2_win_show_tips").IsPlaying() && g.win > 0) {
    DrawBigAmount(g.win);
  }
  if (g.Clip("part3_banner_flying").IsPlaying()) Draw("part3_banner_flying", 0, 0);
  hge_->Gfx_FinishScene();
}

void GameScene::RenderDice() {
  SlotGame& g = *game_;
  hge_->Gfx_BeginScene(targets_[1]);
  hge_->Gfx_Clear(0);
  if (hgeSprite* bg = Sprite("part2_bg")) bg->Render(0, 0);
  DrawFrame("part2_game_record", 3, 0, 5);
  float h = Picture("part2_game_record").FrameHeight(0);
  int i = 0;
  // The history is a ring of 15 places, and equal ends mean it is empty. From 13 up to 2 it draws
  // places 13, 14, 0 and 1.
  for (int k = g.historyFirst; k != g.historyNext; k = (k + 1) % 15, ++i)
    DrawFrame("part2_game_record", g.history[k], 10 + i * h, 0);
  // Both dice share one value, the first in the low byte: 0x0503 is 3 and 5.
  int first = g.dice & 0xFF, second = g.dice >> 8;
  const float bet[3][2] = {{223, 580}, {578, 580}, {939, 580}};
  switch (g.diceState) {
    case 0:
      if (g.Clip("part2_table_shakes").IsPlaying()) {
        Draw("part2_table_shakes", 0, 438);
        Draw("part2_gold_shakes", 160, 422);
      }
      Draw("part2_dealer_shakes_dice_cup", 340, -7);
      Draw("part2_scrag_cheers", 0, 163);
      Draw("part2_fatty_cheers", 1280, 177);
      break;
    case 1:
      Draw("part2_scrag_default", 0, 174);
      Draw("part2_fatty_default", 1280, 175);
      Draw("part2_dealer_default", 344, 72);
      if (g.diceFlash.IsVisible() && !g.diceFlash.IsDone())
        if (hgeSprite* s = Sprite("part2_win_index_highlight")) s->Render(36, 540);
      break;
    case 2:
      Draw("part2_scrag_default", 0, 174);
      Draw("part2_fatty_default", 1280, 175);
      Draw("part2_dealer_open_dice_cup", 265, -15);
      // The dice stay hidden until the opening animation has reached its frame 5.
      if (g.Clip("part2_dealer_open_dice_cup").GetFrame() >= 5) {
        DrawFrame("part2_result_small_dice", first, 565, 466);
        DrawFrame("part2_result_small_dice", second, 618, 461);
      }
      if (hgeSprite* s = Sprite("part2_bet_gold")) s->Render(bet[g.guess][0], bet[g.guess][1]);
      break;
    default: {
      int32_t m = 0;
      // Only the outcome matters here; the multiple that comes back in m is not drawn.
      bool right = EvaluateDice(g.dice, m) == g.guess;
      if (right) {
        Draw("part2_scrag_happy", 0, 157);
        Draw("part2_fatty_happy", 1280, 193);
        if (g.guess == kGuessSeven) {
          Draw("part2_dealer_cry", 246, -15);
        } else {
          Draw("part2_dealer_anger", 280, -15);
        }
      } else {
        Draw("part2_scrag_sad", 0, 156);
        Draw("part2_fatty_sad", 1280, 202);
        Draw("part2_dealer_happy", 265, -15);
      }
      // Indexed by the guess, like the bet places above, so the guess must lie between 0 and 2.
      const float won[3][2] = {{117, 544}, {472, 544}, {833, 544}};
      if (g.win > 0)
        if (hgeSprite* s = Sprite("part2_win_gold")) s->Render(won[g.guess][0], won[g.guess][1]);
      DrawFrame("part2_result_big_dice", first, 531, 470);
      DrawFrame("part2_result_big_dice", second, 640, 470);
      break;
    }
  }
  if (g.Clip("part2_win_show_tips").IsPlaying()) Draw("part2_win_show_tips", 640, 384);
  DrawNumber(g.credit + g.counted, 250, 740, 10, 260);
  DrawNumber(g.win - g.counted, 640, 740, 10, 260);
  DrawNumber(g.stake, 1032, 740, 10, 260);
  hge_->Gfx_FinishScene();
}

void GameScene::RenderBonus() {
  SlotGame& g = *game_;
  hge_->Gfx_BeginScene(targets_[2]);
  hge_->Gfx_Clear(0);
  if (g.bonusDisplay == 1) {
    if (hgeSprite* film = Sprite("part1_rolling_film")) {
      for (int s = 0; s < 4; ++s) {
        ReelStrip::Piece pieces[2];
        int n = g.innerStrips[s].Pieces(pieces);
        for (int i = 0; i < n; ++i) {
          film->SetSourceRect(0, pieces[i].srcY, film->GetWidth(), pieces[i].height);
          film->Render(kInnerSlots[s][0], kInnerSlots[s][1] - 78 + pieces[i].drawY);
        }
      }
    }
  }
  for (int s = 0; s < 4; ++s) {
    if (g.bonusDisplay == 2) {
      DrawFrame("part1_gray_icons", g.innerIcons[s], kInnerSlots[s][0], kInnerSlots[s][1]);
      // Icons that match the ring's icon or its group play their animation over the still picture.
      if (g.innerIcons[s] == g.winIcon || g.innerIcons[s] == g.groupIcon)
        Draw(std::string(SlotGame::IconPrefix(g.innerIcons[s])) + "sequence", kInnerSlots[s][0], kInnerSlots[s][1]);
    } else if (g.shownInner[s] != kEmptyCell) {
      DrawFrame("part1_static_icons", g.shownInner[s], kInnerSlots[s][0], kInnerSlots[s][1]);
    }
  }
  if (hgeSprite* bg = Sprite("part3_bg")) bg->Render(0, 0);
  if (g.bonusDisplay == 1) {
    // The position may count on past one lap: with 24 cells, 50 is cell 2.
    int cell = g.ringPosition % kRingCells;
    DrawFrame("part3_rolling_icons", kBonusRing[cell], kRingPlaces[cell][0], kRingPlaces[cell][1]);
  } else if (g.bonusDisplay == 2 && g.targetFlash && g.targetFlash->IsVisible()) {
    int cell = g.ringTarget % kRingCells;
    DrawFrame("part3_rolling_icons", kBonusRing[cell], kRingPlaces[cell][0], kRingPlaces[cell][1]);
  }
  DrawNumber(g.credit + g.counted, 430, 622, 10, 240);
  DrawNumber(g.win - g.counted, 740, 622, 10, 220);
  DrawNumber(9 * g.lineBet, 996, 622, 10, 190);
  if (g.Clip("part2_win_show_tips").IsPlaying()) {
    Draw("part2_win_show_tips", 640, 284);
    DrawBigAmount(g.win - g.counted);
  }
  if (g.Clip("part3_banner_flying").IsPlaying()) Draw("part3_banner_flying", 0, 0);
  hge_->Gfx_FinishScene();
}

void GameScene::Render() {
  int phase = game_->phase == kPhaseDice ? 1 : game_->phase == kPhaseBonus ? 2 : 0;
  if (targets_[phase]) {
    // The offscreen scene has to be finished before the screen's begins, as the engine allows only
    // one open scene.
    if (phase == 0) RenderReels();
    if (phase == 1) RenderDice();
    if (phase == 2) RenderBonus();
  }
  hge_->Gfx_BeginScene(0);
  hge_->Gfx_Clear(0);
  if (targetSprites_[phase]) {
    // The phase's colour tints the whole finished picture, so a phase can fade without touching
    // its parts.
    targetSprites_[phase]->SetColor(game_->phaseColour[phase]);
    targetSprites_[phase]->Render(0, 0);
  }
  if (game_->introShown) {
    AnimationClip page(ClipSource("part1_introduction", nullptr));
    if (game_->introSlide) {
      page.SetFrame(game_->introPage);
      // One slide moves two pages: its x is the horizontal place of the new page, and its y is
      // that of the previous page, not a height.
      Picture("part1_introduction").Render(page, game_->introSlide->state.x, 0);
      page.SetFrame(game_->introPrevious);
      Picture("part1_introduction").Render(page, game_->introSlide->state.y, 0);
    } else {
      page.SetFrame(game_->introPage);
      Picture("part1_introduction").Render(page, 0, 0);
    }
  }
  // The panel starts at 927, right below the phase picture. Buttons and banner follow, so they lie
  // on top.
  if (hgeSprite* panel = Sprite("panel")) panel->Render(0, 927);
  RenderButtons();
  MessageBanner::GetInstance().Render();
  hge_->Gfx_FinishScene();
}

}  // namespace slot
