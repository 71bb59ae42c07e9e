/*
 * Turns the tool's messages and questions into modal boxes. Both public calls choose the box flags
 * and pass through one helper, which picks the owner window at the time of each call.
 */
#include "CWindowPrompt.h"

#include <string>

#include "CWnd.h"

int CWindowPrompt::Show(std::u16string_view text, std::u16string_view caption, UINT type) {
  // The box takes null-terminated text, which a view does not promise, so both are copied first.
  std::u16string body(text), title(caption);
  if (m_owner != nullptr && m_owner->IsWindow())
    return m_owner->MessageBox(body.c_str(), title.empty() ? nullptr : title.c_str(), type);
  CWnd none;
  return none.MessageBox(body.c_str(), title.empty() ? nullptr : title.c_str(), type);
}

void CWindowPrompt::Message(std::u16string_view text, std::u16string_view caption, Icon icon) {
  UINT type = MB_OK;
  if (icon == Icon::Warning) type |= MB_ICONWARNING;
  if (icon == Icon::Error) type |= MB_ICONERROR;
  Show(text, caption, type);
}

IToolPrompt::Answer CWindowPrompt::Confirm(std::u16string_view text, std::u16string_view caption) {
  // Any result but IDOK counts as Cancel.
  return Show(text, caption, MB_OKCANCEL | MB_ICONQUESTION) == IDOK ? Answer::Ok : Answer::Cancel;
}
