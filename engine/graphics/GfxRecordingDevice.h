// A device that draws nothing and keeps a list of what it was asked to do.
// Used by unit tests; one thread.
#pragma once

#include "GfxDevice.h"

#include <map>
#include <vector>

class GfxRecordingDevice final : public IGfxDevice {
 public:
  enum class Op { CreateTexture, Upload, DestroyTexture, CreateTarget, DestroyTarget, BindTarget,
                  SetTexture, SetBlend, SetFilter, SetDepthTest, SetViewport, SetTransform, Clear,
                  Draw, Present };
  struct Call {
    Op op;
    int a = 0, b = 0, c = 0, d = 0;  // Draw: kind, primitives; SetViewport: x, y, w, h;
                                     // CreateTexture: id, w, h, mipmaps
    GfxMatrix m{};
  };

  GfxRecordingDevice(int w, int h) : width_(w), height_(h) {}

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
  void ScreenSize(int& w, int& h) const override { w = width_; h = height_; }

  const std::vector<Call>& Calls() const { return calls_; }
  int Count(Op op) const;
  void Reset() { calls_.clear(); }
  std::size_t LiveTextures() const { return textures_.size(); }
  // Texels of a texture as last uploaded.
  const std::vector<std::uint32_t>* Texels(GfxId tex) const;

 private:
  void Add(Op op, int a = 0, int b = 0, int c = 0, int d = 0);

  int width_, height_;
  GfxId next_ = 1;
  std::vector<Call> calls_;
  std::map<GfxId, std::vector<std::uint32_t>> textures_;
  std::map<GfxId, GfxId> targetTextures_;  // target -> its texture
};
