/*
 * Fetches the display's pictures from the cache, sets their depths and starts the looping ones
 * before it checks for gaps. Whatever was found is therefore ready even when a missing name is
 * returned.
 */
#include "HudSprites.h"

#include "hgeAnimation.h"
#include "hgeResourceCache.h"
#include "hgeSprite.h"

namespace {

constexpr float kHudDepth = 0.1f;
// Slightly nearer than the rest, as depth 0 is nearest, so the cursor lies in front.
constexpr float kCursorDepth = 0.0999f;

}  // namespace

const char* HudSprites::Load(hgeResourceCache& cache) {
  frame = cache.GetSprite("frame");
  tipLeave = cache.GetSprite("tip_leave");
  tipCursor = cache.GetSprite("tip_cursor");
  countdown = cache.GetAnimation("cutdown_num");
  scoreDigits = cache.GetAnimation("userscore_num");
  cursor = cache.GetAnimation("cursor");
  for (hgeSprite* s : {frame, tipLeave, tipCursor})
    if (s) s->SetDepth(kHudDepth);
  for (hgeAnimation* a : {countdown, scoreDigits})
    if (a) a->SetDepth(kHudDepth);
  if (countdown) countdown->Play();
  if (cursor) {
    cursor->SetDepth(kCursorDepth);
    cursor->Play();
  }
  // With several missing, this order decides the name reported: without frame and cursor it is
  // "frame".
  if (!scoreDigits) return "userscore_num";
  if (!frame) return "frame";
  if (!cursor) return "cursor";
  if (!tipCursor) return "tip_cursor";
  if (!tipLeave) return "tip_leave";
  if (!countdown) return "cutdown_num";
  return nullptr;
}
