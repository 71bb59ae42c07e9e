// The window messages the beasts view and its dialogs send the engine: a bet, a banker
// application or withdrawal, the result's name due, a sound and the options. The view
// knows the engine only by these. Threads: the user-interface thread.
#pragma once

#include "thread.h"

inline constexpr UINT IDM_PLACE_JETTON = WM_USER + 200;
inline constexpr UINT IDM_APPLY_BANKER = WM_USER + 201;
inline constexpr UINT IDM_SHOW_RESULT = WM_USER + 202;
inline constexpr UINT IDM_SOUND = WM_USER + 206;
inline constexpr UINT IDM_GAME_OPTION = WM_USER + 209;
