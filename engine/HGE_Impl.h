// The engine object behind HGE: states, start-up and shut-down, the frame loop, the
// window procedure and input, log, settings file, clock and random numbers; graphics,
// sound and files are parts it owns and forwards to; each part reaches back only through
// the sink its own header declares. One per process (hgeCreate).
// Engine thread only, except the reference count (any thread).
#pragma once

#include <atomic>
#include <cstdarg>
#include <memory>
#include <string>

#include "CEngineFiles.h"
#include "CEngineGraphics.h"
#include "CEngineSound.h"
#include "EngineMessages.h"
#include "EnginePlatform.h"
#include "HGE.h"
#include "InputScript.h"

// The sinks are private bases: the constructor can pass the engine to its parts as a sink, but
// outside code cannot convert it to one. Where a sink declares a function with the same signature
// as an HGE slot, the single override here serves both. The parts are built with the engine and
// live until its destructor, so the forwarding functions use them without a null check, even
// before System_Initiate.
class HGE_Impl final : public HGE,
                       private IEngineGraphicsSink,
                       private IEngineSoundSink,
                       private IEngineFilesSink {
 public:
  // The process's engine; null when none was created.
  static HGE_Impl* Instance();
  // Replaces how the engine reaches the machine (tests: a fake without a display).
  // Only before System_Initiate.
  void SetPlatform(std::unique_ptr<EnginePlatform> platform);
  // Plays `script` into the input from the next frame on, as its frame 0 (tests; the
  // engine reads HALVIK_INPUT_SCRIPT itself when it starts).
  void PlayInputScript(InputScript script);
  // The window procedure; the platform's messages arrive here.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  // HGE
  void System_Release() override;
  // Returns true at once when the window already exists. On failure it leaves no window behind, so
  // it can be called again.
  bool System_Initiate() override;
  // Leaves the object and its parts alive, so files stay usable and the engine can be initiated
  // again; only the last System_Release frees them.
  void System_Close() override;
  bool System_Start() override;
  // Points into the engine's own buffer, so the text changes with the next error and dies with the
  // engine. It is an empty string, not null, until an error is stored.
  const char* System_LastError() override { return error_; }
  void System_WriteLog(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  bool System_OpenUrl(const char* url) override;
  // Default arguments belong to the static type of the pointer: a call through HGE may leave out
  // the filename, a call through HGE_Impl may not. The same goes for the other overrides whose
  // defaults stand only in the interface.
  void System_SaveScreenshot(const char* filename) override { graphics_->SaveScreenshot(filename); }

  void State_SetFlag(hgeFlagState state, bool value) override;
  void State_SetCallback(hgeCallbackState state, hgeCallback value) override;
  void State_SetWindow(hgeWindowState state, HWND value) override;
  void State_SetValue(hgeValueState state, int value) override;
  void State_SetText(hgeTextState state, const char* value) override;
  bool State_GetFlag(hgeFlagState state) override;
  hgeCallback State_GetCallback(hgeCallbackState state) override;
  HWND State_GetWindow(hgeWindowState state) override;
  int State_GetValue(hgeValueState state) override;
  const char* State_GetText(hgeTextState state) override;

  void* File_Read(const char* filename, DWORD* size) override { return files_->Read(filename, size); }
  // Goes to the same part that served File_Read, which keeps allocation and release together.
  void File_Release(void* data) override { files_->Release(data); }
  bool Pack_Attach(const char* filename, const char* password) override { return files_->PackAttach(filename, password); }
  void Pack_Detach(const char* filename) override { files_->PackDetach(filename); }
  void Pack_DetachAll() override { files_->PackDetachAll(); }
  char* File_FullPath(const char* filename) override { return files_->FullPath(filename); }
  char* File_FindFiles(const char* mask) override { return files_->FindFiles(mask); }
  char* File_FindFolders(const char* mask) override { return files_->FindFolders(mask); }

  void Config_WriteInt(const char* section, const char* name, int value) override;
  int Config_ReadInt(const char* section, const char* name, int def_val) override;
  void Config_WriteFloat(const char* section, const char* name, float value) override;
  float Config_ReadFloat(const char* section, const char* name, float def_val) override;
  void Config_WriteText(const char* section, const char* name, const char* value) override;
  char* Config_ReadText(const char* section, const char* name, const char* def_val) override;

  void Rand_SetSeed(int seed) override;
  // Both ends are included: 1 to 6 has a span of 6 and can return 6. min must not be above max, or
  // the span wraps around and the result can fall outside the two.
  int Rand_IntRange(int min, int max) override;
  // Uses the top 16 bits of the seed, so a call yields one of 65536 evenly spaced values; 0 gives
  // min and 65535 gives max, up to rounding.
  float Rand_FloatRange(float min, float max) override;

  // The clock functions return stored figures and do not read the system clock. System_Initiate
  // sets all three to zero.
  float Clock_TotalTime() override { return time_; }
  float Clock_FrameDelta() override { return deltaTime_; }
  int Clock_FramesPerSecond() override { return fps_; }

  // With sound switched off, sound_ still exists but System_Initiate never starts it, so these
  // calls then reach a part that is not running.
  HEFFECT Sound_LoadEffect(const char* filename, DWORD size) override { return sound_->LoadEffect(filename, size); }
  void Sound_FreeEffect(HEFFECT eff) override { sound_->FreeEffect(eff); }
  HCHANNEL Sound_PlayEffect(HEFFECT eff) override { return sound_->PlayEffect(eff); }
  HCHANNEL Sound_PlayEffectTuned(HEFFECT eff, int volume, int pan, float pitch, bool loop) override {
    return sound_->PlayEffectTuned(eff, volume, pan, pitch, loop);
  }
  HMUSIC Music_LoadModule(const char* filename, DWORD size) override { return sound_->LoadModule(filename, size); }
  void Music_FreeModule(HMUSIC mus) override { sound_->FreeModule(mus); }
  HCHANNEL Music_PlayModule(HMUSIC mus, bool loop, int volume, int order, int row) override {
    return sound_->PlayModule(mus, loop, volume, order, row);
  }
  void Music_SetAmplify(HMUSIC music, int ampl) override { sound_->SetAmplify(music, ampl); }
  int Music_GetAmplify(HMUSIC music) override { return sound_->GetAmplify(music); }
  int Music_GetOrderCount(HMUSIC music) override { return sound_->GetOrderCount(music); }
  void Music_SetOrderRow(HMUSIC music, int order, int row) override { sound_->SetOrderRow(music, order, row); }
  bool Music_GetOrderRow(HMUSIC music, int* order, int* row) override { return sound_->GetOrderRow(music, order, row); }
  void Music_SetInstrumentVolume(HMUSIC music, int instrument, int volume) override {
    sound_->SetInstrumentVolume(music, instrument, volume);
  }
  int Music_GetInstrumentVolume(HMUSIC music, int instrument) override {
    return sound_->GetInstrumentVolume(music, instrument);
  }
  void Music_SetTrackVolume(HMUSIC music, int track, int volume) override { sound_->SetTrackVolume(music, track, volume); }
  int Music_GetTrackVolume(HMUSIC music, int track) override { return sound_->GetTrackVolume(music, track); }
  HSTREAM Stream_Open(const char* filename, DWORD size) override { return sound_->StreamOpen(filename, size); }
  void Stream_Close(HSTREAM stream) override { sound_->StreamClose(stream); }
  HCHANNEL Stream_Start(HSTREAM stream, bool loop, int volume) override { return sound_->StreamStart(stream, loop, volume); }
  void Voice_SetPan(HCHANNEL chn, int pan) override { sound_->SetPan(chn, pan); }
  void Voice_SetVolume(HCHANNEL chn, int volume) override { sound_->SetVolume(chn, volume); }
  void Voice_SetPitch(HCHANNEL chn, float pitch) override { sound_->SetPitch(chn, pitch); }
  void Voice_Pause(HCHANNEL chn) override { sound_->Pause(chn); }
  void Voice_Resume(HCHANNEL chn) override { sound_->Resume(chn); }
  // Calls StopVoice and not Stop, because Stop is what System_Close uses to shut down the whole
  // sound part.
  void Voice_Stop(HCHANNEL chn) override { sound_->StopVoice(chn); }
  void Voice_PauseAll() override { sound_->PauseAll(); }
  void Voice_ResumeAll() override { sound_->ResumeAll(); }
  void Voice_StopAll() override { sound_->StopAll(); }
  bool Voice_IsPlaying(HCHANNEL chn) override { return sound_->IsPlaying(chn); }
  float Voice_GetLength(HCHANNEL chn) override { return sound_->GetLength(chn); }
  float Voice_GetPosition(HCHANNEL chn) override { return sound_->GetPosition(chn); }
  void Voice_SetPosition(HCHANNEL chn, float fSeconds) override { sound_->SetPosition(chn, fSeconds); }
  // The interface's defaults of -101 for pan and -1 for pitch pass through unchanged; their
  // meaning is left to the sound part.
  void Voice_SlideTo(HCHANNEL channel, float time, int volume, int pan, float pitch) override {
    sound_->SlideTo(channel, time, volume, pan, pitch);
  }
  bool Voice_IsSliding(HCHANNEL channel) override { return sound_->IsSliding(channel); }

  void Input_MousePosition(float* x, float* y) override;
  void Input_MoveMouse(float x, float y) override;
  // Returns the stored wheel value and does not clear it, so repeated reads agree until the engine
  // changes it.
  int Input_WheelDelta() override { return wheel_; }
  bool Input_MouseInside() override { return mouseOver_; }
  bool Input_KeyPressed(int key) override;
  bool Input_KeyReleased(int key) override;
  bool Input_KeyHeld(int key) override;
  const char* Input_KeyLabel(int key) override;
  int Input_LastKey() override { return lastKey_; }
  int Input_LastChar() override { return lastChar_; }
  bool Input_NextEvent(hgeInputRecord* event) override;

  bool Gfx_BeginScene(HTARGET target) override { return graphics_->BeginScene(target); }
  void Gfx_FinishScene() override { graphics_->FinishScene(); }
  void Gfx_Clear(DWORD color) override { graphics_->Clear(color); }
  void Gfx_DrawLine(float x1, float y1, float x2, float y2, DWORD color, float z) override {
    graphics_->DrawLine(x1, y1, x2, y2, color, z);
  }
  void Gfx_DrawTriangle(const hgeTriangleData* triple) override { graphics_->DrawTriangle(triple); }
  void Gfx_DrawQuad(const hgeQuadData* quad) override { graphics_->DrawQuad(quad); }
  // Hands back the vertex array for the caller to fill and reports through max_prim how many
  // primitives fit. The count actually written goes to Gfx_CloseBatch.
  hgeVertexData* Gfx_OpenBatch(int prim_type, HTEXTURE tex, int blend, int* max_prim) override {
    return graphics_->OpenBatch(prim_type, tex, blend, max_prim);
  }
  void Gfx_CloseBatch(int nprim) override { graphics_->CloseBatch(nprim); }
  void Gfx_SetClipRect(int x, int y, int w, int h) override { graphics_->SetClipRect(x, y, w, h); }
  void Gfx_SetViewTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) override {
    graphics_->SetViewTransform(x, y, dx, dy, rot, hscale, vscale);
  }
  HTARGET Target_Make(int width, int height, bool zbuffer) override { return graphics_->TargetMake(width, height, zbuffer); }
  void Target_Release(HTARGET target) override { graphics_->TargetRelease(target); }
  HTEXTURE Target_Texture(HTARGET target) override { return graphics_->TargetTexture(target); }
  HTEXTURE Texture_Make(int width, int height) override { return graphics_->TextureMake(width, height); }
  HTEXTURE Texture_LoadImage(const char* filename, DWORD size, bool bMipmap) override {
    return graphics_->TextureLoadImage(filename, size, bMipmap);
  }
  void Texture_Release(HTEXTURE tex) override { graphics_->TextureRelease(tex); }
  int Texture_Width(HTEXTURE tex, bool bOriginal) override { return graphics_->TextureWidth(tex, bOriginal); }
  int Texture_Height(HTEXTURE tex, bool bOriginal) override { return graphics_->TextureHeight(tex, bOriginal); }
  DWORD* Texture_LockPixels(HTEXTURE tex, bool bReadOnly, int left, int top, int width, int height) override {
    return graphics_->TextureLockPixels(tex, bReadOnly, left, top, width, height);
  }
  void Texture_UnlockPixels(HTEXTURE tex) override { graphics_->TextureUnlockPixels(tex); }

  // The parts' sinks, beyond the HGE slots above that they share (State_Get*, File_*).
  void PostError(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  // A separate name from System_WriteLog because it implements the parts' sink; the engine's own
  // start-up and shut-down messages use it too.
  void WriteLog(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  // GBK text set once by the constructor. A non-empty folder gets a closing slash, so a file name
  // can be appended directly.
  const char* ProgramFolder() override { return appPath_; }
  // Checks platform_ because the destructor empties it; a null result means there is no window to
  // draw in.
  SDL_Window* Window() override { return platform_ ? platform_->Window() : nullptr; }
  // The actual size is what PlaceWindow worked out, the logical size is what it started from: a
  // game of 800x600 may be shown at 600x450.
  int ActualWidth() override { return screenWidth_; }
  int ActualHeight() override { return screenHeight_; }
  int LogicalWidth() override { return logicalWidth_; }
  int LogicalHeight() override { return logicalHeight_; }
  // Lets a part report a depth back to the engine, replacing the starting value of 32.
  void SetColorDepth(int bits) override { screenBpp_ = bits; }

  // The parts, for tests and for the engine's own support classes.
  CEngineGraphics& Graphics() { return *graphics_; }
  // The reference is borrowed: the engine keeps ownership, and it dangles after the last
  // System_Release.
  CEngineSound& Sound() { return *sound_; }
  CEngineFiles& Files() { return *files_; }

 private:
  // The constructor is private, so hgeCreate needs this friendship to build the engine; no other
  // free function can.
  friend HGE* hgeCreate(int);
  HGE_Impl();
  // Private as well, which rules out engines on the stack and deletes from outside; System_Release
  // ends the object with delete this.
  ~HGE_Impl();

  // Takes a va_list because a variadic function cannot pass its unnamed arguments on to another
  // variadic function.
  void WriteLogLine(const char* format, va_list args);
  void PostErrorText(const char* text);
  // Sets the screen size and both rectangles from the logical size, the percentage and the work
  // area. Must run before the window is created, which uses one of the rectangles, and again after
  // any of its inputs changes.
  void PlaceWindow();
  // Asks graphics first, then records the mode and moves the window to the matching rectangle.
  void ApplyWindowed(bool windowed);
  void ClearQueue();
  void ClearFrameInput();
  void BuildEvent(int type, int key, int scan, int flags, int x, int y);
  void RefreshMouseOver();
  void LoadInputScript();
  void StopInputScript();
  void FeedInputScript();
  void SaveScriptShot(const ScriptedInput& item);
  void ShowCursorFor(bool overClient);
  void ApplyIcon();
  void ReadPowerStatus();
  bool AskExit();
  LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);
  std::u16string IniPath() const;

  // Members are built in this order and destroyed in reverse, so platform_ and files_ are there
  // before graphics and sound and outlast them. Keep the order when adding a part.
  std::unique_ptr<EnginePlatform> platform_;
  std::unique_ptr<CEngineFiles> files_;
  std::unique_ptr<CEngineGraphics> graphics_;
  std::unique_ptr<CEngineSound> sound_;

  // Also serves as the sign that the engine is open: set once the window is created, cleared by
  // System_Close. While it is set, SetPlatform does nothing and System_Initiate returns early.
  HWND hwnd_ = nullptr;
  // A parent makes the game window a child at the parent's origin (0,0) and forces windowed mode
  // in PlaceWindow.
  HWND hwndParent_ = nullptr;
  bool active_ = false;
  char error_[256] = {};
  char appPath_[260] = {};
  char iniString_[256] = {};

  // Null until the game sets it, like the other callbacks here, so each needs a null check before
  // the call.
  hgeCallback procFrame_ = nullptr;
  hgeCallback procRender_ = nullptr;
  hgeCallback procFocusLost_ = nullptr;
  hgeCallback procFocusGain_ = nullptr;
  hgeCallback procGfxRestore_ = nullptr;
  hgeCallback procExit_ = nullptr;

  // Icon: a name (copied) or a resource number below 65536 (kept as given).
  const char* iconId_ = nullptr;
  std::string iconName_;
  // Fixed buffer of at most 255 bytes of text; it names the window and appears in the start-up
  // log.
  char winTitle_[256] = "HGE";
  int logicalWidth_ = 800, logicalHeight_ = 600;
  // Derived by PlaceWindow and never below 1, so later divisions by the size cannot hit zero.
  int screenWidth_ = 800, screenHeight_ = 600;
  int screenBpp_ = 32;
  // With useSound_ false, start-up skips sound and still succeeds; with it true, a failed sound
  // start fails System_Initiate as a whole.
  bool windowed_ = false, zBuffer_ = false, textureFilter_ = true, useSound_ = true;
  bool dontSuspend_ = false, hideMouse_ = true, translateKeys_ = false;
  std::atomic<bool> descramble_{false};  // read by loading threads' file reads
  char iniFile_[260] = {};
  char logFile_[260] = {};
  int sampleRate_ = 44100;
  int fxVolume_ = 100, musVolume_ = 100, streamVolume_ = 100;
  int hgeFps_ = 0;
  int fixedDelta_ = 0;
  // Applies only in windowed mode: 150 turns 800x600 into 1200x900 if the work area has room. Full
  // screen starts from a scale of 1.
  int windowPercent_ = 100;
  int powerStatus_ = HGEPWR_UNSUPPORTED;
  // Client areas without the frame. Both are kept so that ApplyWindowed can switch modes without
  // working them out again.
  RECT rectWindowed_{}, rectFullScreen_{};

  float time_ = 0.0f;
  float deltaTime_ = 0.0f;
  int fps_ = 0;
  // System_Initiate starts t0_ and t0fps_ from the same tick. Ticks are unsigned 32-bit
  // milliseconds that wrap after about 49.7 days, and unsigned subtraction still gives the right
  // gap across the wrap: 5 - 0xFFFFFFFB = 10.
  DWORD t0_ = 0, t0fps_ = 0, dt_ = 0;
  int cfps_ = 0;

  int lastKey_ = 0, lastChar_ = 0, wheel_ = 0;
  // Client coordinates, read from the real cursor at start-up so the first frame does not begin at
  // 0,0.
  float xpos_ = 0.0f, ypos_ = 0.0f;
  // cursorHidden_ records that the engine hid the cursor, so System_Close shows it again only in
  // that case.
  bool mouseOver_ = false, captured_ = false, cursorHidden_ = false;
  // -1 stands for no character, which keeps 0 free as a real value.
  int messageChar_ = -1;  // the character the platform gave the message being handled
  // One byte per key code from 0 to 255, zeroed at start-up so no key carries over from an earlier
  // run. Check a key's range before using it as an index.
  BYTE keyz_[256] = {};
  // Declared only, so the queue's layout stays out of this header; a pointer needs no more.
  struct InputEvent;
  // A raw owning pointer: nothing frees the entries by itself, which is why the destructor calls
  // ClearQueue.
  InputEvent* queue_ = nullptr;
  // Scripted input: what it holds down, whether it has moved the mouse.
  std::unique_ptr<InputScript> script_;
  long scriptFrame_ = 0;
  // Indexed by key code like keyz_, but kept apart so that keys held by the script can be told
  // from real ones.
  bool scriptHeld_[256] = {};
  bool scriptMouse_ = false;
};
