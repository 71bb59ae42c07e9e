// The guarded draw call of the fish games: animations without a usable texture or
// frames are skipped. Main thread.
#pragma once

class hgeAnimation;

// True when it drew.
bool RenderIfPlaying(hgeAnimation* animation, float x, float y, float rotation, float hscale, float vscale);
bool IsDrawable(const hgeAnimation* animation);
