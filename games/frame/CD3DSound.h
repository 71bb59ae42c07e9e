// The frame's sound device: WAVE files played through the audio library, one
// background track at a time. Without a sound device (or before
// CreateD3DSound) nothing plays and the calls fail. Threads: the
// user-interface thread.
#pragma once

#include <map>
#include <string>

#include "types.h"

class CD3DSound {
 public:
  static CD3DSound* GetInstance();

  // Opens the output (the audio library's own fallback when there is no device).
  bool CreateD3DSound(HWND window);
  void DestroyD3DSound();
  bool IsReady() const { return m_bReady; }

  // A file once loaded is kept for the next play.
  bool PlaySound(const std::string& wavePath);
  bool PlayBackGroundSound(const std::string& wavePath);
  bool StopBackGroundSound();
  bool StopAllSound();
  // Channels started so far (for tests).
  DWORD GetPlayedCount() const { return m_dwPlayed; }
  bool IsBackGroundPlaying() const;

 private:
  DWORD SampleOf(const std::string& wavePath, bool loop);

  std::map<std::string, DWORD> m_Samples;
  std::map<std::string, DWORD> m_LoopSamples;
  DWORD m_hBackGround = 0;
  DWORD m_dwPlayed = 0;
  bool m_bReady = false;
};
