// The tool's messages as modal boxes owned by a window (or the active window),
// captioned with the program's name unless they name their own caption.
// User-interface thread.
#pragma once

#include "ToolPrompt.h"

class CWnd;

class CWindowPrompt : public IToolPrompt {
 public:
  explicit CWindowPrompt(CWnd* owner = nullptr) : m_owner(owner) {}
  void Message(std::u16string_view text, std::u16string_view caption, Icon icon) override;
  Answer Confirm(std::u16string_view text, std::u16string_view caption) override;

 private:
  int Show(std::u16string_view text, std::u16string_view caption, UINT type);
  CWnd* m_owner;
};
