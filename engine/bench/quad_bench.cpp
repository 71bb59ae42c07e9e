// Textured quads per frame (1k, 10k, 100k): the engine's HGE slots on its GL device
// against a plain SDL2 renderer drawing the same quads with SDL_RenderGeometry, one
// after the other in the same process. Prints quads per second and the ratio.
// Run: SDL_VIDEODRIVER=offscreen build/bin/quad_bench [seconds per case and side] [rounds]
#include <SDL.h>

// Must come before the GL header, which declares functions such as glFinish as callable prototypes
// only when this is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "HGE.h"

namespace {

// A 16-pixel quad shows the whole 32-texel texture, so both sides draw it at half size.
constexpr int kWidth = 800, kHeight = 600, kTexture = 32, kQuad = 16;

// Position is the top-left corner in pixels; colour is packed as 0xAARRGGBB.
struct Quad {
  float x, y;
  DWORD colour;
};

// The fixed seed gives both sides the same quads in the same order. Corners stay within 0 to 784
// and 0 to 584, so the whole quad lies inside the window. Alpha 0xC0 makes each quad partly
// transparent, so blending is part of the measured work.
std::vector<Quad> MakeQuads(int n) {
  std::mt19937 rng(12345);
  std::uniform_real_distribution<float> x(0.0f, kWidth - kQuad), y(0.0f, kHeight - kQuad);
  std::vector<Quad> quads(static_cast<size_t>(n));
  for (Quad& q : quads) q = {x(rng), y(rng), 0xC0000000u | static_cast<DWORD>(rng() & 0xFFFFFFu)};
  return quads;
}

std::vector<std::uint32_t> Texels() {
  std::vector<std::uint32_t> t(kTexture * kTexture);
  // Bit 2 of x ^ y makes a checkerboard of 4-texel squares: (0,0) is blue-tinted, (4,0) is white,
  // (4,4) is blue-tinted again.
  for (int y = 0; y < kTexture; ++y)
    for (int x = 0; x < kTexture; ++x) t[y * kTexture + x] = ((x ^ y) & 4) ? 0xFFFFFFFFu : 0xFF8080FFu;
  return t;
}

using Clock = std::chrono::steady_clock;

// Runs frames until `seconds` passed; quads per second.
template <class Frame>
double Measure(int quadsPerFrame, double seconds, Frame frame) {
  for (int i = 0; i < 3; ++i) frame();  // warm-up
  // Drains GL work still queued from the warm-up, so that it is not charged to the timed frames.
  glFinish();
  int frames = 0;
  const auto start = Clock::now();
  double elapsed = 0.0;
  // At least five frames run, even when the time given is zero or one frame already exceeds it.
  do {
    frame();
    ++frames;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < seconds || frames < 5);
  // Frames may still be queued when the loop ends. The clock is read again after the wait, so the
  // rate covers finished work: 600 frames of 1000 quads in 0.5 s give 1,200,000 quads/s.
  glFinish();
  elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  return static_cast<double>(quadsPerFrame) * frames / elapsed;
}

bool g_stop = false;
bool FrameFunc() { return g_stop; }

// Makes, uses and releases a whole engine instance, so each round pays for its own setup outside
// the timed span. Measure drives the frames directly; HGE's own loop is never started here.
double EngineRun(const std::vector<Quad>& quads, double seconds) {
  HGE* hge = hgeCreate(HGE_VERSION);
  hge->State_SetFlag(HGE_USESOUND, false);
  hge->State_SetFlag(HGE_WINDOWED, true);
  hge->State_SetValue(HGE_SCREENWIDTH, kWidth);
  hge->State_SetValue(HGE_SCREENHEIGHT, kHeight);
  hge->State_SetCallback(HGE_FRAMEFUNC, FrameFunc);
  // The window states above have to be set before this call, which creates the window from them. A
  // failure ends the whole program.
  if (!hge->System_Initiate()) {
    std::fprintf(stderr, "engine: %s\n", hge->System_LastError());
    std::exit(1);
  }
  HTEXTURE tex = hge->Texture_Make(kTexture, kTexture);
  std::vector<std::uint32_t> texels = Texels();
  // Zero offsets and sizes lock the whole texture, and false asks for write access. The copy is
  // one run of 1024 texels, so it relies on rows lying 32 texels apart.
  if (DWORD* p = hge->Texture_LockPixels(tex, false, 0, 0, 0, 0)) {
    std::copy(texels.begin(), texels.end(), p);
    hge->Texture_UnlockPixels(tex);
  }
  hgeQuadData q{};
  q.tex = tex;
  q.blend = BLEND_DEFAULT;
  // Corners run top-left, top-right, bottom-right, bottom-left. The same 0/1 values serve as
  // texture coordinates and, times kQuad, as offsets: a quad at (100,50) ends at (116,66).
  const float u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    q.v[i].z = 0.5f;
    q.v[i].tx = u[i];
    q.v[i].ty = v[i];
  }
  double rate = Measure(static_cast<int>(quads.size()), seconds, [&] {
    hge->Gfx_BeginScene(0);
    hge->Gfx_Clear(0xFF000000u);
    for (const Quad& s : quads) {
      for (int i = 0; i < 4; ++i) {
        q.v[i].x = s.x + u[i] * kQuad;
        q.v[i].y = s.y + v[i] * kQuad;
        q.v[i].col = s.colour;
      }
      hge->Gfx_DrawQuad(&q);
    }
    hge->Gfx_FinishScene();
  });
  hge->Texture_Release(tex);
  hge->System_Close();
  hge->System_Release();
  return rate;
}

double SdlRun(const std::vector<Quad>& quads, double seconds) {
  SDL_Window* window = SDL_CreateWindow("sdl", 0, 0, kWidth, kHeight, SDL_WINDOW_SHOWN);
  // A failed window leaves the renderer null too, so one check covers both. No vsync is requested,
  // as waiting for the display would cap the rate.
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "sdl: %s\n", SDL_GetError());
    std::exit(1);
  }
  SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kTexture, kTexture);
  std::vector<std::uint32_t> texels = Texels();
  // The pitch is in bytes: 32 texels of 4 bytes, 128 per row.
  SDL_UpdateTexture(tex, nullptr, texels.data(), kTexture * 4);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  // The engine filters textures linearly by default; so does the baseline.
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  // Sized once outside the timed frames, which only overwrite the contents.
  std::vector<SDL_Vertex> vertices(quads.size() * 4);
  std::vector<int> indices(quads.size() * 6);
  const float u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
  double rate = Measure(static_cast<int>(quads.size()), seconds, [&] {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (size_t n = 0; n < quads.size(); ++n) {
      const Quad& s = quads[n];
      // Splits 0xAARRGGBB into SDL's r, g, b, a order; the casts keep the low 8 bits. 0xC0112233
      // becomes 0x11, 0x22, 0x33, 0xC0.
      const SDL_Color c{static_cast<Uint8>(s.colour >> 16), static_cast<Uint8>(s.colour >> 8),
                        static_cast<Uint8>(s.colour), static_cast<Uint8>(s.colour >> 24)};
      for (int i = 0; i < 4; ++i)
        vertices[n * 4 + i] = {{s.x + u[i] * kQuad, s.y + v[i] * kQuad}, c, {u[i], v[i]}};
      const int b = static_cast<int>(n * 4);
      // Two triangles share the diagonal from b to b + 2; the second quad gives 4, 5, 6, 6, 7, 4.
      const int idx[6] = {b, b + 1, b + 2, b + 2, b + 3, b};
      std::copy(idx, idx + 6, &indices[n * 6]);
    }
    // All quads go out in a single call, whereas EngineRun makes one Gfx_DrawQuad call per quad.
    SDL_RenderGeometry(renderer, tex, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
    SDL_RenderPresent(renderer);
  });
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  // Static, so the renderer's name is printed once although this function runs every round.
  static bool told = false;
  if (!told) std::printf("SDL renderer: %s\n", info.name);
  told = true;
  SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  return rate;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
  // At least one round, which also keeps the division of seconds by rounds valid.
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return 1;
  }
  std::printf("%-8s %16s %16s %8s\n", "quads", "engine quads/s", "SDL2 quads/s", "ratio");
  for (int n : {1000, 10000, 100000}) {
    const std::vector<Quad> quads = MakeQuads(n);
    // Rounds taken in turn on a shared machine; the best of each side counts.
    double sdl = 0.0, engine = 0.0;
    for (int round = 0; round < rounds; ++round) {
      // The time is split across rounds: 3 seconds over 5 rounds is 0.6 seconds per side and
      // round.
      sdl = std::max(sdl, SdlRun(quads, seconds / rounds));
      engine = std::max(engine, EngineRun(quads, seconds / rounds));
    }
    // A ratio above 1 means the engine was faster: 3,000,000 against 2,000,000 prints 1.50.
    std::printf("%-8d %16.0f %16.0f %8.2f\n", n, engine, sdl, engine / sdl);
    std::fflush(stdout);
  }
  SDL_Quit();
  return 0;
}
