// The engine's keys the table reads besides the arrows, F6, F7 and firing. Main thread.
#pragma once

#include "GameManager.h"
#include "HGE.h"

// Fills the lock, window and view keys of `input` from this step's engine input.
void ReadFrameKeys(HGE* hge, FrameInput& input);
