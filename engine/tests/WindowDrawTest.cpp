// The engine on a real SDL window (offscreen video driver, Mesa's software GL): the
// window's handle in the window layer, typed text, and pictures drawn through the HGE
// slots checked in the screenshot.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "HGE_Impl.h"
#include "guiButton.h"
#include "guiProgressBar.h"
#include "hgeGUIContainer.h"
#include "hgeTrueTypeFont.h"
#include "window.h"

namespace {

// Runs the engine on a real 320 by 240 window and checks what comes out of it: pixels, window
// messages and input records. The fixture starts the engine before each test and closes it
// afterwards. The drawing tests build textures from picture bytes in memory, draw a scene and
// probe single pixels of a saved screenshot. The loop tests put a lambda in g_frame, which the
// engine calls once a frame through FrameThunk until it returns true or the window is closed. The
// window setup, the screenshot decoding and the pixel indexing all rely on W and H.
constexpr int W = 320, H = 240;

// The engine takes a plain function pointer, which a capturing lambda cannot become, so FrameThunk
// forwards to this. It must be set before System_Start, as calling an empty std::function throws.
std::function<bool()> g_frame;
bool FrameThunk() { return g_frame(); }

// A 32-bit DDS picture: loads with its own size and stays lockable.
std::vector<char> Argb32Picture(int w, int h, const std::function<std::uint32_t(int, int)>& texel) {
  // The magic and the header take 4 + 124 = 128 bytes, and the texels follow without row padding:
  // a 2 by 1 picture has 136 bytes.
  std::vector<char> d(128 + static_cast<size_t>(w) * h * 4, 0);
  // Offsets count from the start of the data, magic included. Values go in with the host's byte
  // order, which has to be little-endian for this format.
  auto put = [&](size_t at, std::uint32_t v) { std::memcpy(&d[at], &v, 4); };
  std::memcpy(d.data(), "DDS ", 4);
  put(4, 124);
  put(12, static_cast<std::uint32_t>(h));
  put(16, static_cast<std::uint32_t>(w));
  put(76, 32);
  put(80, 0x41);  // RGB with alpha
  put(88, 32);
  put(92, 0x00FF0000u);
  put(96, 0x0000FF00u);
  put(100, 0x000000FFu);
  put(104, 0xFF000000u);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) put(128 + (static_cast<size_t>(y) * w + x) * 4, texel(x, y));
  return d;
}

class EngineWindowDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    hge_ = hgeCreate(HGE_VERSION);
    ASSERT_NE(hge_, nullptr);
    hge_->State_SetFlag(HGE_USESOUND, false);
    hge_->State_SetFlag(HGE_WINDOWED, true);
    hge_->State_SetValue(HGE_SCREENWIDTH, W);
    hge_->State_SetValue(HGE_SCREENHEIGHT, H);
    hge_->State_SetCallback(HGE_FRAMEFUNC, FrameThunk);
    ASSERT_TRUE(hge_->System_Initiate()) << hge_->System_LastError();
  }
  void TearDown() override {
    hge_->System_Close();
    hge_->System_Release();
    // The lambda captured locals of the test body by reference, and those are gone by now.
    g_frame = nullptr;
  }

  HTEXTURE Picture(int w, int h, const std::function<std::uint32_t(int, int)>& texel) {
    auto d = Argb32Picture(w, h, texel);
    return hge_->Texture_LoadImage(d.data(), static_cast<DWORD>(d.size()), false);
  }

  // The screenshot file of the presented frame, as rows of 0xRRGGBB from the top.
  std::vector<std::uint32_t> Screenshot() {
    // The process id keeps test processes that run at the same time from overwriting each other's
    // file.
    const std::string path = "/tmp/engine-window-" + std::to_string(::getpid()) + ".bmp";
    hge_->System_SaveScreenshot(path.c_str());
    std::ifstream f(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), {});
    std::remove(path.c_str());
    // Bitmap rows are padded to a multiple of 4 bytes. At this width 320 * 3 = 960 needs no
    // padding.
    const size_t stride = (W * 3 + 3) & ~3u;
    std::vector<std::uint32_t> px;
    // 54 bytes of headers and 960 * 240 of pixels make 230454. On another size the result stays
    // empty, which callers must check before indexing.
    if (b.size() != 54 + stride * H) {
      ADD_FAILURE() << "screenshot of " << b.size() << " bytes";
      return px;
    }
    px.resize(static_cast<size_t>(W) * H);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        // The file holds the bottom row first and each pixel as blue, green, red. Row 0 of the
        // result is therefore read from file row 239.
        const unsigned char* p = &b[54 + (H - 1 - y) * stride + x * 3];
        px[static_cast<size_t>(y) * W + x] = (p[2] << 16) | (p[1] << 8) | p[0];
      }
    return px;
  }

  HGE* hge_ = nullptr;
};

struct Probe {
  int x, y;
  std::uint32_t colour;
  const char* what;
};

void ExpectPixels(const std::vector<std::uint32_t>& s, std::initializer_list<Probe> probes) {
  // Screenshot() has already reported the failure, and indexing an empty picture would read out of
  // bounds.
  if (s.empty()) return;
  for (const Probe& p : probes)
    EXPECT_EQ(s[static_cast<size_t>(p.y) * W + p.x], p.colour) << p.what << " at " << p.x << "," << p.y;
}

TEST_F(EngineWindowDraw, SpritesClipAndRotatedViewThroughTheSlots) {
  // Without filtering the two texels keep a hard edge when enlarged. Blending would mix red and
  // green, and the exact colour probes would fail.
  hge_->State_SetFlag(HGE_TEXTUREFILTER, false);
  // Red on the left, green on the right. Scaled 16 times from x = 20, red covers 20 to 35 and
  // green 36 to 51, so 53 is already background.
  HTEXTURE pair = Picture(2, 1, [](int x, int) { return x ? 0xFF00FF00u : 0xFFFF0000u; });
  ASSERT_NE(pair, 0u);
  hgeSprite redGreen(pair, 0, 0, 2, 1);
  hgeSprite white(0, 0, 0, 1, 1);

  ASSERT_TRUE(hge_->Gfx_BeginScene(0));
  hge_->Gfx_Clear(0xFF000000u);
  // Sprites: the texture scaled 16 times, and mirrored.
  redGreen.RenderTransformed(20, 20, 0, 16, 16);
  redGreen.SetMirror(true, false);
  redGreen.RenderTransformed(20, 40, 0, 16, 16);
  // A clip rectangle away from the origin cuts a large white quad.
  hge_->Gfx_SetClipRect(100, 50, 40, 30);
  white.SetColor(0xFF0000FFu);
  // The quad reaches past the clip on all four sides, so each edge seen is the clip's: x 100 to
  // 139 and y 50 to 79.
  white.RenderBetween(80, 30, 200, 130);
  // Lifts the clip. The turned bar lands at x 155 to 165 and would otherwise be cut away entirely.
  hge_->Gfx_SetClipRect(0, 0, 0, 0);
  // The view turned a quarter about the centre: a bar right of it shows above it.
  hge_->Gfx_SetViewTransform(160, 120, 0, 0, static_cast<float>(M_PI / 2), 1, 1);
  white.SetColor(0xFFFFFF00u);
  // Relative to the centre (160, 120) the bar lies 20 to 60 to the right. After the quarter turn
  // it lies as far above, from y = 60 to 100, which is why 65 and 95 are probed.
  white.RenderBetween(180, 115, 220, 125);
  hge_->Gfx_SetViewTransform(0, 0, 0, 0, 0, 0, 0);
  hge_->Gfx_FinishScene();

  auto s = Screenshot();
  ExpectPixels(s, {{22, 25, 0xFF0000u, "sprite, left texel"},
                   {50, 25, 0x00FF00u, "sprite, right texel"},
                   {53, 25, 0x000000u, "right of the sprite"},
                   {22, 45, 0x00FF00u, "mirrored, left"},
                   {50, 45, 0xFF0000u, "mirrored, right"},
                   {100, 50, 0x0000FFu, "clip, top-left corner"},
                   {139, 79, 0x0000FFu, "clip, bottom-right corner"},
                   {99, 60, 0x000000u, "left of the clip"},
                   {140, 60, 0x000000u, "right of the clip"},
                   {120, 49, 0x000000u, "above the clip"},
                   {120, 80, 0x000000u, "below the clip"},
                   {160, 65, 0xFFFF00u, "turned bar, top"},
                   {160, 95, 0xFFFF00u, "turned bar, bottom"},
                   {150, 80, 0x000000u, "beside the turned bar"},
                   {200, 120, 0x000000u, "where the bar would be unturned"}});
  hge_->Texture_Release(pair);
}

TEST_F(EngineWindowDraw, GuiAndTrueTypeText) {
  const std::uint32_t faces[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF808080u};
  // x / 20 splits the 80 texels into four faces of 20, matching the four animation frames below.
  HTEXTURE faceTex = Picture(80, 10, [&](int x, int) { return faces[x / 20]; });
  HTEXTURE barTex = Picture(64, 8, [](int, int) { return 0xFFFFFF00u; });
  ASSERT_NE(faceTex, 0u);
  ASSERT_NE(barTex, 0u);
  hgeAnimation face(faceTex, 4, 1, 0, 0, 20, 10);
  hgeSprite back(0, 0, 0, 100, 10);
  back.SetColor(0xFF404040u);
  hgeSprite bar(barTex, 0, 0, 64, 8);
  auto gui = std::make_unique<hgeGUIContainer>();
  auto* on = new gui::Button(1, &face, 40, 40);
  gui->AddControl(on);
  auto* progress = new gui::ProgressBar(2, &back, &bar, 40, 100);
  // Half of the 64 pixel bar is 32, so the filled part runs from x = 40 to 71 and the background
  // shows from 72 on.
  progress->SetProgress(0.5f);
  gui->AddControl(progress);
  hgeTrueTypeFont font("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 32);
  ASSERT_TRUE(font.IsLoaded());

  ASSERT_TRUE(hge_->Gfx_BeginScene(0));
  hge_->Gfx_Clear(0xFF000000u);
  gui->Render();
  font.RenderText(40, 150, u"中文");
  hge_->Gfx_FinishScene();
  auto s = Screenshot();
  ExpectPixels(s, {{45, 45, 0xFF0000u, "button, normal face"},
                   {61, 45, 0x000000u, "right of the button"},
                   {45, 104, 0xFFFF00u, "bar, filled half"},
                   {71, 104, 0xFFFF00u, "bar, end of the filled half"},
                   {80, 105, 0x404040u, "bar background"},
                   {139, 105, 0x404040u, "background end"}});
  // The text: lit pixels only inside the two glyph cells.
  int lit = 0, outside = 0;
  // Starts below the progress bar, which ends at y = 110, so only text can light a pixel here.
  for (int y = 140; y < 200 && !s.empty(); ++y)
    for (int x = 0; x < W; ++x) {
      // Testing one channel against half brightness ignores the faint edges of the glyphs. This
      // flag hides the button pointer of the same name inside the loop.
      const bool on = (s[static_cast<size_t>(y) * W + x] & 0xFF) > 0x80;
      // Two cells of 34 by 40 leave a little room around the 32 pixel glyphs: x 40 to 107, y 150
      // to 189.
      const bool inside = x >= 40 && x < 40 + 2 * 34 && y >= 150 && y < 150 + 40;
      lit += on && inside;
      outside += on && !inside;
    }
  EXPECT_GT(lit, 150);
  EXPECT_EQ(outside, 0);

  // Disabled, the button shows its fourth face.
  on->bEnabled = false;
  ASSERT_TRUE(hge_->Gfx_BeginScene(0));
  hge_->Gfx_Clear(0xFF000000u);
  gui->Render();
  hge_->Gfx_FinishScene();
  ExpectPixels(Screenshot(), {{45, 45, 0x808080u, "button, disabled face"}});
  // The controls go before the textures that their sprites draw from.
  gui.reset();
  hge_->Texture_Release(faceTex);
  hge_->Texture_Release(barTex);
}

// The window's handle is a window of the window layer: a game that subclasses it sees
// its own messages in the frame loop, and a posted close ends the loop.
int g_userMessages = 0;
WNDPROC g_engineProc = nullptr;
// Passes every message on, the counted one included, so the engine still handles minimize, restore
// and close itself.
LRESULT Subclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 7) ++g_userMessages;
  return CallWindowProcW(g_engineProc, hwnd, message, wParam, lParam);
}

TEST_F(EngineWindowDraw, PostedMessagesReachTheWindowProcedure) {
  HWND hwnd = hge_->State_GetWindow(HGE_HWND);
  ASSERT_TRUE(IsWindow(hwnd));
  EXPECT_EQ(GetForegroundWindow(), hwnd);
  EXPECT_FALSE(IsIconic(hwnd));
  // The call returns the procedure it replaces. Subclass needs it for forwarding, so it has to be
  // stored before the loop delivers messages.
  g_engineProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass)));
  ASSERT_NE(g_engineProc, nullptr);
  g_userMessages = 0;
  int frames = 0;
  g_frame = [&] {
    ++frames;
    if (frames == 1) {
      // Posting from another thread checks that messages cross threads. The join makes sure both
      // are queued before this frame ends, so frame 2 can expect their effect.
      std::thread([hwnd] {
        PostMessageW(hwnd, WM_USER + 7, 0, 0);
        PostMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
      }).join();
    }
    if (frames == 2) {
      EXPECT_TRUE(IsIconic(hwnd));
      PostMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    }
    if (frames == 3) {
      EXPECT_FALSE(IsIconic(hwnd));
      EXPECT_EQ(g_userMessages, 1);
      std::thread([hwnd] { PostMessageW(hwnd, WM_CLOSE, 0, 0); }).join();
    }
    // Only a bound, so that a lost WM_CLOSE fails the frame count below instead of hanging the
    // test.
    return frames > 200;
  };
  EXPECT_TRUE(hge_->System_Start());
  // The close is posted in frame 3, which leaves two more frames for it to take effect.
  EXPECT_LE(frames, 5);
  EXPECT_EQ(g_userMessages, 1);
}

// Characters come from SDL's text input: another layout's letter with its key, and an
// input method's text without one.
TEST_F(EngineWindowDraw, TypedCharactersFollowTheTextInput) {
  auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.keysym.scancode = SDL_SCANCODE_A;
  down.key.keysym.sym = SDLK_a;
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "ф");
  SDL_Event ime{};
  ime.type = SDL_TEXTINPUT;
  std::strcpy(ime.text.text, "中文");
  // Copied once down is filled in, so the release names the same key as the press.
  SDL_Event up = down;
  up.type = SDL_KEYUP;
  std::vector<hgeInputRecord> seen;
  int frames = 0;
  g_frame = [&] {
    // The letter is pushed straight after its key press and before the release, so that it can be
    // joined to that press. The later frames give the engine time to turn the events into records.
    if (++frames == 1) {
      push(down);
      push(text);
      push(ime);
      push(up);
    }
    hgeInputRecord e;
    while (hge_->Input_NextEvent(&e))
      if (e.type == INPUT_KEYDOWN || e.type == INPUT_KEYUP) seen.push_back(e);
    return frames >= 3;
  };
  EXPECT_TRUE(hge_->System_Start());
  // One record for the press with its letter, one for each of the two input method characters and
  // one for the release. The checks below index the list, so a wrong count must stop the test.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].type, INPUT_KEYDOWN);
  EXPECT_EQ(seen[0].key, 'A');
  EXPECT_EQ(seen[0].chr, 0x0444);
  EXPECT_EQ(seen[1].key, 0xE5);
  EXPECT_EQ(seen[1].chr, 0x4E2D);
  EXPECT_EQ(seen[2].chr, 0x6587);
  EXPECT_EQ(seen[3].type, INPUT_KEYUP);
  // The release event carries no text of its own, so the letter here has to be remembered from the
  // press.
  EXPECT_EQ(seen[3].chr, 0x0444);
}

}  // namespace
