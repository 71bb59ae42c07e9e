/*
 * Builds one GUI control for each entry of the place table and ties it to the game's panel by id,
 * copying flags in and giving presses back.
 */
#include "SlotButtons.h"

namespace slot {

// Entries may share a spot, as ids 13, 14 and 18 do, so the panel's visible flags decide which of
// them shows.
const SlotButtons::Place SlotButtons::kPlaces[kButtonCount] = {
    {1, "btn_shangfen", 327, 783},     {2, "btn_xiafen", 480, 783},      {19, "btn_cancel_auto", 632, 783},
    {3, "btn_auto", 632, 783},         {4, "btn_intro", 785, 783},       {5, "btn_max_score", 938, 783},
    {6, "btn_sound_on", 264, 876},     {7, "btn_sound_off", 264, 876},   {8, "btn_stop1", 327, 853},
    {9, "btn_stop2", 480, 853},        {10, "btn_stop3", 632, 853},      {11, "btn_stop4", 785, 853},
    {12, "btn_stop5", 938, 853},       {13, "btn_start", 1111, 787},     {14, "btn_all_stop", 1111, 787},
    {15, "btn_intro_close", 1215, 0},  {16, "btn_intro_left", 0, 309},   {17, "btn_intro_right", 1220, 309},
    {18, "btn_score", 1111, 787},
};

SlotButtons::SlotButtons(const AnimationSource& source) {
  for (const Place& p : kPlaces) container_.AddControl(new gui::Button(p.id, source ? source(p.name) : nullptr, p.x, p.y));
}

void SlotButtons::Sync(const ButtonPanel& panel) {
  for (const Place& p : kPlaces) {
    gui::Button* b = Get(p.id);
    b->bVisible = panel.IsVisible(p.id);
    b->bEnabled = panel.IsEnabled(p.id);
  }
}

int SlotButtons::Update(float dt) {
  const int id = container_.Update(dt);
  // A negative result from the container is not a button id and counts as no press.
  return id > 0 ? id : 0;
}

}  // namespace slot
