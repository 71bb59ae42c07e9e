/*
 * Connects the engine's graphics calls to a renderer, a texture store and a device. Initiate
 * builds the device and then the renderer on top of it; until then, and after Shutdown, drawing
 * calls do nothing and calls with a result return null, zero or false. Texture calls go straight
 * to textures_ and do not ask for a renderer. Changes of size, window mode or frame rate all end
 * in Restore, which sets the renderer up again.
 */
#include "CEngineGraphics.h"

#include "GfxBitmapFile.h"
#include "GfxGLDevice.h"
#include "GfxImageDecoder.h"
#include "GfxRecordingDevice.h"
#include "text.h"

#include <SDL2/SDL.h>

#include <string>

// Vertices pass between the two types by pointer cast, in AsGfx and OpenBatch, so size and field
// offsets have to agree. A change to either struct that shifts these fields stops the build here.
static_assert(sizeof(hgeVertexData) == sizeof(GfxVertex));
static_assert(offsetof(hgeVertexData, col) == offsetof(GfxVertex, col));
static_assert(offsetof(hgeVertexData, tx) == offsetof(GfxVertex, tx));

namespace {
const GfxVertex* AsGfx(const hgeVertexData* v) { return reinterpret_cast<const GfxVertex*>(v); }
std::string EngineToPath(const char* text) { return win32::Utf16ToUtf8(win32::GbkToUtf16(text)); }
}  // namespace

CEngineGraphics::CEngineGraphics(IEngineGraphicsSink& engine) : engine_(engine) {}
CEngineGraphics::~CEngineGraphics() { Shutdown(); }

bool CEngineGraphics::Initiate() {
  if (initiated_) return true;
  int w = engine_.ActualWidth(), h = engine_.ActualHeight();
  if (SDL_Window* window = engine_.Window()) {
    const char* why = "";
    // A frame rate setting of -1 asks for vsync, as it does in FrameRateChanged.
    auto gl = GfxGLDevice::Create(window, w, h, engine_.State_GetValue(HGE_FPS) == -1, &why);
    if (!gl) {
      engine_.PostError("创建D3D设备失败");
      engine_.WriteLog("%s", why);
      return false;
    }
    // gl_ is a second, non-owning pointer to the object device_ owns, taken before the move
    // empties gl. It stays null with the recording device, which is used when there is no window,
    // so calls meant only for GL test it first.
    gl_ = gl.get();
    device_ = std::move(gl);
  } else {
    device_ = std::make_unique<GfxRecordingDevice>(w, h);
  }
  engine_.SetColorDepth(32);
  engine_.WriteLog("模式: %d x %d x %s\n", w, h, "X8R8G8B8");
  renderer_ = std::make_unique<GfxRenderer>(*device_, textures_,
                                            [this](const char* t) { engine_.PostError("%s", t); });
  renderer_->Setup(engine_.LogicalWidth(), engine_.LogicalHeight(), engine_.State_GetFlag(HGE_ZBUFFER),
                   engine_.State_GetFlag(HGE_TEXTUREFILTER));
  renderer_->Clear(0);
  initiated_ = true;
  return true;
}

void CEngineGraphics::Shutdown() {
  // The order matters: the renderer closes first, the textures are then released while the device
  // they are handed still exists, and the device goes last. gl_ is cleared along with it because
  // it points at the same object.
  if (renderer_) renderer_->Close();
  // Every texture still held goes, those from Texture_Make included.
  textures_.ReleaseAll(device_.get());
  renderer_.reset();
  gl_ = nullptr;
  device_.reset();
  initiated_ = false;
}

bool CEngineGraphics::Restore(int width, int height) {
  if (!initiated_) return false;
  // An open scene is finished before the screen under it is resized.
  if (renderer_->InScene()) renderer_->FinishScene();
  // A failed resize returns before Setup, and the restore callback is not run.
  if (gl_ && !gl_->ResizeScreen(width, height)) return false;
  renderer_->Setup(engine_.LogicalWidth(), engine_.LogicalHeight(), engine_.State_GetFlag(HGE_ZBUFFER),
                   engine_.State_GetFlag(HGE_TEXTUREFILTER));
  // The callback runs after Setup, so it finds the renderer ready, and its answer becomes the
  // result.
  if (hgeCallback restored = engine_.State_GetCallback(HGE_GFXRESTOREFUNC)) return restored();
  return true;
}

void CEngineGraphics::SetTextureFilter(bool on) {
  if (renderer_) renderer_->SetFilter(on);
}

bool CEngineGraphics::SwitchWindowed(bool windowed) {
  if (!initiated_) return false;
  if (gl_ && engine_.Window()) {
    // SDL returns 0 on success, and flag 0 means windowed. When the switch fails, the function
    // leaves before Restore, so the renderer keeps its present setup.
    if (SDL_SetWindowFullscreen(engine_.Window(), windowed ? 0 : SDL_WINDOW_FULLSCREEN) != 0) {
      engine_.PostError("不能找到适配的全屏模式");
      return false;
    }
  }
  engine_.SetColorDepth(32);
  Restore(engine_.ActualWidth(), engine_.ActualHeight());
  return true;
}

void CEngineGraphics::FrameRateChanged(int, int newFps) {
  if (gl_) gl_->SetVsync(newFps == -1);
  Restore(engine_.ActualWidth(), engine_.ActualHeight());
}

void CEngineGraphics::Resize(int width, int height) { Restore(width, height); }

void CEngineGraphics::SaveScreenshot(const char* filename) {
  if (!renderer_) return;
  std::string path;
  if (filename) {
    path = EngineToPath(filename);
  } else {
    // Numbered by the files already there, counted through the files part.
    std::string mask = std::string(engine_.ProgramFolder()) + "shot???.bmp";
    int count = 0;
    // The call with a mask starts the search and calls with null continue it until it runs out.
    // Three matching files give a count of 3, which ShotName turns into the new name.
    for (char* f = engine_.File_FindFiles(mask.c_str()); f; f = engine_.File_FindFiles(nullptr)) ++count;
    std::string name = GfxBitmapFile::ShotName(count);
    const char* full = engine_.File_FullPath(name.c_str());
    // Falls back to the program folder when no full path comes back. The temporary string lives
    // until the end of this statement, so its c_str() is still valid while EngineToPath reads it.
    path = EngineToPath(full && *full ? full : (std::string(engine_.ProgramFolder()) + name).c_str());
  }
  renderer_->SaveScreenshot(path);
}

bool CEngineGraphics::InScene() const { return renderer_ && renderer_->InScene(); }

bool CEngineGraphics::BeginScene(HTARGET target) { return renderer_ && renderer_->BeginScene(target); }
void CEngineGraphics::FinishScene() {
  if (renderer_) renderer_->FinishScene();
}
void CEngineGraphics::Clear(DWORD color) {
  if (renderer_) renderer_->Clear(color);
}
void CEngineGraphics::DrawLine(float x1, float y1, float x2, float y2, DWORD color, float z) {
  if (renderer_) renderer_->DrawLine(x1, y1, x2, y2, color, z);
}
void CEngineGraphics::DrawTriangle(const hgeTriangleData* t) {
  if (renderer_ && t) renderer_->DrawTriangle(AsGfx(t->v), t->tex, t->blend);
}
void CEngineGraphics::DrawQuad(const hgeQuadData* q) {
  if (renderer_ && q) renderer_->DrawQuad(AsGfx(q->v), q->tex, q->blend);
}
hgeVertexData* CEngineGraphics::OpenBatch(int prim_type, HTEXTURE tex, int blend, int* max_prim) {
  if (!renderer_) return nullptr;
  // The caller fills the renderer's own batch memory through this pointer and then gives the
  // number of primitives to CloseBatch.
  return reinterpret_cast<hgeVertexData*>(renderer_->OpenBatch(prim_type, tex, blend, max_prim));
}
void CEngineGraphics::CloseBatch(int nprim) {
  if (renderer_) renderer_->CloseBatch(nprim);
}
void CEngineGraphics::SetClipRect(int x, int y, int w, int h) {
  if (renderer_) renderer_->SetClipRect(x, y, w, h);
}
void CEngineGraphics::SetViewTransform(float x, float y, float dx, float dy, float rot, float hs, float vs) {
  if (renderer_) renderer_->SetViewTransform(x, y, dx, dy, rot, hs, vs);
}

HTARGET CEngineGraphics::TargetMake(int width, int height, bool zbuffer) {
  return renderer_ ? renderer_->TargetMake(width, height, zbuffer) : 0;
}
void CEngineGraphics::TargetRelease(HTARGET target) {
  if (renderer_) renderer_->TargetRelease(target);
}
HTEXTURE CEngineGraphics::TargetTexture(HTARGET target) { return renderer_ ? renderer_->TargetTexture(target) : 0; }

HTEXTURE CEngineGraphics::TextureMake(int width, int height) {
  HTEXTURE t = textures_.Make(width, height);
  if (!t) engine_.PostError("创建纹理失败");
  return t;
}

HTEXTURE CEngineGraphics::TextureLoadImage(const char* filename, DWORD size, bool mipmap) {
  if (!filename) return 0;
  const void* data = filename;
  void* owned = nullptr;
  DWORD length = size;
  // size selects the meaning of filename. Zero makes it a name to read through the engine; any
  // other value makes it a pointer to that many bytes of image data already in memory.
  if (size == 0) {
    owned = engine_.File_Read(filename, &length);
    // A file that cannot be read returns 0 without the error posted below for a failed decode or a
    // failed Add.
    if (!owned) return 0;
    data = owned;
  }
  GfxImage image;
  bool ok = GfxImageDecoder::Decode(data, length, image);
  // Only a buffer obtained from File_Read is released, whether or not decoding succeeded. Image
  // bytes passed in by the caller remain the caller's.
  if (owned) engine_.File_Release(owned);
  HTEXTURE t = ok ? textures_.Add(std::move(image)) : 0;
  if (!t) engine_.PostError("创建纹理失败");
  else if (mipmap) textures_.SetMipmaps(t, true);
  return t;
}

void CEngineGraphics::TextureRelease(HTEXTURE tex) { textures_.Release(tex); }
int CEngineGraphics::TextureWidth(HTEXTURE tex, bool original) { return textures_.Width(tex, original); }
int CEngineGraphics::TextureHeight(HTEXTURE tex, bool original) { return textures_.Height(tex, original); }
DWORD* CEngineGraphics::TextureLockPixels(HTEXTURE tex, bool readOnly, int left, int top, int width, int height) {
  return textures_.Lock(tex, readOnly, left, top, width, height);
}
void CEngineGraphics::TextureUnlockPixels(HTEXTURE tex) { textures_.Unlock(tex); }
