// The guarded draw call of the fish games: animations without a usable texture or
// frames are skipped; and the playing copy a large death effect draws. Main thread.
#pragma once

#include <memory>

class hgeAnimation;

// True when it drew.
bool RenderIfPlaying(hgeAnimation* animation, float x, float y, float rotation, float hscale, float vscale);
bool IsDrawable(const hgeAnimation* animation);
// A large death effect's own copy of a shared animation, white at depth 0.45 and
// playing from its first frame; null when the animation is missing or has no texture.
std::unique_ptr<hgeAnimation> PlayingDeathCopy(const hgeAnimation* shared);
