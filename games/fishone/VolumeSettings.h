// The game's sound settings in "ferrow/Config.ini" [Volume]: effect and music volumes
// (0 to 100) and whether effects and music are on at start-up. Main thread only.
#pragma once

#include <string>

class VolumeSettings {
 public:
  explicit VolumeSettings(std::u16string file = u"ferrow/Config.ini") : file_(std::move(file)) {}

  // "EffectVolume" and "StreamVolume", decimal, truncated; 100 when missing.
  int EffectVolume() const { return ReadVolume(u"EffectVolume"); }
  int StreamVolume() const { return ReadVolume(u"StreamVolume"); }
  bool EffectOn() const;
  bool SoundOn() const;
  // The engine volumes at start-up: 0 for what is switched off.
  int StartEffectVolume() const { return EffectOn() ? EffectVolume() : 0; }
  int StartStreamVolume() const { return SoundOn() ? StreamVolume() : 0; }

  bool WriteEffectVolume(int volume) const { return Write(u"EffectVolume", volume); }
  bool WriteStreamVolume(int volume) const { return Write(u"StreamVolume", volume); }

  // A slider's value (0 to 1) as a volume; both sliders reach the full volume.
  static int VolumeFromSlider(double value);

 private:
  int ReadVolume(const char16_t* key) const;
  bool Write(const char16_t* key, int volume) const;
  std::u16string file_;
};
