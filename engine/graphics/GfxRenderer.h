// Scenes, batching, projection, clip rectangle, view transform and render targets over
// a device. Rendering thread only; textures come from a GfxTextureStore that other
// threads may fill.
#pragma once

#include "GfxDevice.h"
#include "GfxProjection.h"
#include "GfxTextureStore.h"

#include <array>
#include <functional>
#include <map>
#include <string>

class GfxRenderer {
 public:
  static constexpr int kVertices = 4000;
  static constexpr int kQuadIndices = 6000;
  using Post = std::function<void(const char*)>;

  GfxRenderer(IGfxDevice& device, GfxTextureStore& textures, Post post);
  ~GfxRenderer();

  // Logical size the game draws in; whether the screen has a depth buffer.
  void Setup(int logicalW, int logicalH, bool screenDepth, bool filter);
  void SetFilter(bool linear);

  bool BeginScene(std::uint32_t target);
  void FinishScene();
  bool InScene() const { return inScene_; }
  void Clear(std::uint32_t color);

  void DrawLine(float x1, float y1, float x2, float y2, std::uint32_t color, float z);
  void DrawTriangle(const GfxVertex v[3], std::uint32_t tex, int blend);
  void DrawQuad(const GfxVertex v[4], std::uint32_t tex, int blend);
  GfxVertex* OpenBatch(int kind, std::uint32_t tex, int blend, int* maxPrim);
  void CloseBatch(int count);

  void SetClipRect(int x, int y, int w, int h);
  void SetViewTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale);

  std::uint32_t TargetMake(int w, int h, bool depth);
  void TargetRelease(std::uint32_t target);
  std::uint32_t TargetTexture(std::uint32_t target) const;

  // Writes the screen as a 24-bit bitmap file.
  bool SaveScreenshot(const std::string& path);
  // Releases targets and device textures; the device stays the caller's.
  void Close();

 private:
  struct Target {
    int w = 0, h = 0;
    bool depth = false;
    GfxId device = 0, deviceTexture = 0;
    std::uint32_t texture = 0;  // handle in the store
  };
  void Flush();
  void ApplyBlend(int blend);
  void ApplyTexture(std::uint32_t tex);
  void Append(int kind, const GfxVertex* v, std::uint32_t tex, int blend);
  void ApplyTransform();
  void SurfaceSize(int& w, int& h) const;

  IGfxDevice& dev_;
  GfxTextureStore& textures_;
  Post post_;
  int logicalW_ = 800, logicalH_ = 600;
  bool screenDepth_ = false, filter_ = true;

  std::array<GfxVertex, kVertices> vertices_{};
  bool inScene_ = false;
  int count_ = 0, kind_ = GFX_QUADS, blend_ = GFX_BLEND_DEFAULT;
  std::uint32_t texture_ = 0;

  std::uint32_t current_ = 0;  // target, 0 = screen
  GfxRect clip_{};
  GfxAffine toPixels_, view_;

  std::uint32_t nextTarget_ = 1;
  std::map<std::uint32_t, Target> targets_;
};
