#include "crand.h"

namespace win32 {
namespace {
thread_local unsigned int t_state = 1;
}

void SeedRandom(unsigned int seed) { t_state = seed; }

int Random() {
  t_state = t_state * 214013u + 2531011u;
  return static_cast<int>((t_state >> 16) & 0x7FFF);
}

}  // namespace win32
