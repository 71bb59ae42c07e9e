// Where the tool's messages go: modal boxes in the window, lines on the error
// stream in the command-line mode, a list in tests. Used on the thread that
// runs the tool's work (the user-interface thread in the window).
#pragma once

#include <string>
#include <string_view>

#include "types.h"

class IToolPrompt {
 public:
  enum class Icon { None, Warning, Error };
  // What the operator answered.
  enum class Answer { Ok, Cancel };

  virtual ~IToolPrompt() = default;
  // A message with an OK button; an empty caption means the program's name.
  virtual void Message(std::u16string_view text, std::u16string_view caption = {}, Icon icon = Icon::None) = 0;
  // A question with OK and Cancel; without an operator the answer is Cancel.
  virtual Answer Confirm(std::u16string_view text, std::u16string_view caption = {}) = 0;
};
