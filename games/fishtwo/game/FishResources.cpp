/*
 * Asks the cache for each needed picture by name, animations first and then the numbered sprite
 * frames, and stops at the first null result. Its name then goes to the caller; on success
 * `missing` keeps what it held.
 */
#include "FishResources.h"

#include <cstdio>

#include "hgeResourceCache.h"

namespace {

std::string Numbered(const char* pattern, int n) {
  char name[32];
  std::snprintf(name, sizeof name, pattern, n);
  return name;
}

}  // namespace

bool CheckFishResources(hgeResourceCache& cache, std::atomic<int>* progress, std::string& missing) {
  auto animation = [&](const std::string& name) {
    if (cache.GetAnimation(name.c_str()) != nullptr) return true;
    missing = name;
    return false;
  };
  auto sprite = [&](const std::string& name) {
    if (cache.GetSprite(name.c_str()) != nullptr) return true;
    missing = name;
    return false;
  };
  for (int kind = 0; kind <= 40; ++kind) {
    // Leaves kinds 0 to 23 and 40, that is fish1 to fish24 and fish41.
    if (kind > 23 && kind != 40) continue;
    if (!animation(Numbered("fish%d", kind + 1)) || !animation(Numbered("fish%d_die", kind + 1))) return false;
    // Odd kinds 1 to 23 add 12 in all; a null progress is skipped.
    if (kind % 2 == 1 && kind <= 23 && progress) *progress += 1;
  }
  for (const char* name : {"dish", "dish_die", "halo", "halo_die", "score_num", "score_num_small"})
    if (!animation(name)) return false;
  for (int i = 1; i <= 35; ++i)
    if (!sprite(Numbered("fish_cs_%d", i))) return false;
  for (int i = 1; i <= 40; ++i)
    if (!sprite(Numbered("fish_sx_%d", i))) return false;
  return true;
}
