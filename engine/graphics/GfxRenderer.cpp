/*
 * Gathers lines, triangles and quads in one vertex buffer and hands them to the device in batches.
 * A new kind, texture or blend, a full buffer, or a change of filter, clip or view first flushes
 * what is queued, so it is drawn under the state it was queued with. Setup comes first, then
 * drawing between BeginScene and FinishScene; outside a scene primitives are dropped. Target 0 is
 * the screen, and other targets are this class's own handles, each tied to a device target and a
 * texture in the store.
 */
#include "GfxRenderer.h"

#include "GfxBitmapFile.h"

#include <algorithm>

GfxRenderer::GfxRenderer(IGfxDevice& device, GfxTextureStore& textures, Post post)
    : dev_(device), textures_(textures), post_(std::move(post)) {}

GfxRenderer::~GfxRenderer() { Close(); }

void GfxRenderer::SurfaceSize(int& w, int& h) const {
  auto it = targets_.find(current_);
  if (current_ && it != targets_.end()) {
    w = it->second.w;
    h = it->second.h;
  } else {
    dev_.ScreenSize(w, h);
  }
}

// Sets the cached state and the device together, since later calls skip the device when the cache
// already matches. Sizes of 0 or less fall back to 800 x 600, and anything queued is discarded.
void GfxRenderer::Setup(int logicalW, int logicalH, bool screenDepth, bool filter) {
  logicalW_ = logicalW > 0 ? logicalW : 800;
  logicalH_ = logicalH > 0 ? logicalH : 600;
  screenDepth_ = screenDepth;
  filter_ = filter;
  kind_ = GFX_QUADS;
  blend_ = GFX_BLEND_DEFAULT;
  texture_ = 0;
  count_ = 0;
  current_ = 0;
  dev_.BindTarget(0);
  dev_.SetBlend(blend_);
  dev_.SetTexture(0);
  dev_.SetFilter(filter_);
  dev_.SetDepthTest(screenDepth_);
  int w, h;
  dev_.ScreenSize(w, h);
  clip_ = {0, 0, w, h};
  toPixels_ = GfxProjection::ToPixels(static_cast<float>(logicalW_), static_cast<float>(logicalH_), w, h);
  view_ = {};
  dev_.SetViewport(clip_);
  ApplyTransform();
}

void GfxRenderer::SetFilter(bool linear) {
  Flush();
  filter_ = linear;
  dev_.SetFilter(linear);
}

void GfxRenderer::ApplyTransform() { dev_.SetTransform(GfxProjection::Compose(view_, toPixels_, clip_)); }

// A failure leaves current_ as it was and no scene open.
bool GfxRenderer::BeginScene(std::uint32_t target) {
  if (inScene_) {
    post_("Gfx_BeginScene: 场景已经在渲染中");
    return false;
  }
  textures_.Collect(dev_);
  // Beginning again on the current target keeps its clip rectangle and view; only a change of
  // target resets them.
  if (target != current_) {
    auto it = targets_.find(target);
    if (target && it == targets_.end()) {
      post_("Gfx_BeginScene: 设置渲染目标失败");
      return false;
    }
    if (!dev_.BindTarget(target ? it->second.device : 0)) {
      post_("Gfx_BeginScene: 设置渲染目标失败");
      return false;
    }
    current_ = target;
    dev_.SetDepthTest(target ? it->second.depth : screenDepth_);
    int w, h;
    SurfaceSize(w, h);
    clip_ = {0, 0, w, h};
    toPixels_ = GfxProjection::ToPixels(static_cast<float>(logicalW_), static_cast<float>(logicalH_), w, h);
    view_ = {};
    dev_.SetViewport(clip_);
    ApplyTransform();
  }
  inScene_ = true;
  count_ = 0;
  return true;
}

void GfxRenderer::FinishScene() {
  if (!inScene_) return;
  Flush();
  inScene_ = false;
  // Only the screen is presented. current_ stays set, so the next scene on the same target needs
  // no new bind.
  if (!current_) dev_.Present();
}

void GfxRenderer::Clear(std::uint32_t color) {
  bool depth = current_ ? targets_[current_].depth : screenDepth_;
  // The whole surface, whatever the clip rectangle.
  int w, h;
  SurfaceSize(w, h);
  if (!(clip_ == GfxRect{0, 0, w, h})) {
    // Queued primitives belong under the narrower clip, so they go out before the viewport is
    // widened.
    Flush();
    dev_.SetViewport({0, 0, w, h});
    dev_.Clear(color, depth);
    dev_.SetViewport(clip_);
    return;
  }
  dev_.Clear(color, depth);
}

// count_ is in primitives, not vertices. The kind, blend and texture stay set for the next batch.
void GfxRenderer::Flush() {
  if (!inScene_ || count_ == 0) return;
  dev_.Draw(static_cast<GfxPrim>(kind_), vertices_.data(), count_);
  count_ = 0;
}

void GfxRenderer::ApplyBlend(int blend) {
  if (blend != blend_) {
    dev_.SetBlend(blend);
    blend_ = blend;
  }
}

// The handle is resolved even when unchanged, because resolving is what brings the texture up to
// date; the device is told only of a new handle.
void GfxRenderer::ApplyTexture(std::uint32_t tex) {
  // Resolved every time: a texture loaded or unlocked elsewhere is uploaded here.
  GfxId id = tex ? textures_.Resolve(dev_, tex) : 0;
  if (tex != texture_) {
    dev_.SetTexture(id);
    texture_ = tex;
  }
}

void GfxRenderer::Append(int kind, const GfxVertex* v, std::uint32_t tex, int blend) {
  if (!inScene_) return;
  // kind doubles as the number of vertices in a primitive, so it also sets how many fit the
  // buffer.
  int limit = kVertices / kind;
  if (kind_ != kind || count_ >= limit || texture_ != tex || blend_ != blend) {
    Flush();
    kind_ = kind;
    ApplyBlend(blend);
    ApplyTexture(tex);
  } else if (tex && count_ == 0) {
    // Same state but an empty batch, as after a flush: the texture may have changed since, so it
    // is resolved once per batch.
    ApplyTexture(tex);
  }
  // With two quads queued, the third fills vertices 8 to 11.
  std::copy(v, v + kind, vertices_.begin() + count_ * kind);
  ++count_;
}

void GfxRenderer::DrawLine(float x1, float y1, float x2, float y2, std::uint32_t color, float z) {
  GfxVertex v[2] = {{x1, y1, z, color, 0, 0}, {x2, y2, z, color, 0, 0}};
  Append(GFX_LINES, v, 0, GFX_BLEND_DEFAULT);
}

void GfxRenderer::DrawTriangle(const GfxVertex v[3], std::uint32_t tex, int blend) {
  Append(GFX_TRIANGLES, v, tex, blend);
}

void GfxRenderer::DrawQuad(const GfxVertex v[4], std::uint32_t tex, int blend) {
  Append(GFX_QUADS, v, tex, blend);
}

// Lends out the shared vertex buffer for the caller to fill directly. Other drawing before
// CloseBatch would write over the same vertices, as the count stands at 0 until then.
GfxVertex* GfxRenderer::OpenBatch(int kind, std::uint32_t tex, int blend, int* maxPrim) {
  if (!inScene_ || (kind != GFX_LINES && kind != GFX_TRIANGLES && kind != GFX_QUADS)) return nullptr;
  Flush();
  kind_ = kind;
  ApplyBlend(blend);
  ApplyTexture(tex);
  if (maxPrim) *maxPrim = kVertices / kind;
  return vertices_.data();
}

void GfxRenderer::CloseBatch(int count) {
  if (!inScene_) return;
  // Nothing is drawn yet: the batch waits for the next flush, and later primitives of the same
  // state may join it. The clamp keeps the count within the buffer.
  count_ = std::clamp(count, 0, kVertices / kind_);
}

void GfxRenderer::SetClipRect(int x, int y, int w, int h) {
  int sw, sh;
  SurfaceSize(sw, sh);
  Flush();
  clip_ = GfxProjection::ClipRect(x, y, w, h, sw, sh);
  dev_.SetViewport(clip_);
  // The scale keeps the screen's size even while a target is current.
  int scrW, scrH;
  dev_.ScreenSize(scrW, scrH);
  // With 800 x 600 logical units and a 1600 x 1200 screen the scale is 2 here, whatever the
  // target's size; BeginScene takes it from the target instead.
  toPixels_ = GfxProjection::ToPixels(static_cast<float>(logicalW_), static_cast<float>(logicalH_), scrW, scrH);
  ApplyTransform();
}

void GfxRenderer::SetViewTransform(float x, float y, float dx, float dy, float rot, float hs, float vs) {
  // Safe ahead of the flush, which does not read view_: queued primitives still meet the transform
  // the device holds.
  view_ = GfxProjection::View(x, y, dx, dy, rot, hs, vs);
  Flush();
  ApplyTransform();
}

std::uint32_t GfxRenderer::TargetMake(int w, int h, bool depth) {
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
    post_("创建渲染目标纹理失败");
    return 0;
  }
  Target t;
  t.w = w;
  t.h = h;
  t.depth = depth;
  t.device = dev_.CreateTarget(w, h, depth, &t.deviceTexture);
  if (!t.device) {
    post_("创建渲染目标纹理失败");
    return 0;
  }
  // The store gives the target's texture a handle of its own, so it can be drawn like a loaded
  // one.
  t.texture = textures_.AddTarget(t.deviceTexture, w, h);
  std::uint32_t id = nextTarget_++;
  targets_.emplace(id, t);
  return id;
}

void GfxRenderer::TargetRelease(std::uint32_t target) {
  auto it = targets_.find(target);
  if (it == targets_.end()) return;
  if (current_ == target) {
    // Must come while the target is still bound, or its last primitives would land on the screen.
    Flush();
    current_ = 0;
    dev_.BindTarget(0);
  }
  // Unbound before release, so neither the device nor the cache goes on naming a texture that is
  // gone.
  if (texture_ == it->second.texture) {
    dev_.SetTexture(0);
    texture_ = 0;
  }
  textures_.Release(it->second.texture);
  dev_.DestroyTarget(it->second.device);
  targets_.erase(it);
}

std::uint32_t GfxRenderer::TargetTexture(std::uint32_t target) const {
  auto it = targets_.find(target);
  return it == targets_.end() ? 0 : it->second.texture;
}

bool GfxRenderer::SaveScreenshot(const std::string& path) {
  int w = 0, h = 0;
  std::vector<std::uint8_t> bgr;
  if (!dev_.ReadScreen(w, h, bgr)) return false;
  return GfxBitmapFile::Write(path, w, h, bgr);
}

// Each release erases its entry, which ends the loop. A second call, such as the destructor's
// after an explicit one, finds no targets and does no harm.
void GfxRenderer::Close() {
  while (!targets_.empty()) TargetRelease(targets_.begin()->first);
  inScene_ = false;
  count_ = 0;
}
