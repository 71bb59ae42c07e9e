/*
 * Plays wave files through BASS from samples that are loaded at first use and kept by path.
 * CreateD3DSound must succeed before anything plays, and DestroyD3DSound drops the samples and
 * closes the output. Effects may overlap, while m_hBackGround tracks the single background
 * channel.
 */
#include "CD3DSound.h"

#include "bass23.h"

CD3DSound* CD3DSound::GetInstance() {
  static CD3DSound sound;
  return &sound;
}

bool CD3DSound::CreateD3DSound(HWND window) {
  if (m_bReady) return true;
  // An output that is already initialised counts as success.
  m_bReady = BASS_Init(-1, 44100, 0, window, nullptr) || BASS_ErrorGetCode() == BASS_ERROR_ALREADY;
  return m_bReady;
}

void CD3DSound::DestroyD3DSound() {
  if (!m_bReady) return;
  StopAllSound();
  for (auto& [path, sample] : m_Samples) BASS_SampleFree(sample);
  for (auto& [path, sample] : m_LoopSamples) BASS_SampleFree(sample);
  m_Samples.clear();
  m_LoopSamples.clear();
  BASS_Free();
  m_bReady = false;
}

// Looping is fixed when a sample is loaded, so the same path may be held twice, once per map. At
// most 4 playbacks of a sample overlap; a further one takes over the quietest. A failed load
// returns 0 and is not stored, so the next call tries the file again.
DWORD CD3DSound::SampleOf(const std::string& wavePath, bool loop) {
  auto& samples = loop ? m_LoopSamples : m_Samples;
  auto found = samples.find(wavePath);
  if (found != samples.end()) return found->second;
  DWORD flags = BASS_SAMPLE_OVER_VOL | (loop ? BASS_SAMPLE_LOOP : 0);
  HSAMPLE sample = BASS_SampleLoad(FALSE, wavePath.c_str(), 0, 0, 4, flags);
  if (sample != 0) samples[wavePath] = sample;
  return sample;
}

bool CD3DSound::PlaySound(const std::string& wavePath) {
  if (!m_bReady || wavePath.empty()) return false;
  HSAMPLE sample = SampleOf(wavePath, false);
  if (sample == 0) return false;
  HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
  if (channel == 0 || !BASS_ChannelPlay(channel, TRUE)) return false;
  ++m_dwPlayed;
  return true;
}

bool CD3DSound::PlayBackGroundSound(const std::string& wavePath) {
  if (!m_bReady || wavePath.empty()) return false;
  // The old music stops before the new file is tried, so a failed load leaves silence.
  StopBackGroundSound();
  HSAMPLE sample = SampleOf(wavePath, true);
  if (sample == 0) return false;
  HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
  if (channel == 0 || !BASS_ChannelPlay(channel, TRUE)) return false;
  m_hBackGround = channel;
  ++m_dwPlayed;
  return true;
}

bool CD3DSound::StopBackGroundSound() {
  if (m_hBackGround == 0) return false;
  BASS_ChannelStop(m_hBackGround);
  m_hBackGround = 0;
  return true;
}

bool CD3DSound::StopAllSound() {
  StopBackGroundSound();
  // Stopping the output stops every channel; the output starts again for the next.
  return m_bReady && BASS_Stop() && BASS_Start();
}

bool CD3DSound::IsBackGroundPlaying() const {
  return m_hBackGround != 0 && BASS_ChannelIsActive(m_hBackGround) == BASS_ACTIVE_PLAYING;
}
