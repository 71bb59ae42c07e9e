// The device on OpenGL 3.3 core through SDL2. The screen is the window's own back
// buffer: Present only swaps, and a screenshot reads the back buffer during a frame or
// the front buffer after a present. Quads drawn one batch after another without a state
// change between them go to GL as one draw. Only the thread that made the GL context
// may use it.
#pragma once

#include "GfxDevice.h"

#include <map>
#include <memory>
#include <vector>

struct SDL_Window;

class GfxGLDevice final : public IGfxDevice {
 public:
  // The GL attributes a window for this device needs (3.3 core, double-buffered, a depth
  // buffer); call before the window is created.
  static void PrepareWindow();
  // Makes a GL context for the window (3.3 core); null with a reason on failure.
  static std::unique_ptr<GfxGLDevice> Create(SDL_Window* window, int w, int h, bool vsync,
                                             const char** reason);
  ~GfxGLDevice() override;

  // The screen surface's new size (window resized or mode switched); its content is lost.
  bool ResizeScreen(int w, int h);
  void SetVsync(bool on);

  GfxId CreateTexture(int w, int h, bool mipmaps) override;
  void UploadTexture(GfxId tex, int w, int h, const std::uint32_t* argb) override;
  void DestroyTexture(GfxId tex) override;
  GfxId CreateTarget(int w, int h, bool depth, GfxId* texture) override;
  void DestroyTarget(GfxId target) override;
  bool BindTarget(GfxId target) override;
  void SetTexture(GfxId tex) override;
  void SetBlend(int flags) override;
  void SetFilter(bool linear) override;
  void SetDepthTest(bool on) override;
  void SetViewport(const GfxRect& r) override;
  void SetTransform(const GfxMatrix& m) override;
  void Clear(std::uint32_t argb, bool depth) override;
  void Draw(GfxPrim kind, const GfxVertex* v, int primitives) override;
  void Present() override;
  bool ReadScreen(int& w, int& h, std::vector<std::uint8_t>& bgr) override;
  void ScreenSize(int& w, int& h) const override { w = screen_.w; h = screen_.h; }

 private:
  struct Surface {
    unsigned fbo = 0, colour = 0, depth = 0;  // the screen: fbo 0, no objects of its own
    int w = 0, h = 0;
  };
  struct Texture {
    unsigned name = 0;
    bool mipmaps = false;
  };
  // Quads gathered for one GL draw: up to the index buffer's reach.
  static constexpr int kMaxQuads = 16384;
  GfxGLDevice() = default;
  bool Init(int w, int h, const char** reason);
  bool MakeSurface(Surface& s, int w, int h, bool depth);
  void FreeSurface(Surface& s);
  void ApplyViewport();
  void ApplyTransform();
  void Flush();
  void UseProgram();
  int WindowHeight() const;
  void BindCurrentTexture();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  struct Program {
    unsigned name = 0;
    int matrix = -1;
  };
  Program programs_[2][2];  // [colour add][alpha test]
  const Program* program_ = nullptr;
  int blend_ = GFX_BLEND_DEFAULT;
  bool depthTest_ = false;
  static constexpr long kRingBytes = 8L << 20;
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0;
  long ringOffset_ = 0;
  unsigned samplers_[2][2] = {};  // [linear][mipmapped]
  bool linear_ = true;
  Surface screen_;
  std::map<GfxId, Surface> targets_;
  std::map<GfxId, unsigned> targetTextures_;  // target texture id -> GL name
  std::map<GfxId, Texture> textures_;
  GfxId next_ = 1;
  GfxId boundTexture_ = 0;
  const Surface* current_ = nullptr;
  bool currentIsTarget_ = false;
  GfxRect viewport_{};
  GfxMatrix matrix_{};
  bool doubleBuffered_ = true;
  bool presented_ = false;  // the screen was swapped and not drawn on since
  GfxPrim pendingKind_ = GFX_QUADS;
  int pendingCount_ = 0;  // primitives written to the ring from pendingFirst_ on, not drawn yet
  int pendingFirst_ = 0;
};
