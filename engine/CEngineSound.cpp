/*
 * Keeps the sound part's loaded flag and answers the effect, module, stream and channel calls with
 * fixed results. Start and Stop switch the flag, and the destructor ends in Stop. Loading and
 * playing give handle 0, while numeric queries give -1.
 */
#include "CEngineSound.h"

CEngineSound::CEngineSound(EngineContext& context) : context_(context) {}
CEngineSound::~CEngineSound() { Stop(); }

// Succeeds without opening a device, so a true result says nothing about audible output.
bool CEngineSound::Start() {
  loaded_ = true;
  return true;
}
void CEngineSound::Stop() { loaded_ = false; }
void CEngineSound::VolumesChanged() {}

// Handle 0 means no effect was loaded; the filename is not looked at.
HEFFECT CEngineSound::LoadEffect(const char*, DWORD) { return 0; }
void CEngineSound::FreeEffect(HEFFECT) {}
HCHANNEL CEngineSound::PlayEffect(HEFFECT) { return 0; }
HCHANNEL CEngineSound::PlayEffectTuned(HEFFECT, int, int, float, bool) { return 0; }
HMUSIC CEngineSound::LoadModule(const char*, DWORD) { return 0; }
void CEngineSound::FreeModule(HMUSIC) {}
HCHANNEL CEngineSound::PlayModule(HMUSIC, bool, int, int, int) { return 0; }
void CEngineSound::SetAmplify(HMUSIC, int) {}
// -1 cannot be mistaken for a real level such as 0.
int CEngineSound::GetAmplify(HMUSIC) { return -1; }
int CEngineSound::GetOrderCount(HMUSIC) { return -1; }
void CEngineSound::SetOrderRow(HMUSIC, int, int) {}
// False also means that neither output pointer was written, so callers must not read them.
bool CEngineSound::GetOrderRow(HMUSIC, int*, int*) { return false; }
void CEngineSound::SetInstrumentVolume(HMUSIC, int, int) {}
int CEngineSound::GetInstrumentVolume(HMUSIC, int) { return -1; }
void CEngineSound::SetTrackVolume(HMUSIC, int, int) {}
int CEngineSound::GetTrackVolume(HMUSIC, int) { return -1; }
HSTREAM CEngineSound::StreamOpen(const char*, DWORD) { return 0; }
void CEngineSound::StreamClose(HSTREAM) {}
HCHANNEL CEngineSound::StreamStart(HSTREAM, bool, int) { return 0; }
void CEngineSound::SetPan(HCHANNEL, int) {}
void CEngineSound::SetVolume(HCHANNEL, int) {}
void CEngineSound::SetPitch(HCHANNEL, float) {}
void CEngineSound::Pause(HCHANNEL) {}
void CEngineSound::Resume(HCHANNEL) {}
void CEngineSound::StopVoice(HCHANNEL) {}
void CEngineSound::PauseAll() {}
void CEngineSound::ResumeAll() {}
void CEngineSound::StopAll() {}
// Channels never count as playing, so a loop waiting for the end of a sound finishes at once.
bool CEngineSound::IsPlaying(HCHANNEL) { return false; }
float CEngineSound::GetLength(HCHANNEL) { return -1.0f; }
float CEngineSound::GetPosition(HCHANNEL) { return -1.0f; }
void CEngineSound::SetPosition(HCHANNEL, float) {}
void CEngineSound::SlideTo(HCHANNEL, float, int, int, float) {}
bool CEngineSound::IsSliding(HCHANNEL) { return false; }
