// Fish game two's head-up display rules: the chair the bottom line shows, where the
// chair tip swings, the cursor's pulse while firing, the top and stock lines. Pure; any
// thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "SeatTable.h"
#include "types.h"

inline constexpr WORD kNoHoveredChair = 0xFFFF;

// The own chair, unless the mouse lies within 50 (times `sy`) of an occupied chair's
// seat point (the mirrored chair's point in the turned view): the first such chair.
// Unchanged (`current`) while the own chair is not a seat.
WORD HoveredChair(WORD current, WORD ownChair, float mouseX, float mouseY, const std::array<bool, 8>& occupied,
                  bool flipped, float sx, float sy);

// The chair tip's point and rotation on the window, `elapsedMs` after it showed.
struct ChairTipPlace {
  float x, y, rotation;
};
ChairTipPlace PlaceChairTip(WORD chair, std::uint32_t elapsedMs, bool flipped, float sx, float sy);

// The chair tip: pending from the start and again on a re-entry; its start taken on the
// first step it shows.
struct ChairTipState {
  bool pending = true;
  DWORD start = 0;
};

// The cursor's pulse one firing step on.
float NextCursorPulse(float pulse);

// "Dunmere <room title> - <table + 1>桌 <latency>ms"; the room name is read up to its
// terminator or the end of its field.
std::u16string TopLine(const WCHAR* roomName, std::size_t field, WORD tableID, DWORD latency);

// The game draws its own cursor and hides the system's, except over the title bar and
// while the help or the sound settings are open.
inline bool HidesSystemCursor(bool overTitleBar, bool helpShown, bool settingShown) {
  return !(overTitleBar || helpShown || settingShown);
}

// The stock line shows for the rights' stock bit and some text.
bool StockLineShown(DWORD rights, const std::u16string& text);
