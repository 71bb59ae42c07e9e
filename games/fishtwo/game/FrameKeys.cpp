/*
 * Copies one step's lock, window and view keys from the engine into the FrameInput, leaving its
 * other fields to the caller and all of it untouched when there is no engine.
 */
#include "FrameKeys.h"

namespace {
constexpr int kKeyQ = 'Q', kKeyS = 'S', kKeyF8 = 0x77;
}  // namespace

void ReadFrameKeys(HGE* hge, FrameInput& in) {
  if (hge == nullptr) return;
  in.ctrlHeld = hge->Input_KeyHeld(HGEK_CTRL);
  in.leftButtonPressed = hge->Input_KeyPressed(HGEK_LBUTTON);
  in.leftButtonHeld = hge->Input_KeyHeld(HGEK_LBUTTON);
  in.rightButtonPressed = hge->Input_KeyPressed(HGEK_RBUTTON);
  in.sPressed = hge->Input_KeyPressed(kKeyS);
  in.qPressed = hge->Input_KeyPressed(kKeyQ);
  in.tabPressed = hge->Input_KeyPressed(HGEK_TAB);
  in.f4Pressed = hge->Input_KeyPressed(HGEK_F4);
  in.f8Pressed = hge->Input_KeyPressed(kKeyF8);
}
