// Guichan's input from the engine's event queue: mouse moves, buttons and wheel, and
// keys. Polling takes the frame's queued events. Engine thread only.
#pragma once

#include <queue>

#include <guichan/input.hpp>
#include <guichan/keyinput.hpp>
#include <guichan/mouseinput.hpp>

#include "HGE.h"

namespace gcn {

class HGEInput : public Input {
 public:
  explicit HGEInput(HGE* hge) : hge_(hge) {}
  bool isKeyQueueEmpty() override { return keys_.empty(); }
  KeyInput dequeueKeyInput() override;
  bool isMouseQueueEmpty() override { return mice_.empty(); }
  MouseInput dequeueMouseInput() override;
  void _pollInput() override;
  // One engine event, as the poll hands it on.
  void PushEvent(const hgeInputRecord& event);

 private:
  HGE* hge_;
  std::queue<KeyInput> keys_;
  std::queue<MouseInput> mice_;
};

}  // namespace gcn
