/*
 * Sets and reads the engine's states. A setter stores the value and, where the window, device or
 * sound already runs, applies it at once; states fixed at creation are silently ignored from then
 * on. The getters return the stored members, so a refused change shows as the old value.
 */
#include "HGE_Impl.h"

#include <cstdint>
#include <cstdio>

#include "GfxImageDecoder.h"
#include "HGE_ImplText.h"

using namespace hgeimpl;

// ---- states ----

void HGE_Impl::State_SetFlag(hgeFlagState state, bool value) {
  switch (state) {
    case HGE_WINDOWED:
      // No switch under a parent window or in the middle of a scene; the call is dropped, not
      // postponed.
      if (hwndParent_ || windowed_ == value || graphics_->InScene()) break;
      // A live device has to be switched over; before that the flag is just kept.
      if (graphics_->Exists()) ApplyWindowed(value);
      else windowed_ = value;
      break;
    case HGE_ZBUFFER:
      if (!graphics_->Exists()) zBuffer_ = value;
      break;
    case HGE_TEXTUREFILTER:
      textureFilter_ = value;
      if (graphics_->Exists()) graphics_->SetTextureFilter(value);
      break;
    case HGE_USESOUND:
      if (useSound_ == value) break;
      useSound_ = value;
      // Without a window only the wish is stored, and sound is neither started nor stopped.
      if (hwnd_) {
        if (value) sound_->Start();
        else sound_->Stop();
      }
      break;
    case HGE_DONTSUSPEND: dontSuspend_ = value; break;
    case HGE_HIDEMOUSE:
      hideMouse_ = value;
      // Applied at once, without waiting for the mouse to enter or leave the window.
      if (hwnd_) ShowCursorFor(mouseOver_);
      break;
    case HGE_DESCRAMBLE: descramble_ = value; break;
    case HGE_TRANSLATEKEYS: translateKeys_ = value; break;
  }
}

// A callback can be replaced at any time, but System_Start refuses to run without a frame
// function; without an exit function, closing is always allowed.
void HGE_Impl::State_SetCallback(hgeCallbackState state, hgeCallback value) {
  switch (state) {
    case HGE_FRAMEFUNC: procFrame_ = value; break;
    case HGE_RENDERFUNC: procRender_ = value; break;
    case HGE_FOCUSLOSTFUNC: procFocusLost_ = value; break;
    case HGE_FOCUSGAINFUNC: procFocusGain_ = value; break;
    case HGE_GFXRESTOREFUNC: procGfxRestore_ = value; break;
    case HGE_EXITFUNC: procExit_ = value; break;
  }
}

void HGE_Impl::State_SetWindow(hgeWindowState state, HWND value) {
  // The parent is fixed once the window exists, and HGE_HWND can't be set at all.
  if (state == HGE_HWNDPARENT && !hwnd_) hwndParent_ = value;
}

void HGE_Impl::State_SetValue(hgeValueState state, int value) {
  switch (state) {
    case HGE_SCREENWIDTH:
      // Both sizes start equal. A later resize of the window changes only the screen size, and
      // FeedInputScript scales from one to the other.
      if (!graphics_->Exists()) screenWidth_ = logicalWidth_ = value;
      break;
    case HGE_SCREENHEIGHT:
      if (!graphics_->Exists()) screenHeight_ = logicalHeight_ = value;
      break;
    case HGE_SCREENBPP:
      if (!graphics_->Exists()) screenBpp_ = value;
      break;
    case HGE_SAMPLERATE:
      if (!sound_->Loaded()) sampleRate_ = value;
      break;
    case HGE_FXVOLUME:
      fxVolume_ = value;
      if (sound_->Loaded()) sound_->VolumesChanged();
      break;
    case HGE_MUSVOLUME:
      musVolume_ = value;
      if (sound_->Loaded()) sound_->VolumesChanged();
      break;
    case HGE_STREAMVOLUME:
      streamVolume_ = value;
      if (sound_->Loaded()) sound_->VolumesChanged();
      break;
    case HGE_FPS: {
      if (graphics_->InScene()) break;
      int old = hgeFps_;
      hgeFps_ = value;
      // Whole milliseconds, cut down: 60 gives 16. Zero and negative rates give 0, which takes the
      // frame limit out of System_Start.
      fixedDelta_ = value > 0 ? static_cast<int>(1000.0f / static_cast<float>(value)) : 0;
      // The device is told only when the rate crosses between negative and not negative: 60 to -1
      // tells it, 60 to 30 doesn't.
      if (graphics_->Exists() && ((old < 0) != (value < 0))) graphics_->FrameRateChanged(old, value);
      break;
    }
    case HGE_WINDOWPERCENT:
      // Values outside 25 to 400 leave the old percentage in place.
      if (!hwnd_ && value >= 25 && value <= 400) windowPercent_ = value;
      break;
    case HGE_POWERSTATUS: break;
  }
}

void HGE_Impl::State_SetText(hgeTextState state, const char* value) {
  switch (state) {
    case HGE_ICON:
      // A resource number arrives as a small pointer value and is no text.
      iconId_ = value;
      // A real name is copied, so the caller's text needn't live on; a resource number is kept
      // only as the pointer value in iconId_.
      if (value && reinterpret_cast<std::uintptr_t>(value) >= 65536) iconName_ = value;
      else iconName_.clear();
      ApplyIcon();
      break;
    case HGE_TITLE:
      CopyCut(winTitle_, sizeof(winTitle_), value);
      if (hwnd_) platform_->SetTitle(winTitle_);
      break;
    case HGE_INIFILE:
      if (value) CopyCut(iniFile_, sizeof(iniFile_), File_FullPath(value));
      else iniFile_[0] = 0;
      break;
    case HGE_LOGFILE:
      if (value) {
        CopyCut(logFile_, sizeof(logFile_), File_FullPath(value));
        // Opening for writing empties the log and tests the path as well; if it fails, logging is
        // switched off.
        FILE* f = std::fopen(GbkToUtf8(logFile_).c_str(), "w");
        if (f) std::fclose(f);
        else logFile_[0] = 0;
      } else {
        logFile_[0] = 0;
      }
      break;
  }
}

// The icon is a picture file read through the engine's files; a resource number has no
// picture here and leaves the default icon.
void HGE_Impl::ApplyIcon() {
  if (!hwnd_) return;
  if (iconName_.empty()) {
    platform_->SetIcon(0, 0, nullptr);
    return;
  }
  DWORD size = 0;
  void* data = files_->Read(iconName_.c_str(), &size);
  if (!data) return;
  GfxImage image;
  const bool ok = GfxImageDecoder::Decode(data, size, image);
  // The file's bytes are needed only for decoding and are released before the result is judged, so
  // the failure path leaks nothing.
  files_->Release(data);
  // SetIcon gets a bare pointer and reads width times height pixels, so a picture with another
  // pixel count is refused.
  if (!ok || image.argb.size() != static_cast<size_t>(image.width) * image.height) {
    PostError("图标加载失败: %s", iconName_.c_str());
    return;
  }
  platform_->SetIcon(image.width, image.height, image.argb.data());
}

bool HGE_Impl::State_GetFlag(hgeFlagState state) {
  switch (state) {
    case HGE_WINDOWED: return windowed_;
    case HGE_ZBUFFER: return zBuffer_;
    case HGE_TEXTUREFILTER: return textureFilter_;
    case HGE_USESOUND: return useSound_;
    case HGE_DONTSUSPEND: return dontSuspend_;
    case HGE_HIDEMOUSE: return hideMouse_;
    case HGE_DESCRAMBLE: return descramble_;
    case HGE_TRANSLATEKEYS: return translateKeys_;
  }
  return false;
}

hgeCallback HGE_Impl::State_GetCallback(hgeCallbackState state) {
  switch (state) {
    case HGE_FRAMEFUNC: return procFrame_;
    case HGE_RENDERFUNC: return procRender_;
    case HGE_FOCUSLOSTFUNC: return procFocusLost_;
    case HGE_FOCUSGAINFUNC: return procFocusGain_;
    case HGE_GFXRESTOREFUNC: return procGfxRestore_;
    case HGE_EXITFUNC: return procExit_;
  }
  return nullptr;
}

HWND HGE_Impl::State_GetWindow(hgeWindowState state) {
  switch (state) {
    case HGE_HWND: return hwnd_;
    case HGE_HWNDPARENT: return hwndParent_;
  }
  return nullptr;
}

int HGE_Impl::State_GetValue(hgeValueState state) {
  switch (state) {
    // This is the present window size, which may differ from the one the game set.
    case HGE_SCREENWIDTH: return screenWidth_;
    case HGE_SCREENHEIGHT: return screenHeight_;
    case HGE_SCREENBPP: return screenBpp_;
    case HGE_SAMPLERATE: return sampleRate_;
    case HGE_FXVOLUME: return fxVolume_;
    case HGE_MUSVOLUME: return musVolume_;
    case HGE_STREAMVOLUME: return streamVolume_;
    case HGE_FPS: return hgeFps_;
    case HGE_POWERSTATUS: return powerStatus_;
    case HGE_WINDOWPERCENT: return windowPercent_;
  }
  return 0;
}

// The texts are the engine's own buffers, not copies; setting the same state again changes or
// invalidates them.
const char* HGE_Impl::State_GetText(hgeTextState state) {
  switch (state) {
    // Without a name this can be a resource number in pointer form, so it must not be read as text
    // blindly.
    case HGE_ICON: return iconName_.empty() ? iconId_ : iconName_.c_str();
    case HGE_TITLE: return winTitle_;
    case HGE_INIFILE: return iniFile_[0] ? iniFile_ : nullptr;
    case HGE_LOGFILE: return logFile_[0] ? logFile_ : nullptr;
  }
  return nullptr;
}
