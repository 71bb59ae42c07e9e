/*
 * Translates engine events into widget key and mouse events and keeps them in two separate queues.
 * _pollInput fills the queues through PushEvent, and the dequeue methods empty them oldest first.
 * The order between a key event and a mouse event is not kept.
 */
#include "HGEInput.h"

#include <guichan/key.hpp>

#include "clock.h"

namespace gcn {

namespace {

// Named keys are mapped first, then the function keys, and what is left passes as a character or a
// raw key code. Shift, Ctrl and Alt are reported as the left-hand keys.
int KeyValue(const hgeInputRecord& e) {
  switch (e.key) {
    case HGEK_BACKSPACE: return Key::BACKSPACE;
    case HGEK_TAB: return Key::TAB;
    case HGEK_ENTER: return Key::ENTER;
    case HGEK_ESCAPE: return Key::ESCAPE;
    case HGEK_SPACE: return Key::SPACE;
    case HGEK_LEFT: return Key::LEFT;
    case HGEK_RIGHT: return Key::RIGHT;
    case HGEK_UP: return Key::UP;
    case HGEK_DOWN: return Key::DOWN;
    case HGEK_HOME: return Key::HOME;
    case HGEK_END: return Key::END;
    case HGEK_DELETE: return Key::DELETE;
    case HGEK_INSERT: return Key::INSERT;
    case HGEK_PGUP: return Key::PAGE_UP;
    case HGEK_PGDN: return Key::PAGE_DOWN;
    case HGEK_SHIFT: return Key::LEFT_SHIFT;
    case HGEK_CTRL: return Key::LEFT_CONTROL;
    case HGEK_ALT: return Key::LEFT_ALT;
    default: break;
  }
  // Relies on both sides numbering F1 to F12 in sequence: 0x73 gives F1 + 3, which is F4.
  if (e.key >= 0x70 && e.key <= 0x7B) return Key::F1 + (e.key - 0x70);
  // A typed character wins over the key code, so upper and lower case stay distinct.
  return e.chr > 0 ? e.chr : e.key;
}

unsigned Button(int key) {
  switch (key) {
    case HGEK_LBUTTON: return MouseInput::LEFT;
    case HGEK_RBUTTON: return MouseInput::RIGHT;
    case HGEK_MBUTTON: return MouseInput::MIDDLE;
    default: return MouseInput::EMPTY;
  }
}

}  // namespace

// The queue must not be empty: ask isKeyQueueEmpty first, as front() on an empty queue is
// undefined. The same goes for the mouse queue below.
KeyInput HGEInput::dequeueKeyInput() {
  KeyInput k = keys_.front();
  keys_.pop();
  return k;
}

MouseInput HGEInput::dequeueMouseInput() {
  MouseInput m = mice_.front();
  mice_.pop();
  return m;
}

void HGEInput::_pollInput() {
  hgeInputRecord event{};
  while (hge_->Input_NextEvent(&event)) PushEvent(event);
}

void HGEInput::PushEvent(const hgeInputRecord& e) {
  const int x = static_cast<int>(e.x), y = static_cast<int>(e.y);
  // The stamp is the time of translation, not of the event itself, so events polled together get
  // nearly equal stamps.
  const int stamp = static_cast<int>(GetTickCount());
  switch (e.type) {
    case INPUT_MOUSEMOVE:
      mice_.push(MouseInput(MouseInput::EMPTY, MouseInput::MOVED, x, y, stamp));
      break;
    case INPUT_MBUTTONDOWN:
      mice_.push(MouseInput(Button(e.key), MouseInput::PRESSED, x, y, stamp));
      break;
    case INPUT_MBUTTONUP:
      mice_.push(MouseInput(Button(e.key), MouseInput::RELEASED, x, y, stamp));
      break;
    case INPUT_MOUSEWHEEL:
      // Only the direction of the wheel is kept, not how far it turned.
      mice_.push(MouseInput(MouseInput::EMPTY, e.wheel > 0 ? MouseInput::WHEEL_MOVED_UP : MouseInput::WHEEL_MOVED_DOWN,
                            x, y, stamp));
      break;
    case INPUT_KEYDOWN:
    case INPUT_KEYUP: {
      KeyInput k(Key(KeyValue(e)), e.type == INPUT_KEYDOWN ? KeyInput::PRESSED : KeyInput::RELEASED);
      k.setShiftPressed((e.flags & HGEINP_SHIFT) != 0);
      k.setControlPressed((e.flags & HGEINP_CTRL) != 0);
      k.setAltPressed((e.flags & HGEINP_ALT) != 0);
      keys_.push(k);
      break;
    }
    default:
      break;
  }
}

}  // namespace gcn
