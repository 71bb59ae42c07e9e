// What the table's catches and scene switches show beyond the fish: the screen shake, the
// cannon manager's whole-screen display, the ice frame over the table on a freeze catch,
// and the fireworks when the new scene has come in. Main thread only.
#pragma once

#include <functional>

#include "GameManager.h"
#include "TableFishLooks.h"

class MP_Manager;
class hgeSprite;

// The catch services that reach the game: the shake, the whole-screen display and the
// ice frame (a sprite of `sprites`, null when missing, as a timed overlay).
void BindGameEffects(CatchServices& services, GameManager& game, std::function<hgeSprite*(const char*)> sprites);

// The two fireworks of a finished scene switch across the bottom of a window of
// width x height; missing emitters are skipped.
void StartSwitchFireworks(MP_Manager* particles, float width, float height);
