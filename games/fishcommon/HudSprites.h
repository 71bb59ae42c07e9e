// The pictures of the table's head-up display both fish games draw from their content
// script: the screen frame, the idle warning (the leave tip and the countdown digits),
// the score digits, and the game's cursor with the tip shown while the mouse is outside
// the window. The cache owns them. Loaded on the loading thread, drawn on the main thread.
#pragma once

class hgeAnimation;
class hgeResourceCache;
class hgeSprite;

struct HudSprites {
  hgeSprite* frame = nullptr;
  hgeSprite* tipLeave = nullptr;
  hgeSprite* tipCursor = nullptr;
  hgeAnimation* countdown = nullptr;
  hgeAnimation* scoreDigits = nullptr;
  hgeAnimation* cursor = nullptr;

  // Takes each from the cache, sets its depth (the cursor above the rest) and starts the
  // countdown and the cursor. The resource name of the first one missing, in the order
  // "userscore_num", "frame", "cursor", "tip_cursor", "tip_leave", "cutdown_num"; null
  // when all are there.
  const char* Load(hgeResourceCache& cache);
};
