// The button panel on screen: one gui::Button per panel id, in the container's
// order (which is the drawing order), each showing the game's visible and enabled
// flags. The container turns the engine's mouse input into the id of the button
// pressed. Main thread.
#pragma once

#include <functional>

#include "SlotGame.h"
#include "guiButton.h"
#include "hgeGUIContainer.h"

namespace slot {

class SlotButtons {
 public:
  // The button images by name; null draws nothing and is never hit.
  using AnimationSource = std::function<hgeAnimation*(const char* name)>;
  explicit SlotButtons(const AnimationSource& source);

  // Copies the panel's flags onto the controls.
  void Sync(const ButtonPanel& panel);
  // The id of the button pressed this frame, 0 for none.
  int Update(float dt);
  void Render() { container_.Render(); }
  gui::Button* Get(int id) const { return static_cast<gui::Button*>(container_.GetControl(id)); }

  struct Place {
    int id;
    const char* name;
    float x, y;
  };
  static const Place kPlaces[kButtonCount];

 private:
  hgeGUIContainer container_;
};

}  // namespace slot
