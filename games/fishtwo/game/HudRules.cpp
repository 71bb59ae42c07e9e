/*
 * Works out the display's values from its arguments alone, keeping no state between calls. The two
 * chair functions start from the design screen's seat points, mirror them for the turned view and
 * scale to the window last.
 */
#include "HudRules.h"

#include <cmath>
#include <string>

#include "ClientKernel.h"
#include "FishTwoSeats.h"
#include "FishTwoTables.h"
#include "HudTexts.h"

WORD HoveredChair(WORD current, WORD ownChair, float mx, float my, const std::array<bool, 8>& occupied, bool flipped,
                  float sx, float sy) {
  if (ownChair >= kFishTwoChairs) return current;
  // One radius for both axes, scaled by sy, so the area stays a circle when sx differs.
  const float reach = 50 * sy;
  for (int chair = 0; chair < kFishTwoChairs; ++chair) {
    if (!occupied[static_cast<std::size_t>(chair)]) continue;
    // Just the tested point is mirrored; the chair returned keeps its table number.
    const int seat = flipped ? GetMirrorChair(chair) : chair;
    const SeatPoint p = SeatLayout()[static_cast<std::size_t>(seat)].seat;
    if (std::hypot(mx - p.x * sx, my - p.y * sy) < reach) return static_cast<WORD>(chair);
  }
  return ownChair;
}

ChairTipPlace PlaceChairTip(WORD chair, std::uint32_t elapsedMs, bool flipped, float sx, float sy) {
  // A full swing takes 560 ms: p is 0 at the start, 30 at 140 ms and -30 at 420 ms, so a top
  // chair's tip lies 100 to 160 from its seat point.
  const float p = 30 * std::sin(static_cast<float>(elapsedMs) / 140 * kPi / 2);
  auto offset = [p](int c) -> ChairTipPlace {
    if (c <= 2) return {0, p + 130, kPi};
    if (c == 3) return {-(p + 80), 0, -kPi / 2};
    if (c <= 6) return {0, -(p + 130), 0};
    return {p + 80, 0, kPi / 2};
  };
  if (chair >= kFishTwoChairs) return {0, 0, 0};
  const SeatPoint seat = SeatLayout()[chair].seat;
  const ChairTipPlace own = offset(chair);
  float x = seat.x + own.x, y = seat.y + own.y;
  float rotation = own.rotation;
  if (flipped) {
    x = 1601 - x;
    y = 900 - y;
    // The point was mirrored above, but the angle has to come from the chair on the opposite side.
    rotation = offset(GetMirrorChair(chair)).rotation;
  }
  return {x * sx, y * sy, rotation};
}

// Each step takes off about 0.173: 1.4, 1.227, 1.054, 0.881, 0.707, 0.534, then back to 1.4.
float NextCursorPulse(float pulse) {
  if (pulse < 0.61f) return 1.4f;
  return pulse - 1000.0f / (35.0f * 33.0f / 6.0f) / 30.0f;
}

std::u16string TopLine(const WCHAR* roomName, std::size_t field, WORD tableID, DWORD latency) {
  std::u16string name;
  for (std::size_t i = 0; i < field && roomName[i] != 0; ++i) name += roomName[i];
  // Widened before adding, so table 65535 reads 65536. The digits are plain ASCII, so copying them
  // char by char into UTF-16 is sound.
  const std::string table = " - " + std::to_string(unsigned{tableID} + 1);
  const std::string ms = " " + std::to_string(latency) + "ms";
  return u"Dunmere " + RoomTitle(name) + std::u16string(table.begin(), table.end()) + u"桌" +
         std::u16string(ms.begin(), ms.end());
}

bool StockLineShown(DWORD rights, const std::u16string& text) { return (rights & kUserRightStock) != 0 && !text.empty(); }
