// Ferrow through the lobby and gameserver with its windows opened by input. Each round of
// the script closes the help with a click on its page, presses the lottery's draw button,
// fires for eight seconds, opens the help with F8 and the sound settings with F4, and
// saves a screenshot. The room gives a lottery for every catch: the first picture after
// it arrived shows the three windows where they belong, told by the placeholder data's
// colours, and the next round's press draws it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "LobbyProcess.h"
#include "PlaceholderColour.h"
#include "RoadFixture.h"
#include "module.h"

namespace {

namespace fs = std::filesystem;
constexpr float kDesignW = 1601, kDesignH = 900;

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A 24-bit bottom-up bitmap as the engine saves it; empty until it is whole.
struct Picture {
  std::string bytes;
  std::uint32_t w = 0, h = 0;

  bool Read(const fs::path& path) {
    bytes = ReadFile(path);
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    std::memcpy(&w, bytes.data() + 18, 4);
    std::memcpy(&h, bytes.data() + 22, 4);
    return w > 0 && h > 0 && bytes.size() == 54 + std::size_t((w * 3 + 3) & ~3u) * h;
  }
  // 0xRRGGBB at a design point, scaled to the picture.
  std::uint32_t At(float x, float y) const {
    const std::uint32_t px = std::min<std::uint32_t>(w - 1, std::uint32_t(x * float(w) / kDesignW));
    const std::uint32_t py = std::min<std::uint32_t>(h - 1, std::uint32_t(y * float(h) / kDesignH));
    return AtPixel(px, py);
  }
  std::uint32_t AtPixel(std::uint32_t x, std::uint32_t y) const {
    const std::size_t at = 54 + std::size_t(h - 1 - y) * ((w * 3 + 3) & ~3u) + std::size_t(x) * 3;
    return std::uint32_t(std::uint8_t(bytes[at + 2])) << 16 | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8 |
           std::uint8_t(bytes[at]);
  }
};

bool Near(std::uint32_t a, std::uint32_t b, int within = 8) { return NearColour(a, b, within); }

std::string Hex(std::uint32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "%06X", c);
  return text;
}

// A lone guest takes chair 0, whose view is turned round: its lottery wheel sits at the
// bottom edge at 1601 - 533, its draw button at 1601 - (533 - 180), 900 - 130.
constexpr float kWheelX = 1601 - 533, kWheelY = 892;  // just inside the edge

class FerrowWindows : public RoadFixture {
 protected:
  void SetUp() override {
    MakeFolder("ferrow-windows");
    shot_ = folder_ / "windows shot.bmp";
    UseInputScript("windows.script",
        "size 1601 900\n"
           "every 270\n"
           "# a click on the help's page closes it, and the settings with it\n"
           "0 mouse 800 700\n1 button left down\n2 button left up\n"
           "# the lottery's draw button\n"
           "3 mouse 1248 770\n4 button left down\n5 button left up\n"
           "# fire for eight seconds\n"
           "6 mouse 800 300\n7 key Space down\n244 key Space up\n"
           "246 key F8 down\n247 key F8 up\n"
           "249 key F4 down\n250 key F4 up\n"
           "260 shot " +
        shot_.string() + "\n");
    // The fish room with a lottery for every catch.
    std::string room = ReadFile(win32::ProgramFolder() + "/rooms/fishone.ini");
    const std::size_t at = room.find("LotteryCatches=");
    ASSERT_NE(at, std::string::npos);
    room.replace(at, room.find('\n', at) - at, "LotteryCatches=1");
    std::ofstream(folder_ / "fishone.ini") << room;
    StartRoad({"--room", (folder_ / "fishone.ini").string()});
  }

  fs::file_time_type ShotTime() const {
    std::error_code error;
    const fs::file_time_type t = fs::last_write_time(shot_, error);
    return error ? fs::file_time_type::min() : t;
  }

  fs::path shot_;
};

TEST_F(FerrowWindows, HelpSettingsAndLotteryShowInOneScreenshotAndTheDrawIsAnswered) {
  LobbyProcess lobby;
  ASSERT_TRUE(lobby.Start({"--auto", "Play", "--data", folder_.string()}));
  ASSERT_TRUE(lobby.WaitFor("started Ferrow")) << lobby.Output();
  // A catch opens the lottery: chair, no part, nothing won yet.
  ASSERT_TRUE(lobby.WaitFor("to the game 200/118 (15 bytes)", 300000)) << lobby.Output();
  const std::size_t opened = lobby.Output().size();
  unsigned table = 0, chair = 6;
  const std::string said = lobby.Output();
  const std::size_t seated = said.find("seated at table ");
  ASSERT_NE(seated, std::string::npos) << said;
  ASSERT_EQ(std::sscanf(said.c_str() + seated, "seated at table %u chair %u", &table, &chair), 2);
  ASSERT_EQ(chair, 0u);

  // What one screenshot must show: the help, the sound settings and the wheel together.
  auto shows = [](const Picture& shot, std::string& why) {
    why.clear();
    // The help's background in the middle: the panel's blue along a row, unlike the
    // water's. Fish swim over it, so most samples are enough.
    int squares = 0;
    std::string seen;
    for (int c = 1; c <= 10; ++c) {
      const std::uint32_t at = shot.At(384.5f + 64.0f * float(c) + 32.0f, 389.0f + 34.7f);
      squares += Near(at, 0x2060C0, 24);
      seen += " " + Hex(at);
    }
    if (squares < 7) why += "help:" + seen + "; ";
    // The sound settings 50 pixels in from the right edge, both volumes full: green sliders.
    const std::uint32_t wx = shot.w - 120 - 50, wy = 50;
    for (std::uint32_t x : {wx + 28, wx + 88}) {
      const std::uint32_t slider = shot.AtPixel(x, wy + 110);
      if (!Near(slider, 0x30C030)) why += "settings slider at " + std::to_string(x) + ": " + Hex(slider) + "; ";
    }
    // The wheel's mask at the own seat's edge.
    int inside = 0;
    seen.clear();
    for (float dx : {-4.0f, 0.0f, 4.0f}) {
      const std::uint32_t at = shot.At(kWheelX + dx, kWheelY);
      inside += Near(at, MarkColour("lottery_mask"), 12);
      seen += " " + Hex(at);
    }
    if (inside < 2) why += "lottery:" + seen + ", wanted " + Hex(MarkColour("lottery_mask"));
    return why.empty();
  };
  // The screenshots after the lottery opened: each round closes the windows with a click
  // and opens them again with F8 and F4, and each catch opens the wheel again, so whether
  // a click reached the help or the wheel first depends on when the catches came; one of
  // the next shots shows all three.
  Picture shot;
  std::string why = "no screenshot after the lottery";
  bool shown = false;
  for (int shots = 0; shots < 8 && !shown; ++shots) {
    const fs::file_time_type before = ShotTime();
    bool taken = false;
    for (std::string line; !taken && lobby.NextLine(line, 30000);) taken = ShotTime() != before && shot.Read(shot_);
    if (!taken) break;
    shown = shows(shot, why);
  }
  EXPECT_TRUE(shown) << why << "\n" << lobby.Output();

  // The draw button asks, the table answers with the part drawn.
  auto after = [&](const std::string& text, std::size_t from) {
    for (std::string line; lobby.Output().find(text, from) == std::string::npos;)
      if (!lobby.NextLine(line, 30000)) return std::string::npos;
    return lobby.Output().find(text, from);
  };
  const std::size_t asked = after("from the game 200/14 (0 bytes)", opened);
  ASSERT_NE(asked, std::string::npos) << lobby.Output();
  // The lobby tells a game message's first time only: the client's log has both.
  const fs::path clientLog = folder_ / "log" / "ferrow.log";
  auto lotteries = [&] {
    const std::string log = ReadFile(clientLog);
    int n = 0;
    for (std::size_t at = 0; (at = log.find("main=200 sub=118 packet_size=15 wNewSize=15 success=1", at)) !=
                             std::string::npos;
         ++at)
      ++n;
    return n;
  };
  std::string line;
  for (int lines = 0; lines < 1000 && lotteries() < 2 && lobby.NextLine(line, 30000); ++lines) {
  }
  EXPECT_GE(lotteries(), 2) << ReadFile(clientLog);
  EXPECT_EQ(lobby.Stop(), 0) << lobby.Output();
  if (HasFailure()) {
    // Kept for a look.
    std::error_code error;
    fs::copy_file(shot_, fs::temp_directory_path() / "ferrow-windows-failed.bmp",
                  fs::copy_options::overwrite_existing, error);
  }
}

}  // namespace
