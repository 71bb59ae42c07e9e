// The beasts betting game's placeholder data under data/Skellan: every picture the view
// loads (button strips of four frames, animation strips, digit strips), the numbered
// bitmaps of its controls and its sounds.
#include <cstdint>
#include <string>
#include <vector>

#include "DataGenerator.h"
#include "Placeholders.h"

namespace {

using namespace placeholder;

// A 24-bit bottom-up bitmap of one colour with a frame of another.
std::string Bmp(int w, int h, std::uint32_t rgb, std::uint32_t edge) {
  int stride = (w * 3 + 3) & ~3;
  std::uint32_t size = 54 + stride * h;
  std::string out(size, '\0');
  auto put = [&](int at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out[at + i] = static_cast<char>(v >> (8 * i));
  };
  out[0] = 'B', out[1] = 'M';
  put(2, size, 4), put(10, 54, 4), put(14, 40, 4), put(18, w, 4), put(22, h, 4), put(26, 1, 2), put(28, 24, 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t c = (x == 0 || y == 0 || x == w - 1 || y == h - 1) ? edge : rgb;
      put(54 + y * stride + x * 3, c, 3);
    }
  return out;
}

struct Picture {
  std::string name;
  int w, h, cells;
  std::uint32_t colour;
};

std::vector<Picture> Pictures() {
  std::vector<Picture> list = {
      {"IDB_BACK_GROUND", 402, 219, 0, 0xFF1E3A4C}, {"PNG_CENTER", 150, 150, 0, 0xFF2B4458},
      {"PNG_TIMERNUM", 200, 30, 10, 0xFFF0D060},    {"END_DIAL", 6 * 472, 466, 6, 0x60FFD040},
      {"PNG_TOP_LEFT", 300, 40, 0, 0xFF3C2A14},     {"PNG_TOP_MID", 20, 40, 0, 0xFF4A3418},
      {"PNG_TOP_RIGHT", 300, 40, 0, 0xFF3C2A14},    {"PNG_LEFT_MID", 12, 40, 0, 0xFF4A3418},
      {"PNG_RIGHT_MID", 12, 40, 0, 0xFF4A3418},     {"PNG_BASE_MID", 20, 12, 0, 0xFF4A3418},
      {"PNG_CHAT_BACK", 216, 130, 0, 0xFF223344},   {"PNG_USER_BACK", 212, 140, 0, 0xFF223344},
      {"PNG_USER_INFO", 200, 96, 0, 0xFF305060},    {"PNG_BANKER_INFO", 200, 96, 0, 0xFF503060},
      {"PNG_BANKER_COUNT", 60, 30, 0, 0xFF806040},  {"PNG_SMALL_ANIMAL", 40, 8 * 40, 0, 0xFF70A070},
      {"PNG_SMALL_TOTALNUM", 11 * 16, 22, 11, 0xFFFFE080}, {"PNG_SMALL_SINGLENUM", 11 * 14, 18, 11, 0xFF80FF80},
      {"PNG_CHIP_SELECT_ANIMAL", 12 * 80, 50, 12, 0x80FFFF00}, {"PNG_BANKWAIT_BACK", 160, 110, 0, 0xFF203040},
      {"PNG_BANKWAIT_TITLE", 150, 20, 0, 0xFF405060}, {"PNG_FREEGOLD_DOWN", 180, 50, 0, 0xC0402020},
      {"PNG_FREEGOLD_UP", 180, 50, 0, 0xC0204020}};
  const char* buttons[] = {"PNG_BT_ASK_FOR_BANKER", "PNG_BT_BANK_HIDE", "PNG_BT_BANKER_SHOW", "PNG_BT_CLOSE_BUTTON",
                           "PNG_BT_DISABLE_SOUND", "PNG_BT_DOWN_BUTTON", "PNG_BT_ENABLE_SOUND", "PNG_BT_GAME_OPTION",
                           "PNG_BT_GIVEUP_BANKER", "PNG_BT_GO_BANK", "PNG_BT_MAX_BUTTON", "PNG_BT_MINBUTTON",
                           "PNG_BT_RESULT_DOWN", "PNG_BT_RESULT_UP", "PNG_BT_RESULT_HISTORY", "PNG_BT_STANDARD",
                           "PNG_BT_UP_BUTTON"};
  for (const char* b : buttons) {
    bool small = std::string(b).find("BUTTON") != std::string::npos || std::string(b) == "PNG_BT_STANDARD" ||
                 std::string(b) == "PNG_BT_GAME_OPTION";
    list.push_back({b, small ? 4 * 25 : 4 * 70, small ? 25 : 24, 4, 0xFF6080A0});
  }
  for (const char* chip : {"PNG_BT_JETTON_1W", "PNG_BT_JETTON_10W", "PNG_BT_JETTON_50W", "PNG_BT_JETTON_100W",
                           "PNG_BT_JETTON_500W"})
    list.push_back({chip, 4 * 70, 70, 4, 0xFFC08020});
  for (int a = 1; a <= 8; ++a) {
    std::string n = std::to_string(a);
    std::uint32_t hue = 0xFF000000u | (0x202020u * static_cast<std::uint32_t>(a));
    list.push_back({"BASE_ANIMAL_" + n, 96, 96, 0, hue});
    list.push_back({"LIGHT_ANIMAL_" + n, 96, 96, 0, 0xFFFFF0A0});
    list.push_back({"CARTOON_ANIMAL_" + n, 108, 108, 0, hue});
    list.push_back({"END_ANIMAL_" + n, 108, 108, 0, hue});
    list.push_back({"END_ALL_ANIMAL_" + n, 6 * 472, 466, 6, 0x80FFFFFF & hue});
    list.push_back({"BET_LIGHT_" + n, 230, 125, 0, 0x60FFFF80});
  }
  for (const char* tip : {"TIP_AREA_OVERFLOW", "TIP_BANKGOLDLESS", "TIP_BEGIN_BET", "TIP_BETEND", "TIP_CHANGE_BANKER",
                          "TIP_GOLDBETFAIL", "TIP_GOLDLESS", "TIP_OVERFLOW", "TIP_OVERTHREE", "TIP_WAITBANKER",
                          "TIP_BETWILLENDSOON"})
    list.push_back({tip, 344, 60, 0, 0xE0202020});
  return list;
}

class BeastsData final : public DataGenerator {
 public:
  const char* Name() const override { return "beasts"; }
  const char* Description() const override { return "the beasts betting game (data/Skellan)"; }

  bool Generate(DataFolder& f) const override {
    const std::string dir = "data\\Skellan\\";
    for (const Picture& p : Pictures())
      if (!f.Write(dir + p.name + ".png", Png(p.w, p.h, p.colour, p.cells ? 0xFF202020u : p.colour, p.cells))) return false;
    struct Bitmap { int id, w, h; } bitmaps[] = {{110, 4 * 45, 20}, {112, 16, 16}, {113, 12, 60}, {114, 16, 16},
                                               {122, 16 * 3, 16 * 8}, {123, 16 * 32, 16}};
    for (const Bitmap& b : bitmaps)
      if (!f.Write(dir + "bitmap\\" + std::to_string(b.id) + ".bmp", Bmp(b.w, b.h, 0x405060, 0xFF00FF))) return false;
    struct Sound { const char* name; float seconds, hz; } sounds[] = {
        {"BACK_GROUND", 4.0f, 220.0f},  {"GAME_START", 0.4f, 660.0f},     {"PLEASEJETTONWAV", 0.4f, 550.0f},
        {"ADD_GOLD", 0.1f, 990.0f},     {"ADD_GOLD_EX", 0.2f, 1200.0f},   {"IDC_SNDWAV", 0.05f, 1400.0f},
        {"END_LOST", 0.5f, 300.0f},     {"END_WIN", 0.5f, 880.0f},        {"END_DRAW", 0.5f, 500.0f},
        {"SND_FLASH", 0.3f, 1000.0f},   {"SND_SELGRID_BIGWARN", 0.3f, 400.0f}, {"SND_STARTSHOWCARD", 0.3f, 700.0f}};
    for (const Sound& s : sounds)
      if (!f.Write(dir + "sound\\" + s.name + ".wav", Tone(SoundFormat::Wav, s.seconds, s.hz))) return false;
    return true;
  }
};

DATAKIT_GENERATOR(BeastsData);

}  // namespace
