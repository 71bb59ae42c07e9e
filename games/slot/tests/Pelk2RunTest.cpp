// Pelk2 run whole on the off-screen video driver: this test plays the lobby on
// the process link and a scripted table behind it; the game spins, plays its
// bonus round and a double-up, and the screen is checked by sampling.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../../../hosts/modules/slot/SlotTableState.h"
#include "DataGenerator.h"
#include "GameScene.h"
#include "Pelk2App.h"
#include "ScriptedLobby.h"
#include "module.h"

using namespace slot;

namespace {

using slot::ClientKernel;  // not the fish games' kernel it is built on

// 0xRRGGBB of (x, y from the top) in a 24-bit bottom-up bitmap.
std::uint32_t Pixel(const std::string& bmp, int x, int y, int* width = nullptr, int* height = nullptr) {
  auto u32 = [&](size_t at) {
    return std::uint32_t(std::uint8_t(bmp[at])) | std::uint32_t(std::uint8_t(bmp[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(bmp[at + 2])) << 16 | std::uint32_t(std::uint8_t(bmp[at + 3])) << 24;
  };
  const std::uint32_t offset = u32(10), w = u32(18), h = u32(22);
  if (width) *width = static_cast<int>(w);
  if (height) *height = static_cast<int>(h);
  const std::uint32_t stride = (w * 3 + 3) & ~3u;
  const size_t at = offset + size_t(h - 1 - y) * stride + size_t(x) * 3;
  return std::uint32_t(std::uint8_t(bmp[at + 2])) << 16 | std::uint32_t(std::uint8_t(bmp[at + 1])) << 8 |
         std::uint8_t(bmp[at]);
}

bool Near(std::uint32_t a, std::uint32_t b) {
  for (int s = 0; s < 24; s += 8) {
    int d = int((a >> s) & 0xFF) - int((b >> s) & 0xFF);
    if (d < -12 || d > 12) return false;
  }
  return true;
}

// The lobby and the table: answers the game's records as the server would.
class ScriptedTable {
 public:
  ScriptedTable() : dealer_([](uint32_t) { return 0u; }), state_(dealer_) {
    dealer_.LoadScript(
        "board 1 2 3 4 5 8 8 8 1 2 6 7 4 2 5\n"  // four spears, one bonus game
        "bonus 4 4 4 1 8\n"                      // three in a row on an emblem corner: +20, the last game
        "dice 0 0\n");
  }
  // Relays what the game sent since the last call.
  void Serve(ScriptedLobby& lobby) {
    std::vector<LinkRecord>& records = lobby.Records();
    for (; next_ < records.size(); ++next_) {
      const LinkRecord& r = records[next_];
      if (r.main != IPC_MAIN_SOCKET || r.sub != IPC_SUB_KD_SOCKET_SEND || r.data.size() < 4) continue;
      WORD main, sub;
      std::memcpy(&main, r.data.data(), 2);
      std::memcpy(&sub, r.data.data() + 2, 2);
      std::string body = r.data.substr(4);
      subs.push_back(main * 1000 + sub);
      if (main == 100 && sub == 1) {
        lobby.ServerMessage(100, 100, std::string("\0\0", 2));
        CMD_S_SceneRecord scene{1, 1, 1, 0, 5, 500};
        lobby.ServerMessage(100, 101, std::string(reinterpret_cast<char*>(&scene), sizeof scene));
      } else if (main == 200) {
        Game(lobby, sub, body);
      }
    }
  }
  std::vector<int> subs;
  SlotDealer dealer_;
  SlotTableState state_;

 private:
  template <typename T>
  static T As(const std::string& body) {
    T v{};
    std::memcpy(&v, body.data(), std::min(body.size(), sizeof v));
    return v;
  }
  template <typename T>
  static std::string Bytes(const T& v) {
    return std::string(reinterpret_cast<const char*>(&v), sizeof v);
  }
  void Game(ScriptedLobby& lobby, WORD sub, const std::string& body) {
    if (sub == SUB_C_CREDIT_IN) state_.CreditIn(1000);
    if (sub == SUB_C_CREDIT_OUT) state_.CreditOut();
    if (sub == SUB_C_COLLECT) state_.Collect();
    if (sub == SUB_C_SPIN) {
      CMD_S_SpinResult board;
      ASSERT_TRUE(state_.Spin(As<CMD_C_Spin>(body), board));
      lobby.ServerMessage(200, SUB_S_SPIN_RESULT, Bytes(board));
    }
    if (sub == SUB_C_BONUS_REQUEST) {
      CMD_S_BonusGame game;
      ASSERT_TRUE(state_.Bonus(As<CMD_C_BonusRequest>(body), game));
      lobby.ServerMessage(200, SUB_S_BONUS_GAME, Bytes(game));
    }
    if (sub == SUB_C_DICE_GUESS) {
      CMD_S_Dice dice;
      ASSERT_TRUE(state_.Guess(As<CMD_C_DiceGuess>(body), dice));
      lobby.ServerMessage(200, SUB_S_DICE, Bytes(dice));
    }
  }
  std::size_t next_ = 0;
};

// A left click at a design point, queued as the window system would deliver it.
void ClickAt(float x, float y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;  // the engine takes the position from the motion
  e.motion.x = static_cast<int>(x * GameScene::scaleX);
  e.motion.y = static_cast<int>(y * GameScene::scaleY);
  SDL_PushEvent(&e);
  e = SDL_Event{};
  e.button.x = static_cast<int>(x * GameScene::scaleX);
  e.button.y = static_cast<int>(y * GameScene::scaleY);
  e.button.button = SDL_BUTTON_LEFT;
  e.button.clicks = 1;
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.state = SDL_PRESSED;
  SDL_PushEvent(&e);
  e.type = SDL_MOUSEBUTTONUP;
  e.button.state = SDL_RELEASED;
  SDL_PushEvent(&e);
}

TEST(Pelk2Run, ASpinABonusRoundAndADoubleUpEndToEnd) {
  DataFolder data(win32::ProgramFolder());
  const DataGenerator* slotData = FindGenerator("slot");
  ASSERT_NE(slotData, nullptr);
  ASSERT_TRUE(slotData->Generate(data)) << data.Error();
  ASSERT_TRUE(data.Scramble(data.Files())) << data.Error();

  ScriptedLobby lobby;
  ScriptedTable table;
  std::string shot = win32::ProgramFolder() + "/pelk2_shot_" + std::to_string(getpid()) + ".bmp";
  int frames = 0, step = 0, stepFrame = 0;
  bool lobbyTold = false, shotTaken = false;
  int64_t creditShown = -1;
  std::vector<std::string> trail;
  auto advance = [&](int next) {
    step = next;
    stepFrame = frames;
    trail.push_back(std::to_string(next) + "@" + std::to_string(frames));
  };

  RunPelk2(lobby.CommandLine(), [&]() -> bool {
    ++frames;
    SceneManager& manager = SceneManager::GetInstance();
    ClientKernel* kernel = manager.GetClientKernel();
    if (!lobbyTold && kernel) {
      lobby.SetGame(kernel->GetLinkWnd());
      lobby.ServerAttribute(77, 0);
      lobby.UserEnter(77, u"Ann", 0, US_SIT, 1000);
      lobby.ConfigFinish();
      lobbyTold = true;
    }
    table.Serve(lobby);
    auto* scene = dynamic_cast<GameScene*>(manager.Top());
    if (frames > 30 * 150) return true;  // stuck: give up
    if (scene == nullptr) return false;
    SlotGame& g = scene->Game();
    switch (step) {
      case 0:  // the scene record is in: take credit, bet and start
        if (g.maxB == 500 && kernel->GetMeUserItem()) {
          g.OnButtonClick(BTN_CREDIT_IN);
          g.OnButtonClick(BTN_STOP5);
          advance(1);
        }
        break;
      case 1:  // start is clicked with the mouse, through the window's input
        if (frames - stepFrame > 20 && g.buttons.IsLive(BTN_START)) {
          ClickAt(1120, 800);
          advance(2);
        }
        break;
      case 2:  // the board turns; stop them all
        if (g.buttons.IsLive(BTN_ALL_STOP)) {
          g.OnButtonClick(BTN_ALL_STOP);
          advance(3);
        }
        break;
      case 3:  // the line show, the bonus round, the prompt
        if (g.phase == kPhaseBonus && g.bonusGames == 0 && g.buttons.IsLive(BTN_STOP2)) {
          g.OnButtonClick(BTN_STOP2);  // half double
          advance(4);
        }
        break;
      case 4:
        if (g.phase == kPhaseDice && g.diceState == 1) {
          g.OnButtonClick(BTN_STOP2);  // small
          advance(5);
        }
        break;
      case 5:
        if (g.phase == kPhaseDice && g.ChoiceOpen() && g.buttons.IsLive(BTN_SCORE)) {
          g.OnButtonClick(BTN_SCORE);
          advance(6);
        }
        break;
      case 6:
        if (g.phase == kPhaseReels && g.countStep == 0 && g.win == 0) {
          creditShown = g.credit;
          lobby.SystemMessage(u"欢迎 welcome", 1);
          advance(7);
        }
        break;
      case 7:
        if (!shotTaken && frames - stepFrame > 30) {  // the banner has slid in
          hgeCreate(HGE_VERSION)->System_SaveScreenshot(shot.c_str());
          shotTaken = true;
          advance(8);
        }
        break;
      default:
        return frames - stepFrame > 2;
    }
    return false;
  });

  ASSERT_EQ(step, 8) << ::testing::PrintToString(trail);
  // What the table holds is what the game shows.
  EXPECT_EQ(creditShown, table.state_.credit + table.state_.win);
  EXPECT_EQ(table.state_.win, 0);
  const int64_t lineWin = 10 * 5, bonusWin = 20 * 45, pot = lineWin + bonusWin;
  EXPECT_EQ(creditShown, 1000 - 45 + (pot - pot / 2) + 4 * (pot / 2));
  for (int sub : {100001, 200001, 200003, 200006, 200007, 200004, 200005}) {
    EXPECT_NE(std::find(table.subs.begin(), table.subs.end(), sub), table.subs.end()) << sub;
  }

  std::ifstream in(shot, std::ios::binary);
  std::string bmp((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bmp.size(), 54u);
  int w = 0, h = 0;
  Pixel(bmp, 0, 0, &w, &h);
  auto at = [&](float x, float y) { return Pixel(bmp, int(x * w / 1280.0f), int(y * h / 927.0f)); };
  // Back at the reels, ready: the last board's top row, a spear on the left and the
  // third hero on the right, under the screen's top strip.
  EXPECT_TRUE(Near(at(199 + 100, 249 + 75), 0x40C040)) << std::hex << at(199 + 100, 249 + 75);
  EXPECT_TRUE(Near(at(1075 + 100, 249 + 75), 0x40C0C0)) << std::hex << at(1075 + 100, 249 + 75);
  EXPECT_TRUE(Near(at(150, 50), 0x201008)) << std::hex << at(150, 50);
  EXPECT_TRUE(Near(at(199 + 100, 412 + 75), 0xF0F0F0)) << std::hex << at(199 + 100, 412 + 75);  // an emblem
  // The system message's strip at the top, its text in white.
  EXPECT_TRUE(Near(at(20, 20), 0x000040)) << std::hex << at(20, 20);
  int bright = 0;
  for (int y = 4; y < 32; ++y)
    for (int x = 540; x < 740; ++x) bright += (at(float(x), float(y)) & 0xC0C0C0) == 0xC0C0C0;
  EXPECT_GT(bright, 10);
  std::filesystem::remove(shot);
}

}  // namespace
