// The pieces of the fish games' programs that can be told apart from the engine: the
// window size rule, the fixed-step accumulator, the loading thread and the volumes.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "HGE.h"

struct WindowSize {
  int width;
  int height;
  bool operator==(const WindowSize&) const = default;
};

// The largest 1601:900 client area that fits the work area less the window frame.
WindowSize FishWindowSize(int workWidth, int workHeight, int border, int caption);

// Fixed steps of 1/30 s, at most 30 per frame; what is not simulated carries over.
class StepAccumulator {
 public:
  static constexpr float kStep = 1.0f / 30.0f;
  // Runs step() for each whole step past the accumulated time; returns true as soon as a
  // step asks to end.
  bool Advance(float elapsed, const std::function<bool()>& step, int* ran = nullptr);
  float Carried() const { return carried_; }
  void Discard() { carried_ = 0; }

 private:
  float carried_ = 0;
};

// The thread that loads the game once. Its state: 0 loading, 1 loaded, -1 failed.
// Threads: Start and Join from the main thread; the state and progress from any.
class LoadingThread {
 public:
  ~LoadingThread() { Join(); }
  void Start(std::function<bool(std::atomic<int>& progress)> load);
  // A load that looks at the stop flag between its steps and gives up once it is set.
  void Start(std::function<bool(std::atomic<int>& progress, const std::atomic<bool>& stop)> load);
  // Asks a load started with the stop flag to end after its current step.
  void RequestStop() { stop_.store(true, std::memory_order_release); }
  // Waits for the load to end (the game never leaves while it runs).
  void Join();
  int State() const { return state_.load(std::memory_order_acquire); }
  int Progress() const { return progress_.load(std::memory_order_relaxed); }

 private:
  std::thread thread_;
  std::atomic<int> state_{0};
  std::atomic<int> progress_{0};
  std::atomic<bool> stop_{false};
};

// Reads "[Volume]" of the game's Config.ini and sets the engine's volumes.
struct VolumeSettings {
  int effect = 100, stream = 100;
  bool effectOn = true, soundOn = true;
};
VolumeSettings ReadVolumeSettings(const std::string& iniPath);
void ApplyVolumeSettings(HGE* hge, const VolumeSettings& settings);
// Writes "StreamVolume" or "EffectVolume" as a decimal integer.
bool WriteVolumeSetting(const std::string& iniPath, const char16_t* key, int volume);
// A volume slider's value (0 to 1) as a volume; both sliders reach the full volume.
int VolumeFromSlider(double value);
