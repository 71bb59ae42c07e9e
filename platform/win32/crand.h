// The original runtime's 15-bit generator, one state per thread.
#pragma once

namespace win32 {

inline constexpr int kRandMax = 0x7FFF;
void SeedRandom(unsigned int seed);  // srand of the calling thread
int Random();                        // rand of the calling thread: 0..0x7FFF

}  // namespace win32
