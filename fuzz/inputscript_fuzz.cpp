// An input script: every line read or told by its number, and what was read plays as the
// file says (frames in order, none past the period, a shot names a file).
#include "FuzzInput.h"
#include "InputScript.h"

#include <algorithm>
#include <string>
#include <vector>

// The first word becomes a frame number to query and the rest is the script. The parsed items are
// checked one by one, then Due() is compared with them at three frames.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const long probe = in.Word();
  const std::string text = in.Rest();
  std::vector<std::string> problems;
  InputScript script = InputScript::Parse(text, problems);
  // The upper bound for an item's line number: "a\nb" has one newline and so two lines.
  const long lines = static_cast<long>(std::count(text.begin(), text.end(), '\n')) + 1;
  for (const std::string& p : problems)
    if (p.rfind("line ", 0) != 0) __builtin_trap();
  long last = -1;
  for (const ScriptedInput& item : script.Items()) {
    // Equal frames pass, so several items may share one; only a step backwards traps.
    if (item.frame < last || item.line < 1 || item.line > lines) __builtin_trap();
    // A period of 0 sets no limit, while a period of 10 allows frames up to 9.
    if (script.Period() > 0 && item.frame >= script.Period()) __builtin_trap();
    last = item.frame;
    switch (item.kind) {
      case ScriptedInput::Kind::Mouse:
        if (item.x < 0 || item.y < 0 || item.x > 32767 || item.y > 32767) __builtin_trap();
        break;
      case ScriptedInput::Kind::Button:
      case ScriptedInput::Kind::Key:
        if (item.key <= 0 || item.key > 255) __builtin_trap();
        break;
      case ScriptedInput::Kind::Char:
        if (item.character <= 0 || item.character > 0x1FFFFF) __builtin_trap();
        break;
      case ScriptedInput::Kind::Shot:
        if (item.file.empty() || item.file.find('\0') != std::string::npos || item.file.find('\n') != std::string::npos)
          __builtin_trap();
        break;
    }
  }
  // The probe, the same point one period later, and a negative frame: a probe of 5 gives -6.
  for (long frame : {probe, probe + script.Period(), -probe - 1})
    for (const ScriptedInput& item : script.Due(frame)) {
      // With a period of 10, frame 13 must yield the items of frame 3. In C++ -6 % 10 stays -6, a
      // frame the loop above lets no item have, so Due() must return nothing there.
      const long at = script.Period() > 0 ? frame % script.Period() : frame;
      if (item.frame != at) __builtin_trap();
    }
  return 0;
}
