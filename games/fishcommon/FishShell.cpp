/*
 * Sizes the window, cuts frame times into fixed steps, runs the load on its own thread and carries
 * volumes between the ini file, the engine and the sliders. The load reports through atomics:
 * progress while it runs, then the state, stored last with release so that a reader who acquires 1
 * also sees what was loaded.
 */
#include "FishShell.h"

#include <cstdlib>

#include "profile.h"
#include "text.h"

WindowSize FishWindowSize(int workWidth, int workHeight, int border, int caption) {
  const int availableHeight = workHeight - 2 * border - caption;
  const int availableWidth = workWidth - 2 * border;
  // A 1920 by 1040 work area with border 8 and caption 30 leaves 1904 by 994; the width would
  // allow 1070, so the height is 994 and the width 1768.
  const int height = std::min(availableHeight, availableWidth * 900 / 1601);
  return {height * 1601 / 900, height};
}

bool StepAccumulator::Advance(float elapsed, const std::function<bool()>& step, int* ran) {
  float accumulated = elapsed + carried_;
  // Cleared before the steps run, so a step that asks to end also drops the time left over.
  carried_ = 0;
  int steps = 0;
  // After a 2 s frame 30 steps run and about 1 s waits for the next call.
  while (accumulated > kStep && steps < 30) {
    ++steps;
    accumulated -= kStep;
    if (step()) {
      if (ran) *ran = steps;
      return true;
    }
  }
  carried_ += accumulated;
  if (ran) *ran = steps;
  return false;
}

void LoadingThread::Start(std::function<bool(std::atomic<int>&)> load) {
  Start([load = std::move(load)](std::atomic<int>& progress, const std::atomic<bool>&) { return load(progress); });
}

void LoadingThread::Start(std::function<bool(std::atomic<int>&, const std::atomic<bool>&)> load) {
  // Assigning to a thread that is still joinable would terminate the process, and the flags below
  // may change only once the old load has ended.
  Join();
  state_ = 0;
  stop_ = false;
  thread_ = std::thread([this, load = std::move(load)] {
    // A stop counts as a failure even when the load itself returned true.
    bool ok = load(progress_, stop_) && !stop_.load(std::memory_order_acquire);
    if (ok) progress_ = 144;
    state_.store(ok ? 1 : -1, std::memory_order_release);
  });
}

void LoadingThread::Join() {
  if (thread_.joinable()) thread_.join();
}

VolumeSettings ReadVolumeSettings(const std::string& iniPath) {
  std::u16string file = win32::Utf8ToUtf16(iniPath);
  auto read = [&](const char16_t* key, const char16_t* fallback) {
    char16_t buffer[128] = {};
    GetPrivateProfileStringW(u"Volume", key, fallback, buffer, 128, file.c_str());
    // Text that is no number reads as 0, which turns a switch off.
    return std::atof(win32::Utf16ToUtf8(buffer).c_str());
  };
  VolumeSettings s;
  s.effect = static_cast<int>(read(u"EffectVolume", u"100"));
  s.stream = static_cast<int>(read(u"StreamVolume", u"100"));
  s.effectOn = static_cast<int>(read(u"EffectOn", u"1")) != 0;
  s.soundOn = static_cast<int>(read(u"SoundOn", u"1")) != 0;
  return s;
}

void ApplyVolumeSettings(HGE* hge, const VolumeSettings& s) {
  hge->State_SetValue(HGE_STREAMVOLUME, s.soundOn ? s.stream : 0);
  hge->State_SetValue(HGE_MUSVOLUME, s.soundOn ? s.stream : 0);
  hge->State_SetValue(HGE_FXVOLUME, s.effectOn ? s.effect : 0);
}

bool WriteVolumeSetting(const std::string& iniPath, const char16_t* key, int volume) {
  const std::u16string file = win32::Utf8ToUtf16(iniPath);
  const std::u16string text = win32::Utf8ToUtf16(std::to_string(volume));
  return WritePrivateProfileStringW(u"Volume", key, text.c_str(), file.c_str()) != 0;
}

int VolumeFromSlider(double value) {
  if (value < 0) value = 0;
  if (value > 1) value = 1;
  return static_cast<int>(value * 100.0);
}
