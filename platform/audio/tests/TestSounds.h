// Sound data made in the tests: sound files through libsndfile, a small module by hand.
#pragma once

#include <sndfile.h>

#include <string>
#include <vector>

#include "win32/types.h"

namespace testsounds {

// `frames` frames of `chans` channels; frame i channel c = value(i, c).
std::vector<BYTE> Encode(int format, int rate, int chans, int frames, float (*value)(int, int));
inline std::vector<BYTE> Wav16(int rate, int chans, int frames, float (*value)(int, int)) {
  return Encode(SF_FORMAT_WAV | SF_FORMAT_PCM_16, rate, chans, frames, value);
}
inline std::vector<BYTE> Flac(int rate, int chans, int frames, float (*value)(int, int)) {
  return Encode(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, rate, chans, frames, value);
}
// A 4-channel module: three orders (patterns 0, 1, 0), one looping square-wave instrument.
std::vector<BYTE> Module();
bool WriteFile(const std::string& path, const std::vector<BYTE>& data);

}  // namespace testsounds
