// Telling the datakit's placeholder pictures apart on a screenshot: the colour a marked
// picture is filled with, and colours within a tolerance. Any thread.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "MarkColour.h"

using fishdata::MarkColour;

// Each channel within `within` of the other colour's.
inline bool NearColour(std::uint32_t a, std::uint32_t b, int within = 8) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > within) return false;
  return true;
}
