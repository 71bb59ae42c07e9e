// The shark game's data: placeholder pictures for the ring, areas, chips, buttons,
// digits, animations and boards, the chip cursors, the icon, the background bitmap
// and the WAVE sounds. Written
// under "data\Shark" (the frame game's data folder beside the program).
#include <stb/stb_image_write.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DataGenerator.h"
#include "Placeholders.h"

namespace {

using namespace placeholder;

// A plain 24-bit BMP of one colour.
std::string Bmp(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 3);
  for (std::size_t i = 0; i < pixels.size(); i += 3) {
    pixels[i] = r;
    pixels[i + 1] = g;
    pixels[i + 2] = b;
  }
  std::string out;
  stbi_write_bmp_to_func(
      [](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), size); },
      &out, w, h, 3, pixels.data());
  return out;
}

std::string Numbered(const char* pattern, int n) {
  char name[64];
  std::snprintf(name, sizeof name, pattern, n);
  return name;
}

class Shark final : public DataGenerator {
 public:
  const char* Name() const override { return "shark"; }
  const char* Description() const override { return "the shark betting game's pictures and sounds (data/Shark)"; }

  bool Generate(DataFolder& f) const override {
    auto png = [&](const std::string& name, int w, int h, std::uint32_t a, std::uint32_t b, int cells = 0) {
      return f.Write("data\\Shark\\" + name + ".png", Png(w, h, a, b, cells));
    };
    bool ok = f.Write("data\\Shark\\bitmap\\148.bmp", Bmp(1366, 768, 16, 48, 96));
    // Ring cells and their history pictures (105 x 86 drawn at 52 x 43 in the strip).
    const char* ring[] = {"IDB_IMAGE_DAQIANG",     "IDB_IMAGE_YANZIBIG",  "IDB_IMAGE_LAOYINGBIG", "IDB_IMAGE_DABAISHABIG",
                          "IDB_IMAGE_SHIZIBIG",    "IDB_IMAGE_TUZIBIG",   "IDB_IMAGE_CAIJIN",     "IDB_IMAGE_HOUZIBIG",
                          "IDB_IMAGE_XIONGMAOBIG", "IDB_IMAGE_DABAISHA1", "IDB_IMAGE_KONGQUEBIG", "IDB_IMAGE_GEZIBIG"};
    std::uint32_t hue = 0xFF3060A0u;
    for (const char* name : ring) ok = ok && png(name, 105, 86, 0xFFFFFFFFu, hue += 0x00101808u, 3);
    ok = ok && png("SEL_FRAME", 110, 80, 0xFFFFE000u, 0x00000000u, 0);
    for (int age = 0; age < 4; ++age) ok = ok && png(Numbered("IDB_IMAGE_STAR%d", age), 100, 70, 0xFFFFFF80u, 0x80FFFF80u, 2);
    // Areas.
    const char* areas[] = {"IDB_IMAGE_SHARKBACK", "IDB_IMAGE_FEIQIN", "IDB_IMAGE_ZOUSHOU", "IDB_IMAGE_YANZI",
                           "IDB_IMAGE_TUZI",      "IDB_IMAGE_GEZI",   "IDB_IMAGE_XIONGMAO", "IDB_IMAGE_KONGQUE",
                           "IDB_IMAGE_HOUZI",     "IDB_IMAGE_LAOYING", "IDB_IMAGE_SHIZI"};
    for (const char* name : areas) ok = ok && png(name, 125, 97, 0x80FFFFFFu, 0x40FFFFFFu, 4);
    // Chips: button strips of four frames, table chips of 80 x 81.
    const char* chipButtons[] = {"IDB_IMAGE_JETTON_10000000", "IDB_IMAGE_JETTON_10000", "IDB_IMAGE_JETTON_100000",
                                 "IDB_IMAGE_JETTON_1000",     "IDB_IMAGE_JETTON_1000000", "IDB_IMAGE_JETTON_100"};
    for (int k = 0; k < 6; ++k) {
      const std::uint32_t colour = 0xFF000000u | (0x2040C0u << k % 3) | (0x1000u * k);
      ok = ok && png(chipButtons[k], 320, 81, 0xFFFFFFFFu, colour, 4) &&
           png(Numbered("IDB_BT_JETTON_INDEX_%d", k), 80, 81, 0xFFFFFFFFu, colour, 2);
    }
    const char* buttons[] = {"IDB_BT_AGAIN_JETTON", "IDB_BT_UP", "IDB_BT_DOWN", "IDB_BT_APPLY_BANKER",
                             "IDB_BT_CANCEL_APPLY"};
    for (const char* name : buttons) ok = ok && png(name, 4 * 60, 40, 0xFFFFFFFFu, 0xFF806020u, 4);
    ok = ok && png("IDB_BT_RULE", 2 * 60, 40, 0xFFFFFFFFu, 0xFF208060u, 2) &&
         png("SCORE_NUMBER", 11 * 16, 24, 0xFFFFFFFFu, 0xFFE0C040u, 11) &&
         png("ME_SCORE_NUM", 11 * 16, 24, 0xFFFFFFFFu, 0xFF40E0C0u, 11) &&
         png("TIME_NUM", 10 * 30, 45, 0xFFFFFFFFu, 0xFFFF4040u, 10) &&
         png("IDB_IMAGE_BEGIN_BET", 400, 100, 0xFFFFFFFFu, 0xFF40A040u) &&
         png("IDB_IMAGE_STOP_BET", 400, 100, 0xFFFFFFFFu, 0xFFA04040u) &&
         png("IDB_IMAGE_RESULT", 680, 520, 0xFFFFFFFFu, 0xE0203040u) &&
         png("IDB_IMAGE_KAIJIANG", 120, 40, 0xFFFFFFFFu, 0xFFC0A000u) &&
         png("IDB_IMAGE_ZHUANG", 20, 20, 0xFFFFFFFFu, 0xFFC00000u) &&
         png("IDB_IMAGE_YING", 40, 40, 0xFFFFFFFFu, 0xFF00C000u) &&
         png("IDB_IMAGE_SHU", 40, 40, 0xFFFFFFFFu, 0xFFC00000u) &&
         png("IDB_IMAGE_HELP", 580, 380, 0xFFFFFFFFu, 0xFF304050u) &&
         png("IDB_IMAGE_HELP_CLOSE", 4 * 24, 24, 0xFFFFFFFFu, 0xFFC04040u, 4);
    // The cursor of each chip while it is chosen, in the chip's colour, and the icon.
    const int chipCursors[6] = {217, 214, 215, 216, 219, 220};
    for (int k = 0; k < 6; ++k) {
      const std::uint32_t colour = 0xFF000000u | (0x2040C0u << k % 3) | (0x1000u * k);
      ok = ok && f.Write("data\\Shark\\cursor\\" + std::to_string(chipCursors[k]) + ".png", Png(32, 32, 0xFFFFFFFFu, colour));
    }
    ok = ok && f.Write("data\\Shark\\icon\\128.png", Png(32, 32, 0xFF103060u, 0xFF40A0E0u, 2));
    // Result animations and board pictures per kind.
    struct Kind {
      const char* animation;
      int frames;
      const char* board;
    } kinds[] = {{"IDB_IMAGE_TONGCHI_%d", 9, "IDB_IMAGE_TONGCHI_SELECTED"},
                 {"IDB_IMAGE_SHARK_%d", 10, "IDB_IMAGE_BAISHA_SELECTED"},
                 {"IDB_IMAGE_XIAO_NIAO_%d", 6, "IDB_IMAGE_YANZI_SELECTED"},
                 {"IDB_IMAGE_TUZI_%d", 7, "IDB_IMAGE_TUZI_SELECTED"},
                 {"IDB_IMAGE_GEZI_%d", 7, "IDB_IMAGE_GEZI_SELECTED"},
                 {"IDB_IMAGE_XIONGMAO_%d", 7, "IDB_IMAGE_XIONGMAO_SELECTED"},
                 {"IDB_IMAGE_KONGQUE_%d", 9, "IDB_IMAGE_KONGQUE_SELECTED"},
                 {"IDB_IMAGE_HOUZI_%d", 8, "IDB_IMAGE_HOUZI_SELECTED"},
                 {"IDB_IMAGE_LAOYING_%d", 6, "IDB_IMAGE_LAOYING_SELECTED"},
                 {"IDB_IMAGE_SHIZI_%d", 6, "IDB_IMAGE_SHIZI_SELECTED"},
                 {"IDB_IMAGE_TONGPEI_%d", 8, "IDB_IMAGE_TONGPEI_SELECTED"},
                 {"IDB_IMAGE_SHARK_KING_%d", 12, "IDB_IMAGE_JINSHA_SELECTED"}};
    for (const Kind& k : kinds) {
      for (int i = 0; i < k.frames && ok; ++i)
        ok = png(Numbered(k.animation, i), 300, 200, 0xC0FFFFFFu, 0xC0000000u | (0x101010u * (i + 4)), 2);
      ok = ok && png(k.board, 180, 140, 0xFFFFFFFFu, 0xFF6080C0u, 2);
    }
    // Sounds.
    const char* sounds[] = {"IDC_BACK_GROUND", "IDC_SND_TONG_CHI", "IDC_SND_SHARK", "IDC_SND_XIAONIAO", "IDC_SND_TUZI",
                            "IDC_SND_GEZI", "IDC_SND_XIONGMAO", "IDC_SND_KONGQUE", "IDC_SND_HOUZI", "IDC_SND_LAOYING",
                            "IDC_SND_SHIZI", "IDC_SND_TONG_PEI", "IDC_SND_SHARK_KING", "IDC_SND_ADDCHIP",
                            "IDC_SND_START", "IDC_SND_WIN", "IDC_SND_LOST", "IDC_SND_DRAW", "IDC_SND_WARING",
                            "IDC_SND_BTNFOCUS", "IDC_SND_RUN", "IDC_SND_PLACE_JETTON", "IDC_SND_BUTTON",
                            "IDC_SND_CHANGE_BANKER"};
    float hz = 330.0f;
    for (const char* name : sounds)
      ok = ok && f.Write(std::string("data\\Shark\\sound\\") + name + ".wav",
                         Tone(SoundFormat::Wav, name == std::string("IDC_BACK_GROUND") ? 2.0f : 0.15f, hz += 20.0f));
    return ok;
  }
};

DATAKIT_GENERATOR(Shark);

}  // namespace
