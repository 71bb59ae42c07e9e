/*
 * Turns the device calls into GL work, delaying draws so that neighbours can merge. Draw copies
 * vertices into a ring buffer and only counts them; Flush issues the GL draw for what is pending.
 * The state setters flush first, so queued primitives are drawn with the state they were queued
 * under. They also keep their values in members, from which the Apply and Bind helpers rebuild GL
 * state after a change of target, program or texture. Create must succeed before any drawing call,
 * since Init makes the programs, buffers and samplers the rest relies on.
 */
#include "GfxGLDevice.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aCol;
layout(location = 2) in vec2 aUv;
uniform mat4 uMatrix;
out vec4 vCol;
out vec2 vUv;
void main() {
  gl_Position = uMatrix * vec4(aPos, 1.0);
  vCol = aCol;
  vUv = aUv;
}
)";

// Blend bit 1 chooses add or multiply of the colour; alpha always multiplies. Texels
// with alpha below 1/255 are dropped, as the alpha test did; that matters only where
// depth is tested or written (blending leaves such a pixel as it was), so the programs
// without depth skip it.
const char* kFragmentHead = "#version 330 core\n";
// Has no #version line: Compile puts the head and the defines in front, because GLSL wants
// #version before anything else.
const char* kFragmentShader = R"(
in vec4 vCol;
in vec2 vUv;
uniform sampler2D uTex;
out vec4 oColour;
void main() {
  vec4 t = texture(uTex, vUv);
#if COLOR_ADD
  vec3 rgb = min(t.rgb + vCol.rgb, vec3(1.0));
#else
  vec3 rgb = t.rgb * vCol.rgb;
#endif
  float a = t.a * vCol.a;
#if ALPHA_TEST
  if (a < 0.5 / 255.0) discard;
#endif
  oColour = vec4(rgb, a);
}
)";

GLuint Compile(GLenum kind, const char* text, const char* defines = "") {
  GLuint s = glCreateShader(kind);
  const char* parts[3] = {kind == GL_FRAGMENT_SHADER ? kFragmentHead : "", defines, text};
  glShaderSource(s, 3, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

void GfxGLDevice::PrepareWindow() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
}

// The device owns the context but not the window. context_ is stored as soon as it exists, so a
// later failure return lets the destructor delete the context together with whatever Init had
// made.
std::unique_ptr<GfxGLDevice> GfxGLDevice::Create(SDL_Window* window, int w, int h, bool vsync,
                                                 const char** reason) {
  const char* dummy;
  if (!reason) reason = &dummy;
  if (!window) {
    *reason = "no window";
    return nullptr;
  }
  if (w <= 0 || h <= 0) {
    *reason = "empty screen size";
    return nullptr;
  }
  PrepareWindow();
  std::unique_ptr<GfxGLDevice> dev(new GfxGLDevice());
  dev->window_ = window;
  dev->context_ = SDL_GL_CreateContext(window);
  if (!dev->context_) {
    *reason = SDL_GetError();
    return nullptr;
  }
  if (SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(dev->context_)) != 0) {
    *reason = SDL_GetError();
    return nullptr;
  }
  dev->SetVsync(vsync);
  if (!dev->Init(w, h, reason)) return nullptr;
  return dev;
}

// Without refresh-synchronised swaps the device presents at once.
void GfxGLDevice::SetVsync(bool on) {
  if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on) SDL_GL_SetSwapInterval(0);
}

bool GfxGLDevice::Init(int w, int h, const char** reason) {
  // Empties the error queue, so that the check at the end of Init reports only errors raised here.
  while (glGetError() != GL_NO_ERROR) {
  }
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
  if (!vs) {
    *reason = "shader compile failed";
    return false;
  }
  // Builds all four variants in advance, so a blend or depth change only switches programs.
  // Uniforms belong to a program, so each variant keeps its own matrix location and has its
  // sampler set to unit 0.
  for (int add = 0; add < 2; ++add) {
    for (int test = 0; test < 2; ++test) {
      const std::string defines =
          "#define COLOR_ADD " + std::to_string(add) + "\n#define ALPHA_TEST " + std::to_string(test) + "\n";
      GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader, defines.c_str());
      Program& p = programs_[add][test];
      p.name = fs ? glCreateProgram() : 0;
      GLint ok = 0;
      if (p.name) {
        glAttachShader(p.name, vs);
        glAttachShader(p.name, fs);
        glLinkProgram(p.name);
        glDeleteShader(fs);
        glGetProgramiv(p.name, GL_LINK_STATUS, &ok);
      }
      if (!ok) {
        glDeleteShader(vs);
        *reason = fs ? "shader link failed" : "shader compile failed";
        return false;
      }
      p.matrix = glGetUniformLocation(p.name, "uMatrix");
      glUseProgram(p.name);
      glUniform1i(glGetUniformLocation(p.name, "uTex"), 0);
    }
  }
  glDeleteShader(vs);
  UseProgram();

  static_assert(kMaxQuads * 4 <= 65536, "quad indices are 16-bit");
  // Two triangles for each quad: quad 1 uses vertices 4 to 7 and gets the indices 4, 5, 6, 6, 7,
  // 4. The largest index is 65535, which just fits 16 bits.
  std::vector<GLushort> idx(kMaxQuads * 6);
  for (int q = 0; q < kMaxQuads; ++q) {
    GLushort n = static_cast<GLushort>(q * 4);
    GLushort* p = &idx[q * 6];
    p[0] = n; p[1] = n + 1; p[2] = n + 2; p[3] = n + 2; p[4] = n + 3; p[5] = n;
  }
  // One vertex buffer used as a ring: batches are written behind the ones still queued
  // without waiting for them; at the end it starts afresh on new storage.
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, kRingBytes, nullptr, GL_STREAM_DRAW);
  glEnableVertexAttribArray(0);
  // The offsets follow GfxVertex: position at 0, colour at 12, texture coordinates at 16. GL_BGRA
  // suits the ARGB colour because a little-endian machine stores its blue byte first.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 24, reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(16));
  glGenBuffers(1, &ibo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * 2, idx.data(), GL_STATIC_DRAW);

  // A single white texel stands in for no texture: the multiplying programs then give the vertex
  // colour unchanged.
  glGenTextures(1, &white_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  std::uint32_t one = 0xFFFFFFFFu;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &one);

  // [linear][mipmapped]
  const GLint minFilter[2][2] = {{GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST}, {GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR}};
  // A bound sampler overrides the texture's own filter and wrap settings, so SetFilter changes how
  // textures are sampled by binding another sampler, without touching each texture.
  for (int linear = 0; linear < 2; ++linear) {
    for (int mip = 0; mip < 2; ++mip) {
      GLuint& s = samplers_[linear][mip];
      glGenSamplers(1, &s);
      glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, minFilter[linear][mip]);
      glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
      glSamplerParameteri(s, GL_TEXTURE_WRAP_S, GL_REPEAT);
      glSamplerParameteri(s, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
  }
  BindCurrentTexture();

  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  // glClear ignores the viewport but obeys the scissor. With this test left on, Clear stays inside
  // the rectangle given to SetViewport.
  glEnable(GL_SCISSOR_TEST);

  screen_ = {};
  screen_.w = w;
  screen_.h = h;
  current_ = &screen_;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  GLboolean doubled = GL_TRUE;
  glGetBooleanv(GL_DOUBLEBUFFER, &doubled);
  doubleBuffered_ = doubled == GL_TRUE;
  viewport_ = {0, 0, w, h};
  ApplyViewport();
  if (glGetError() != GL_NO_ERROR) {
    *reason = "GL set-up failed";
    return false;
  }
  return true;
}

// The context is made current first, since the deletes act on the current one. Target colour
// textures go with their surfaces and are named again through textures_; GL ignores names that no
// longer exist.
GfxGLDevice::~GfxGLDevice() {
  if (!context_) return;
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
  for (auto& [id, s] : targets_) FreeSurface(s);
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t.name);
  glDeleteTextures(1, &white_);
  glDeleteSamplers(4, &samplers_[0][0]);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  glDeleteVertexArrays(1, &vao_);
  for (auto& row : programs_)
    for (Program& p : row) glDeleteProgram(p.name);
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
}

// Puts the current framebuffer and texture back on success and on failure alike. A surface that GL
// reports as incomplete is freed and reset to zeros.
bool GfxGLDevice::MakeSurface(Surface& s, int w, int h, bool depth) {
  s.w = w;
  s.h = h;
  glGenTextures(1, &s.colour);
  glBindTexture(GL_TEXTURE_2D, s.colour);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  // Targets are X8R8G8B8: sampled alpha is always 1.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glGenFramebuffers(1, &s.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.colour, 0);
  if (depth) {
    glGenRenderbuffers(1, &s.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, s.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s.depth);
  }
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, current_ ? current_->fbo : 0);
  BindCurrentTexture();
  if (!ok) FreeSurface(s);
  return ok;
}

void GfxGLDevice::FreeSurface(Surface& s) {
  if (s.fbo) glDeleteFramebuffers(1, &s.fbo);
  if (s.colour) glDeleteTextures(1, &s.colour);
  if (s.depth) glDeleteRenderbuffers(1, &s.depth);
  s = {};
}

// The window's buffers follow the window; only the size the device draws in changes.
bool GfxGLDevice::ResizeScreen(int w, int h) {
  if (w <= 0 || h <= 0) return false;
  Flush();
  screen_.w = w;
  screen_.h = h;
  presented_ = false;
  if (current_ == &screen_) ApplyViewport();
  return true;
}

// Puts on unit 0 what boundTexture_ and linear_ ask for; needed after code here has bound a
// texture for its own use. An unknown id gets the white texel and a sampler without mipmaps.
void GfxGLDevice::BindCurrentTexture() {
  auto it = textures_.find(boundTexture_);
  const bool known = it != textures_.end();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, known ? it->second.name : white_);
  glBindSampler(0, samplers_[linear_ ? 1 : 0][known && it->second.mipmaps ? 1 : 0]);
}

GfxId GfxGLDevice::CreateTexture(int w, int h, bool mipmaps) {
  Flush();
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mipmaps ? 1000 : 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  GfxId id = next_++;
  textures_[id] = {t, mipmaps};
  BindCurrentTexture();
  return id;
}

void GfxGLDevice::UploadTexture(GfxId tex, int w, int h, const std::uint32_t* argb) {
  auto it = textures_.find(tex);
  if (it == textures_.end()) return;
  Flush();
  glBindTexture(GL_TEXTURE_2D, it->second.name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, argb);
  if (it->second.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  BindCurrentTexture();
}

void GfxGLDevice::DestroyTexture(GfxId tex) {
  auto it = textures_.find(tex);
  if (it == textures_.end()) return;
  Flush();
  glDeleteTextures(1, &it->second.name);
  textures_.erase(it);
  if (boundTexture_ == tex) SetTexture(0);
}

GfxId GfxGLDevice::CreateTarget(int w, int h, bool depth, GfxId* texture) {
  Flush();
  Surface s;
  if (!MakeSurface(s, w, h, depth)) return 0;
  GfxId id = next_++;
  // A target takes two ids from the shared counter, one to draw into and one to sample from. The
  // texture entry only refers to the colour texture; the surface owns it.
  GfxId texId = next_++;
  targets_[id] = s;
  textures_[texId] = {s.colour, false};
  targetTextures_[id] = texId;
  if (texture) *texture = texId;
  return id;
}

void GfxGLDevice::DestroyTarget(GfxId target) {
  auto it = targets_.find(target);
  if (it == targets_.end()) return;
  Flush();
  // The screen becomes current before the surface goes, because current_ points into the map entry
  // erased below. Map entries do not move, so adding or erasing other targets leaves that pointer
  // valid.
  if (current_ == &it->second) BindTarget(0);
  GfxId texId = targetTextures_[target];
  textures_.erase(texId);
  targetTextures_.erase(target);
  if (boundTexture_ == texId) SetTexture(0);
  FreeSurface(it->second);
  targets_.erase(it);
}

bool GfxGLDevice::BindTarget(GfxId target) {
  Flush();
  if (target == 0) {
    current_ = &screen_;
    currentIsTarget_ = false;
  } else {
    auto it = targets_.find(target);
    if (it == targets_.end()) return false;
    current_ = &it->second;
    currentIsTarget_ = true;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, current_->fbo);
  ApplyViewport();
  ApplyTransform();
  return true;
}

// Flushes even when the same id is set again, so draws merge only while the caller leaves out
// repeated calls.
void GfxGLDevice::SetTexture(GfxId tex) {
  Flush();
  boundTexture_ = textures_.count(tex) ? tex : 0;
  BindCurrentTexture();
}

void GfxGLDevice::SetBlend(int flags) {
  Flush();
  glBlendFunc(GL_SRC_ALPHA, (flags & GFX_BLEND_ALPHABLEND) ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
  glDepthMask((flags & GFX_BLEND_ZWRITE) ? GL_TRUE : GL_FALSE);
  blend_ = flags;
  UseProgram();
}

// Each program has its own copy of uMatrix and ApplyTransform fills only the current one, so a
// switch must send the matrix again.
void GfxGLDevice::UseProgram() {
  const bool test = depthTest_ || (blend_ & GFX_BLEND_ZWRITE);
  const Program& p = programs_[(blend_ & GFX_BLEND_COLORADD) ? 1 : 0][test ? 1 : 0];
  if (&p == program_) return;
  program_ = &p;
  glUseProgram(p.name);
  ApplyTransform();
}

void GfxGLDevice::SetFilter(bool linear) {
  Flush();
  linear_ = linear;
  BindCurrentTexture();
}

void GfxGLDevice::SetDepthTest(bool on) {
  Flush();
  if (on) glEnable(GL_DEPTH_TEST);
  else glDisable(GL_DEPTH_TEST);
  depthTest_ = on;
  UseProgram();
}

// The screen's top row is the window's: a window drawn larger than the screen size
// (scaled displays) keeps the picture at its top-left corner.
int GfxGLDevice::WindowHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h > 0 ? h : screen_.h;
}

void GfxGLDevice::ApplyViewport() {
  // Targets are drawn upside down so that their row 0 is the picture's top row.
  int y = currentIsTarget_ ? viewport_.y : WindowHeight() - (viewport_.y + viewport_.h);
  // GL counts y from the bottom. In a window 600 pixels high, a viewport with y 0 and height 480
  // starts at 600 - 480 = 120; a target uses y as it is.
  glViewport(viewport_.x, y, viewport_.w, viewport_.h);
  glScissor(viewport_.x, y, viewport_.w, viewport_.h);
}

void GfxGLDevice::ApplyTransform() {
  GfxMatrix m = matrix_;
  // Negates the matrix row that yields clip y: elements 1, 5, 9 and 13 in column-major order.
  if (currentIsTarget_)
    for (int c = 0; c < 4; ++c) m.m[c * 4 + 1] = -m.m[c * 4 + 1];
  if (program_) glUniformMatrix4fv(program_->matrix, 1, GL_FALSE, m.m);
}

void GfxGLDevice::SetViewport(const GfxRect& r) {
  Flush();
  viewport_ = r;
  ApplyViewport();
}

void GfxGLDevice::SetTransform(const GfxMatrix& m) {
  Flush();
  matrix_ = m;
  ApplyTransform();
}

void GfxGLDevice::Clear(std::uint32_t c, bool depth) {
  Flush();
  if (current_ == &screen_) presented_ = false;
  glClearColor(((c >> 16) & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, (c & 255) / 255.0f,
               ((c >> 24) & 255) / 255.0f);
  // glClear writes depth only while the depth mask is on, so it is switched on for the clear and
  // then put back to what SetBlend chose.
  GLboolean mask = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  glDepthMask(GL_TRUE);
  glClearDepth(1.0);
  // The screen's depth buffer is the window's own (no renderbuffer of ours): it is cleared
  // too, or what a driver left in it hides every depth-tested quad.
  const bool hasDepth = current_ == &screen_ || current_->depth != 0;
  glClear(GL_COLOR_BUFFER_BIT | (depth && hasDepth ? GL_DEPTH_BUFFER_BIT : 0));
  glDepthMask(mask);
}

void GfxGLDevice::Draw(GfxPrim kind, const GfxVertex* v, int n) {
  if (n <= 0) return;
  if (current_ == &screen_) presented_ = false;
  // A batch holds at most 65536 vertices: 16384 quads, 21845 triangles or 32768 lines. At 24 bytes
  // each that is 1572864 bytes, so a full batch fits the ring of 8388608.
  const int limit = kMaxQuads * 4 / kind;
  // Pending primitives go first if they are of another kind or the new ones do not fit behind them
  // as a whole. The loop then splits only a call that exceeds the limit by itself.
  if (pendingCount_ && (kind != pendingKind_ || pendingCount_ + n > limit)) Flush();
  pendingKind_ = kind;
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  while (n > 0) {
    const int take = std::min(n, limit - pendingCount_);
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(take) * kind * sizeof(GfxVertex);
    if (ringOffset_ + bytes > kRingBytes) {
      // A batch stays in one piece of the ring.
      Flush();
      // Asking for new storage lets GL keep the old one for draws still in progress, so writing
      // from offset 0 again does not disturb them.
      glBufferData(GL_ARRAY_BUFFER, kRingBytes, nullptr, GL_STREAM_DRAW);
      ringOffset_ = 0;
    }
    if (pendingCount_ == 0) pendingFirst_ = static_cast<int>(ringOffset_ / static_cast<GLsizeiptr>(sizeof(GfxVertex)));
    // Unsynchronised mapping does not wait for the GPU. It relies on ringOffset_ only moving
    // forward, so a range is not written twice before the storage is replaced.
    void* out = glMapBufferRange(GL_ARRAY_BUFFER, ringOffset_, bytes,
                                 GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
    if (!out) return;
    std::memcpy(out, v, static_cast<size_t>(bytes));
    glUnmapBuffer(GL_ARRAY_BUFFER);
    ringOffset_ += bytes;
    pendingCount_ += take;
    v += static_cast<size_t>(take) * kind;
    n -= take;
    if (n > 0) Flush();
  }
}

void GfxGLDevice::Flush() {
  if (pendingCount_ == 0) return;
  switch (pendingKind_) {
    case GFX_LINES: glDrawArrays(GL_LINES, pendingFirst_, pendingCount_ * 2); break;
    case GFX_TRIANGLES: glDrawArrays(GL_TRIANGLES, pendingFirst_, pendingCount_ * 3); break;
    case GFX_QUADS:
      // The base vertex shifts the fixed indices to where the batch starts: with pendingFirst_
      // 100, index 4 reads vertex 104.
      glDrawElementsBaseVertex(GL_TRIANGLES, pendingCount_ * 6, GL_UNSIGNED_SHORT, nullptr, pendingFirst_);
      break;
  }
  pendingCount_ = 0;
}

void GfxGLDevice::Present() {
  Flush();
  SDL_GL_SwapWindow(window_);
  presented_ = true;
}

bool GfxGLDevice::ReadScreen(int& w, int& h, std::vector<std::uint8_t>& bgr) {
  Flush();
  while (glGetError() != GL_NO_ERROR) {
  }
  w = screen_.w;
  h = screen_.h;
  bgr.assign(static_cast<size_t>(w) * h * 3, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // After a swap the picture shown is the front buffer; the back one is undefined.
  if (doubleBuffered_) glReadBuffer(presented_ ? GL_FRONT : GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // The picture sits at the window's top while GL reads upwards from the bottom, so the read
  // starts above any rows left over below it.
  glReadPixels(0, WindowHeight() - h, w, h, GL_BGR, GL_UNSIGNED_BYTE, bgr.data());
  if (doubleBuffered_) glReadBuffer(GL_BACK);
  glBindFramebuffer(GL_FRAMEBUFFER, current_->fbo);
  return glGetError() == GL_NO_ERROR;
}
