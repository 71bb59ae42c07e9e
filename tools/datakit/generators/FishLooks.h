// The fish games' placeholder pictures by resource name: each name gets a picture of
// its own, `frames` cells of 64 x 64 side by side, drawn as what the name stands for
// (fish by kind, cannons by family and level, digits, buttons with captions, nets,
// bullets, coins, chips, labelled blocks for the rest). Returned as PNG bytes.
#pragma once

#include <string>

namespace fishdata {

inline constexpr int kCell = 64;

std::string FishLook(const std::string& name, int frames);

}  // namespace fishdata
