// The device on OpenGL 3.3 core through SDL2. The screen is drawn into an off-screen
// framebuffer that Present copies to the window, so a screenshot can read it at any
// time. Only the thread that made the GL context may use it.
#pragma once

#include "GfxDevice.h"

#include <map>
#include <memory>

struct SDL_Window;

class GfxGLDevice final : public IGfxDevice {
 public:
  // Makes a GL context for the window (3.3 core); null with a reason on failure.
  static std::unique_ptr<GfxGLDevice> Create(SDL_Window* window, int w, int h, bool vsync,
                                             const char** reason);
  ~GfxGLDevice() override;

  // The screen surface's new size (window resized or mode switched); its content is lost.
  bool ResizeScreen(int w, int h);
  void SetVsync(bool on);

  GfxId CreateTexture(int w, int h) override;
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
    unsigned fbo = 0, colour = 0, depth = 0;
    int w = 0, h = 0;
  };
  GfxGLDevice() = default;
  bool Init(int w, int h, const char** reason);
  bool MakeSurface(Surface& s, int w, int h, bool depth);
  void FreeSurface(Surface& s);
  void ApplyViewport();
  void ApplyTransform();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  unsigned program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0;
  unsigned samplerLinear_ = 0, samplerPoint_ = 0;
  int uMatrix_ = -1, uColorAdd_ = -1;
  Surface screen_;
  std::map<GfxId, Surface> targets_;
  std::map<GfxId, unsigned> targetTextures_;  // target texture id -> GL name
  std::map<GfxId, unsigned> textures_;        // GfxId -> GL name
  GfxId next_ = 1;
  GfxId boundTexture_ = 0;
  const Surface* current_ = nullptr;
  bool currentIsTarget_ = false;
  GfxRect viewport_{};
  GfxMatrix matrix_{};
};
