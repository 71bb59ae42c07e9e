// Input by frame number, read from a small text file (HALVIK_INPUT_SCRIPT), that a game
// plays into its own input as if a person had typed it: the engine by its frames, the
// game frame by its ticks (CScriptedInput). One item a line:
//   FRAME mouse X Y                        the mouse moves to X,Y
//   FRAME button left|right|middle down|up at the mouse's place
//   FRAME key NAME down|up                 NAME as KeyName gives it, any case
//                                          ("Space", "A", "F7", "Left Arrow")
//   FRAME char C                           C (one UTF-8 character) is typed
//   FRAME shot FILE                        the picture on screen as FRAME begins (the last
//                                          one drawn) is saved to FILE as a bitmap; FILE is
//                                          the rest of the line (UTF-8), taken as given from
//                                          the current folder, whose folders must exist
//   every N                                the script starts again every N frames
//   size W H                               X,Y are in a W x H space (default: the game's
//                                          logical size); the game scales them to its window
//   # a comment; blank lines are skipped
// FRAME counts calls of the game's frame function (the engine) or ticks of 1/30 s from the
// main window's showing (the game frame), the first is 0. With `every N` only the
// items of frames below N play, at FRAME, FRAME+N, FRAME+2N ...
// Any thread may parse; one playing copy belongs to the thread of the game's input.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ScriptedInput {
  enum class Kind { Mouse, Button, Key, Char, Shot };
  long frame = 0;
  Kind kind = Kind::Mouse;
  int x = 0, y = 0;       // Mouse
  int key = 0;            // Button, Key: the key's virtual-key code (the engine's HGEK_*)
  bool down = false;      // Button, Key
  int character = 0;      // Char: its code point
  std::string file;       // Shot
  int line = 0;
};

class InputScript {
 public:
  // Each line it cannot read goes to `problems` as "line N: what" and is skipped.
  static InputScript Parse(std::string_view text, std::vector<std::string>& problems);

  const std::vector<ScriptedInput>& Items() const { return items_; }
  long Period() const { return period_; }  // 0: plays once
  int Width() const { return width_; }     // 0: the game's logical size
  int Height() const { return height_; }
  // The items due at `frame`, in the file's order.
  std::vector<ScriptedInput> Due(long frame) const;

 private:
  std::vector<ScriptedInput> items_;  // by frame, each frame's in the file's order
  long period_ = 0;
  int width_ = 0, height_ = 0;
};
