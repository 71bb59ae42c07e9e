// The game's sound effects and music streams in 35 slots, fetched by name from
// the main resource cache and played by role. Main thread, but for LoadSounds,
// which the loading worker calls before the game scene exists.
#pragma once

#include <array>

#include "HGE.h"
#include "SlotGame.h"

class hgeResourceCache;

namespace slot {

class SoundManager final : public ISlotSounds {
 public:
  static constexpr int kSlots = 35;
  static SoundManager& GetInstance();
  static void DestroyInstance();

  // False when a named sound is missing (its slot stays 0).
  bool LoadSounds(hgeResourceCache* cache);
  static const char* SlotName(int slot);
  DWORD Handle(int slot) const { return slot >= 0 && slot < kSlots ? slots_[slot] : 0; }
  bool IsEnabled() const { return enabled_; }
  int LastPlayed() const { return last_; }  // the slot played last, -1 for none

  void PlayCreditSound(int slot) override { Play(slot); }
  void PlayDicePointsSound(uint16_t n) override;
  void PlayIconSound(int icon) override;
  void SetReelsRolling(bool on) override;
  void PlayLineFlashSound() override { Play(5); }
  void PlayFullBoardSound() override { Play(17); }
  void PlayLoseSound() override { Play(18); }
  void PlayWinSound() override { Play(19); }
  void PlayBetPromptSound() override { Play(20); }
  void PlayDiceShakeSound() override { Play(21); }
  void PlayRingTickSound() override { Play(33); }
  void PlayBonusStartSound() override { Play(34); }
  void SetEnabled(bool enabled) override { enabled_ = enabled; }

 private:
  SoundManager();
  ~SoundManager();
  void Play(int slot);

  HGE* hge_;
  bool enabled_ = true;
  std::array<DWORD, kSlots> slots_{};
  int last_ = -1;
};

}  // namespace slot
