/*
 * Maps virtual-key codes to key names and back by way of one table, so the two directions cannot
 * disagree.
 */
#include "KeyNames.h"

#include <cctype>

namespace {

// The index is the virtual-key code: "Space" stands at 0x20, "A" at 0x41 and "F1" at 0x70. An
// entry added or dropped in the middle would shift the names of the keys after it.
const char* const kKeyNames[256] = {
    "?", "Left Mouse Button", "Right Mouse Button", "?", "Middle Mouse Button", "?", "?", "?",
    "Backspace", "Tab", "?", "?", "?", "Enter", "?", "?",
    "Shift", "Ctrl", "Alt", "Pause", "Caps Lock", "?", "?", "?",
    "?", "?", "?", "Escape", "?", "?", "?", "?",
    "Space", "Page Up", "Page Down", "End", "Home", "Left Arrow", "Up Arrow", "Right Arrow",
    "Down Arrow", "?", "?", "?", "?", "Insert", "Delete", "?",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "?", "?", "?", "?", "?", "?",
    "?", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "Left Win", "Right Win", "Application", "?", "?",
    "NumPad 0", "NumPad 1", "NumPad 2", "NumPad 3", "NumPad 4", "NumPad 5", "NumPad 6", "NumPad 7",
    "NumPad 8", "NumPad 9", "Multiply", "Add", "?", "Subtract", "Decimal", "Divide",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "?", "?", "?", "?",
    "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?",
    "Num Lock", "Scroll Lock", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?",
    "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?",
    "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "Semicolon", "Equals", "Comma", "Minus", "Period", "Slash",
    "Grave", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?",
    "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "Left bracket", "Backslash", "Right bracket", "Apostrophe", "?",
    "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?",
    "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?",
};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == 256);

}  // namespace

const char* KeyName(int key) { return key >= 0 && key < 256 ? kKeyNames[key] : "?"; }

int KeyCodeOfName(std::string_view name) {
  // "?" marks the nameless codes and stands first at code 0, so without this test a search for it
  // would return 0 as if it were a key.
  if (name.empty() || name == "?") return -1;
  // The lowest matching code wins. "f7" passes over the labels of other lengths, differs from "F1"
  // to "F6", and matches "F7" at 0x76, so 118 is returned.
  for (int key = 0; key < 256; ++key) {
    std::string_view label = kKeyNames[key];
    if (label.size() != name.size()) continue;
    bool same = true;
    // tolower is defined only for EOF and the values of an unsigned char, and a plain char above
    // 0x7F may be negative, hence the casts.
    for (size_t i = 0; i < label.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(label[i])) == std::tolower(static_cast<unsigned char>(name[i]));
    if (same) return key;
  }
  return -1;
}
