// Whether a window can be shown: an X socket for a local DISPLAY, Wayland, or a Qt
// platform named outright (offscreen, for one). Any thread.
#pragma once

bool DisplayAvailable();
