// The engine's graphics part: device, batching, projection, textures, targets and
// screenshots. Owned by HGE_Impl, which forwards the Gfx_/Target_/Texture_ slots and
// System_SaveScreenshot here. Engine thread only, except the Texture_ calls other than
// drawing, which a loading thread may make: textures live in a locked store and reach
// the device when the engine thread first draws with them.
#pragma once

#include "GfxRenderer.h"
#include "GfxTextureStore.h"
#include "HGE.h"

#include <memory>

class GfxGLDevice;
struct SDL_Window;

// What the graphics part asks of the engine that owns it: failures and log lines, the
// window and its sizes, the states it draws by, and the files part's reads and search.
// Engine thread (the file reads: also the loading thread's Texture_LoadImage).
class IEngineGraphicsSink {
 public:
  // Writes the text as one log line and makes it the last-error text.
  virtual void PostError(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
  // One log line (dropped when no log file is set).
  virtual void WriteLog(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
  // The program's folder with a trailing '/', 8-bit.
  virtual const char* ProgramFolder() = 0;
  // The engine window, or null before System_Initiate / without a display (headless).
  virtual SDL_Window* Window() = 0;
  // Actual (scaled) window size; the logical size the game asked for.
  virtual int ActualWidth() = 0;
  virtual int ActualHeight() = 0;
  virtual int LogicalWidth() = 0;
  virtual int LogicalHeight() = 0;
  // Called after a mode switch chose a back-buffer format (16 or 32).
  virtual void SetColorDepth(int bits) = 0;
  // The engine's states and files, as the HGE slots of the same names give them.
  virtual bool State_GetFlag(hgeFlagState state) = 0;
  virtual int State_GetValue(hgeValueState state) = 0;
  virtual hgeCallback State_GetCallback(hgeCallbackState state) = 0;
  virtual void* File_Read(const char* filename, DWORD* size) = 0;
  virtual void File_Release(void* data) = 0;
  virtual char* File_FullPath(const char* filename) = 0;
  virtual char* File_FindFiles(const char* mask) = 0;

 protected:
  ~IEngineGraphicsSink() = default;
};

class CEngineGraphics {
 public:
  explicit CEngineGraphics(IEngineGraphicsSink& engine);
  ~CEngineGraphics();
  CEngineGraphics(const CEngineGraphics&) = delete;
  CEngineGraphics& operator=(const CEngineGraphics&) = delete;

  // Start-up and shut-down, called by System_Initiate / System_Close. Initiate posts its
  // own error and returns false on failure. Without a window (engine.Window() null) the
  // part works on a device that draws nothing.
  bool Initiate();
  void Shutdown();
  bool Exists() const { return initiated_; }
  bool InScene() const;

  // State changes made after the device exists.
  void SetTextureFilter(bool on);           // state 3: flush, then switch
  bool SwitchWindowed(bool windowed);       // state 1 / Alt+Enter; false = refused
  void FrameRateChanged(int oldFps, int newFps);  // state 24, sign change only
  void Resize(int width, int height);       // size message with a parent window

  void SaveScreenshot(const char* filename);
  bool BeginScene(HTARGET target);
  void FinishScene();
  void Clear(DWORD color);
  void DrawLine(float x1, float y1, float x2, float y2, DWORD color, float z);
  void DrawTriangle(const hgeTriangleData* triple);
  void DrawQuad(const hgeQuadData* quad);
  hgeVertexData* OpenBatch(int prim_type, HTEXTURE tex, int blend, int* max_prim);
  void CloseBatch(int nprim);
  void SetClipRect(int x, int y, int w, int h);
  void SetViewTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale);
  HTARGET TargetMake(int width, int height, bool zbuffer);
  void TargetRelease(HTARGET target);
  HTEXTURE TargetTexture(HTARGET target);
  HTEXTURE TextureMake(int width, int height);
  HTEXTURE TextureLoadImage(const char* filename, DWORD size, bool mipmap);
  void TextureRelease(HTEXTURE tex);
  int TextureWidth(HTEXTURE tex, bool original);
  int TextureHeight(HTEXTURE tex, bool original);
  DWORD* TextureLockPixels(HTEXTURE tex, bool readOnly, int left, int top, int width, int height);
  void TextureUnlockPixels(HTEXTURE tex);

  // The device in use (a recording one without a window); for tests.
  IGfxDevice* Device() { return device_.get(); }

 private:
  bool Restore(int width, int height);

  IEngineGraphicsSink& engine_;
  bool initiated_ = false;
  GfxTextureStore textures_;
  std::unique_ptr<IGfxDevice> device_;
  GfxGLDevice* gl_ = nullptr;  // device_ when it is the GL one
  std::unique_ptr<GfxRenderer> renderer_;
};
