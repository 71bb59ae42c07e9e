// Dunmere through the lobby and gameserver with robots at its table, drawn on the
// offscreen window: once the scene has come and fish swim, a screenshot of the table
// shows the floor in two tones, fish in the open water, and a cannon with its score box at
// the own seat and at each robot's seat and at no other, told by the placeholder
// sprites' colours. The samples avoid the places where texts are drawn, so the
// machine's fonts do not matter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "LobbyProcess.h"
#include "PlaceholderColour.h"
#include "RoadFixture.h"
#include "ShotBitmap.h"
#include "module.h"

namespace {

namespace fs = std::filesystem;

// A screenshot sampled at design points of the 1601 x 900 screen.
struct Shot {
  Bitmap bitmap{""};

  // False while the engine is still writing it.
  bool Read(const fs::path& path) {
    bitmap = Bitmap(ReadFile(path));
    const std::string& b = bitmap.bytes;
    return b.size() > 54 && b[0] == 'B' && b[1] == 'M' && bitmap.width > 0 && bitmap.height > 0 &&
           b.size() == 54 + std::size_t((bitmap.width * 3 + 3) & ~3u) * bitmap.height;
  }
  std::uint32_t At(float x, float y) const {
    const std::uint32_t w = bitmap.width, h = bitmap.height;
    return bitmap.Pixel(int(std::min<std::uint32_t>(w - 1, std::uint32_t(x * float(w) / 1601.0f))),
                        int(std::min<std::uint32_t>(h - 1, std::uint32_t(y * float(h) / 900.0f))));
  }
  // Pixels of a sprite's full colour in a design rectangle, sampled every `step` units.
  int Vivid(float x0, float y0, float x1, float y1, float step = 2) const {
    int n = 0;
    for (float y = y0; y < y1; y += step)
      for (float x = x0; x < x1; x += step) n += IsVivid(At(x, y));
    return n;
  }
  // Pixels of one colour in the square of half side r round a design point.
  int Matching(float x, float y, float r, std::uint32_t colour) const {
    int n = 0;
    for (float dy = -r; dy <= r; dy += 2)
      for (float dx = -r; dx <= r; dx += 2) n += NearColour(At(x + dx, y + dy), colour, 24);
    return n;
  }
  // The placeholder sprites are drawn in full hues; the floor and its water stay dark.
  static bool IsVivid(std::uint32_t c) {
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return std::max({r, g, b}) >= 0xC0 && std::max({r, g, b}) - std::min({r, g, b}) >= 0x60;
  }
};

// The cannons' pivots and the score boxes of the eight seats, design units.
constexpr float kPivot[8][2] = {{300, 100},  {820, 100},  {1325, 100}, {1541, 450},
                                {1302, 801}, {780, 801},  {275, 801},  {60, 450}};
constexpr float kScoreBox[8][2] = {{117, 69},   {637, 69},  {1142, 69}, {1572, 267},
                                   {1485, 832}, {963, 832}, {458, 832}, {29, 633}};

class DunmereShot : public RoadFixture {
 protected:
  void SetUp() override {
    MakeFolder("dunmere-shot");
    shot_ = folder_ / "table.bmp";
    // A picture every two seconds; no input otherwise, so the own cannon does not fire.
    UseInputScript("shot.script", "size 1601 900\nevery 60\n0 mouse 800 450\n30 shot " + shot_.string() + "\n");
    StartRoad({"--room", win32::ProgramFolder() + "/rooms/fishtwo.ini"});
  }

  fs::file_time_type ShotTime() const {
    std::error_code error;
    const fs::file_time_type t = fs::last_write_time(shot_, error);
    return error ? fs::file_time_type::min() : t;
  }
  // The chairs the client saw taken, from its log.
  std::set<unsigned> TakenChairs() const {
    std::set<unsigned> chairs;
    const std::string log = ReadFile(folder_ / "log" / "Dunmere.log");
    for (std::size_t at = 0; (at = log.find("chair ", at)) != std::string::npos; ++at) {
      unsigned chair = 0;
      char taken[8] = {};
      if (std::sscanf(log.c_str() + at, "chair %u %5s", &chair, taken) == 2 && std::string(taken) == "taken")
        chairs.insert(chair);
    }
    return chairs;
  }

  fs::path shot_;
};

TEST_F(DunmereShot, TheTableShowsItsFloorFishAndTheCannonsOfEverySeatedChair) {
  LobbyProcess lobby;
  ASSERT_TRUE(lobby.Start({"--auto", "Play", "--data", folder_.string()}));
  ASSERT_TRUE(lobby.WaitFor("started Dunmere")) << lobby.Output();
  ASSERT_TRUE(lobby.WaitFor("to the game 100/101 (152 bytes)", 120000)) << lobby.Output();  // the scene
  unsigned table = 0, own = 8;
  const std::string said = lobby.Output();
  const std::size_t seated = said.find("seated at table ");
  ASSERT_NE(seated, std::string::npos) << said;
  ASSERT_EQ(std::sscanf(said.c_str() + seated, "seated at table %u chair %u", &table, &own), 2);
  ASSERT_LT(own, 8u);
  ASSERT_TRUE(lobby.WaitFor("to the game 200/117", 60000)) << lobby.Output();  // fish come

  // The view is turned round for a chair along the top edge.
  auto seatOf = [&](unsigned chair) { return own <= 2 ? (chair + 4) % 8 : chair; };
  std::string why;
  bool shown = false;
  for (int shots = 0; shots < 15 && !shown; ++shots) {
    const fs::file_time_type before = ShotTime();
    Shot shot;
    bool taken = false;
    std::string line;
    for (int waited = 0; !taken && waited < 40; ++waited) {
      taken = ShotTime() != before && shot.Read(shot_);
      if (!taken) lobby.NextLine(line, 500);  // the output goes on while the game plays
    }
    ASSERT_TRUE(taken) << "no screenshot\n" << lobby.Output();
    std::ostringstream seen;
    bool ok = true;
    // The floor's two tones: samples 200 x 112.5 design units apart are not all alike.
    std::set<std::uint32_t> floor;
    for (int j = 1; j < 7; ++j)
      for (int i = 1; i < 7; ++i) {
        const std::uint32_t c = shot.At(200.0f * float(i) + 100, 112.5f * float(j) + 56);
        if (!Shot::IsVivid(c)) floor.insert(c >> 4 & 0x0F0F0F);
      }
    if (floor.size() < 2) {
      ok = false;
      seen << "floor of " << floor.size() << " colour(s); ";
    }
    // Fish in the open water, away from every seat.
    const int fish = shot.Vivid(200, 180, 1400, 720);
    if (fish < 200) {
      ok = false;
      seen << "open water: " << fish << " vivid samples; ";
    }
    // A cannon at each seated chair's seat.
    const std::set<unsigned> chairs = TakenChairs();
    if (chairs.count(own) == 0 || chairs.size() < 2) {
      ok = false;
      seen << "chairs taken:";
      for (unsigned c : chairs) seen << " " << c;
      seen << "; ";
    }
    // Each seat's score box has a placeholder colour of its own: it shows where a chair
    // sits and nowhere else (the score's digits may cover much of it).
    for (unsigned chair = 0; chair < 8; ++chair) {
      const unsigned seat = seatOf(chair);
      const float* p = kPivot[seat];
      const int box = shot.Matching(kScoreBox[seat][0], kScoreBox[seat][1], 40,
                                    MarkColour("score_box" + std::to_string(seat)));
      const bool boxShown = box >= 8;
      const int cannon = shot.Vivid(p[0] - 24, p[1] - 24, p[0] + 24, p[1] + 24);
      if (chairs.count(chair) != 0 && (!boxShown || cannon < 20)) {
        ok = false;
        seen << "chair " << chair << " at seat " << seat << ": box " << box << ", cannon " << cannon << " samples; ";
      }
      if (chairs.count(chair) == 0 && boxShown) {
        ok = false;
        seen << "empty seat " << seat << " shows a score box; ";
      }
    }
    shown = ok;
    why = seen.str();
  }
  EXPECT_TRUE(shown) << why;
  EXPECT_EQ(lobby.Output().find("the game client closed"), std::string::npos) << lobby.Output();
  EXPECT_EQ(lobby.Stop(), 0) << lobby.Output();
  if (HasFailure()) {
    std::error_code error;
    fs::copy_file(shot_, fs::temp_directory_path() / "dunmere-shot-failed.bmp", fs::copy_options::overwrite_existing,
                  error);
    fs::copy_file(folder_ / "log" / "Dunmere.log", fs::temp_directory_path() / "dunmere-shot-failed.log",
                  fs::copy_options::overwrite_existing, error);
  }
}

}  // namespace
