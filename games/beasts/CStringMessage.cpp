/*
 * Turns game messages into lines of text and passes them to the engine's window with a kind
 * number: 0 for ordinary lines and for users coming and going, 1 for system, prompt and notice
 * lines, 2 for chat. Every Insert method goes through Send.
 */
#include "CStringMessage.h"

#include "CDrovenEngine.h"
#include "text.h"

namespace {
// A null pointer becomes an empty string, so the formatting calls get a valid text.
std::u16string Text(const WCHAR* text) { return text ? std::u16string(text) : std::u16string(); }
}  // namespace

void* CStringMessage::QueryInterface(const GUID& guid, DWORD version) {
  // The version is checked before the interface id; failing either gives null.
  if (!IsInterfaceVersionCompatible(version, VER_DROVEN)) return nullptr;
  if (guid == IID_IStringMessage || guid == IID_IUnknownEx) return static_cast<IStringMessage*>(this);
  return nullptr;
}

bool CStringMessage::Send(const std::u16string& line, LPARAM kind) {
  // Without an engine the line is dropped, and the result is still true.
  if (CDrovenEngine* engine = CDrovenEngine::GetInstance())
    engine->SendMessage(IDM_INSERT_MESSAGE, reinterpret_cast<WPARAM>(line.c_str()), kind);
  return true;
}

bool CStringMessage::InsertUserEnter(const WCHAR* name) { return Send(FormatString(u"%s进来了", Text(name).c_str()), 0); }
bool CStringMessage::InsertUserLeave(const WCHAR* name) { return Send(FormatString(u"%s离开了", Text(name).c_str()), 0); }
bool CStringMessage::InsertUserOffLine(const WCHAR* name) {
  return Send(FormatString(u"%s断线了", Text(name).c_str()), 0);
}
bool CStringMessage::InsertNormalString(const WCHAR* text) { return Send(Text(text), 0); }
bool CStringMessage::InsertSystemString(const WCHAR* text) { return Send(Text(text), 1); }
bool CStringMessage::InsertPromptString(const WCHAR* text) { return Send(Text(text), 1); }
bool CStringMessage::InsertAfficheString(const WCHAR* text) { return Send(Text(text), 1); }
bool CStringMessage::InsertString(const WCHAR* text, COLORREF) { return Send(Text(text), 0); }
// The colour parameter is unnamed and has no effect.
bool CStringMessage::InsertUserChat(const WCHAR* sender, const WCHAR* text, COLORREF) {
  return Send(FormatString(u"[%s]:%s", Text(sender).c_str(), Text(text).c_str()), 2);
}
