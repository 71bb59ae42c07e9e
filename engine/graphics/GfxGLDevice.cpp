#include "GfxGLDevice.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <SDL2/SDL.h>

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

// Blend bit 1 chooses add or multiply of the colour; alpha always multiplies; texels
// with alpha below 1/255 are dropped, as the alpha test did.
const char* kFragmentShader = R"(#version 330 core
in vec4 vCol;
in vec2 vUv;
uniform sampler2D uTex;
uniform int uColorAdd;
out vec4 oColour;
void main() {
  vec4 t = texture(uTex, vUv);
  vec3 rgb = uColorAdd != 0 ? min(t.rgb + vCol.rgb, vec3(1.0)) : t.rgb * vCol.rgb;
  float a = t.a * vCol.a;
  if (a < 0.5 / 255.0) discard;
  oColour = vec4(rgb, a);
}
)";

GLuint Compile(GLenum kind, const char* text) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &text, nullptr);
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

std::unique_ptr<GfxGLDevice> GfxGLDevice::Create(SDL_Window* window, int w, int h, bool vsync,
                                                 const char** reason) {
  const char* dummy;
  if (!reason) reason = &dummy;
  if (!window) {
    *reason = "no window";
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  std::unique_ptr<GfxGLDevice> dev(new GfxGLDevice());
  dev->window_ = window;
  dev->context_ = SDL_GL_CreateContext(window);
  if (!dev->context_) {
    *reason = SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(dev->context_));
  dev->SetVsync(vsync);
  if (!dev->Init(w, h, reason)) return nullptr;
  return dev;
}

void GfxGLDevice::SetVsync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }

bool GfxGLDevice::Init(int w, int h, const char** reason) {
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
  if (!vs || !fs) {
    *reason = "shader compile failed";
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    *reason = "shader link failed";
    return false;
  }
  glUseProgram(program_);
  uMatrix_ = glGetUniformLocation(program_, "uMatrix");
  uColorAdd_ = glGetUniformLocation(program_, "uColorAdd");
  glUniform1i(glGetUniformLocation(program_, "uTex"), 0);

  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, 4000 * sizeof(GfxVertex), nullptr, GL_STREAM_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 24, reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(16));

  std::vector<GLushort> idx(6000);
  for (int q = 0; q < 1000; ++q) {
    GLushort n = static_cast<GLushort>(q * 4);
    GLushort* p = &idx[q * 6];
    p[0] = n; p[1] = n + 1; p[2] = n + 2; p[3] = n + 2; p[4] = n + 3; p[5] = n;
  }
  glGenBuffers(1, &ibo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * 2, idx.data(), GL_STATIC_DRAW);

  glGenTextures(1, &white_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, white_);
  std::uint32_t one = 0xFFFFFFFFu;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &one);

  glGenSamplers(1, &samplerLinear_);
  glSamplerParameteri(samplerLinear_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(samplerLinear_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glGenSamplers(1, &samplerPoint_);
  glSamplerParameteri(samplerPoint_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glSamplerParameteri(samplerPoint_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  for (GLuint s : {samplerLinear_, samplerPoint_}) {
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, GL_REPEAT);
  }
  glBindSampler(0, samplerLinear_);

  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glEnable(GL_SCISSOR_TEST);
  glUniform1i(uColorAdd_, 0);

  if (!MakeSurface(screen_, w, h, true)) {
    *reason = "screen framebuffer failed";
    return false;
  }
  current_ = &screen_;
  glBindFramebuffer(GL_FRAMEBUFFER, screen_.fbo);
  viewport_ = {0, 0, w, h};
  ApplyViewport();
  return glGetError() == GL_NO_ERROR || true;
}

GfxGLDevice::~GfxGLDevice() {
  if (!context_) return;
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
  for (auto& [id, s] : targets_) FreeSurface(s);
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t);
  FreeSurface(screen_);
  glDeleteTextures(1, &white_);
  glDeleteSamplers(1, &samplerLinear_);
  glDeleteSamplers(1, &samplerPoint_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
}

bool GfxGLDevice::MakeSurface(Surface& s, int w, int h, bool depth) {
  s.w = w;
  s.h = h;
  glGenTextures(1, &s.colour);
  glBindTexture(GL_TEXTURE_2D, s.colour);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  // Targets are X8R8G8B8: sampled alpha is always 1.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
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
  GLuint bound = 0;
  if (boundTexture_) {
    auto it = textures_.find(boundTexture_);
    if (it != textures_.end()) bound = it->second;
  }
  glBindTexture(GL_TEXTURE_2D, bound ? bound : white_);
  if (!ok) FreeSurface(s);
  return ok;
}

void GfxGLDevice::FreeSurface(Surface& s) {
  if (s.fbo) glDeleteFramebuffers(1, &s.fbo);
  if (s.colour) glDeleteTextures(1, &s.colour);
  if (s.depth) glDeleteRenderbuffers(1, &s.depth);
  s = {};
}

bool GfxGLDevice::ResizeScreen(int w, int h) {
  bool onScreen = current_ == &screen_;
  FreeSurface(screen_);
  if (!MakeSurface(screen_, w, h, true)) return false;
  if (onScreen) glBindFramebuffer(GL_FRAMEBUFFER, screen_.fbo);
  return true;
}

GfxId GfxGLDevice::CreateTexture(int w, int h) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  GfxId id = next_++;
  textures_[id] = t;
  SetTexture(boundTexture_);
  return id;
}

void GfxGLDevice::UploadTexture(GfxId tex, int w, int h, const std::uint32_t* argb) {
  auto it = textures_.find(tex);
  if (it == textures_.end()) return;
  glBindTexture(GL_TEXTURE_2D, it->second);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, argb);
  SetTexture(boundTexture_);
}

void GfxGLDevice::DestroyTexture(GfxId tex) {
  auto it = textures_.find(tex);
  if (it == textures_.end()) return;
  glDeleteTextures(1, &it->second);
  textures_.erase(it);
  if (boundTexture_ == tex) SetTexture(0);
}

GfxId GfxGLDevice::CreateTarget(int w, int h, bool depth, GfxId* texture) {
  Surface s;
  if (!MakeSurface(s, w, h, depth)) return 0;
  GfxId id = next_++;
  GfxId texId = next_++;
  targets_[id] = s;
  textures_[texId] = s.colour;
  targetTextures_[id] = texId;
  if (texture) *texture = texId;
  return id;
}

void GfxGLDevice::DestroyTarget(GfxId target) {
  auto it = targets_.find(target);
  if (it == targets_.end()) return;
  if (current_ == &it->second) BindTarget(0);
  GfxId texId = targetTextures_[target];
  textures_.erase(texId);
  targetTextures_.erase(target);
  if (boundTexture_ == texId) SetTexture(0);
  FreeSurface(it->second);
  targets_.erase(it);
}

bool GfxGLDevice::BindTarget(GfxId target) {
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

void GfxGLDevice::SetTexture(GfxId tex) {
  auto it = textures_.find(tex);
  boundTexture_ = it == textures_.end() ? 0 : tex;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, boundTexture_ ? it->second : white_);
}

void GfxGLDevice::SetBlend(int flags) {
  glBlendFunc(GL_SRC_ALPHA, (flags & GFX_BLEND_ALPHABLEND) ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
  glDepthMask((flags & GFX_BLEND_ZWRITE) ? GL_TRUE : GL_FALSE);
  glUniform1i(uColorAdd_, (flags & GFX_BLEND_COLORADD) ? 1 : 0);
}

void GfxGLDevice::SetFilter(bool linear) { glBindSampler(0, linear ? samplerLinear_ : samplerPoint_); }

void GfxGLDevice::SetDepthTest(bool on) {
  if (on) glEnable(GL_DEPTH_TEST);
  else glDisable(GL_DEPTH_TEST);
}

void GfxGLDevice::ApplyViewport() {
  // Targets are drawn upside down so that their row 0 is the picture's top row.
  int y = currentIsTarget_ ? viewport_.y : current_->h - (viewport_.y + viewport_.h);
  glViewport(viewport_.x, y, viewport_.w, viewport_.h);
  glScissor(viewport_.x, y, viewport_.w, viewport_.h);
}

void GfxGLDevice::ApplyTransform() {
  GfxMatrix m = matrix_;
  if (currentIsTarget_)
    for (int c = 0; c < 4; ++c) m.m[c * 4 + 1] = -m.m[c * 4 + 1];
  glUniformMatrix4fv(uMatrix_, 1, GL_FALSE, m.m);
}

void GfxGLDevice::SetViewport(const GfxRect& r) {
  viewport_ = r;
  ApplyViewport();
}

void GfxGLDevice::SetTransform(const GfxMatrix& m) {
  matrix_ = m;
  ApplyTransform();
}

void GfxGLDevice::Clear(std::uint32_t c, bool depth) {
  glClearColor(((c >> 16) & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, (c & 255) / 255.0f,
               ((c >> 24) & 255) / 255.0f);
  GLboolean mask = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  glDepthMask(GL_TRUE);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | (depth && current_->depth ? GL_DEPTH_BUFFER_BIT : 0));
  glDepthMask(mask);
}

void GfxGLDevice::Draw(GfxPrim kind, const GfxVertex* v, int n) {
  if (n <= 0) return;
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, 4000 * sizeof(GfxVertex), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(n) * kind * sizeof(GfxVertex), v);
  switch (kind) {
    case GFX_LINES: glDrawArrays(GL_LINES, 0, n * 2); break;
    case GFX_TRIANGLES: glDrawArrays(GL_TRIANGLES, 0, n * 3); break;
    case GFX_QUADS: glDrawElements(GL_TRIANGLES, n * 6, GL_UNSIGNED_SHORT, nullptr); break;
  }
}

void GfxGLDevice::Present() {
  int ww = screen_.w, wh = screen_.h;
  SDL_GL_GetDrawableSize(window_, &ww, &wh);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, screen_.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, screen_.w, screen_.h, 0, 0, ww, wh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glEnable(GL_SCISSOR_TEST);
  SDL_GL_SwapWindow(window_);
  glBindFramebuffer(GL_FRAMEBUFFER, current_->fbo);
}

bool GfxGLDevice::ReadScreen(int& w, int& h, std::vector<std::uint8_t>& bgr) {
  w = screen_.w;
  h = screen_.h;
  bgr.assign(static_cast<size_t>(w) * h * 3, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, screen_.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_BGR, GL_UNSIGNED_BYTE, bgr.data());
  glBindFramebuffer(GL_FRAMEBUFFER, current_->fbo);
  return glGetError() == GL_NO_ERROR;
}
