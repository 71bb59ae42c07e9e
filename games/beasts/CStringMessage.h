// The text sink the frame hands user and chat lines to: each line goes to the
// engine window as message 1232 (wParam the line, valid during the call;
// lParam its kind: 0 user and normal lines, 1 system lines, 2 chat).
#pragma once

#include <string>

#include "DrovenInterfaces.h"

inline constexpr UINT IDM_INSERT_MESSAGE = 1232;

class CStringMessage final : public IStringMessage {
 public:
  void Release() override { delete this; }
  void* QueryInterface(const GUID& guid, DWORD version) override;

  bool InsertUserEnter(const WCHAR* userName) override;
  bool InsertUserLeave(const WCHAR* userName) override;
  bool InsertUserOffLine(const WCHAR* userName) override;
  bool InsertNormalString(const WCHAR* text) override;
  bool InsertSystemString(const WCHAR* text) override;
  bool InsertPromptString(const WCHAR* text) override;
  bool InsertAfficheString(const WCHAR* text) override;
  bool InsertCustomString(const WCHAR*, COLORREF, COLORREF) override { return true; }
  bool InsertString(const WCHAR* text, COLORREF colour) override;
  bool InsertUserTrumpet(const WCHAR*, const WCHAR*, COLORREF) override { return true; }
  bool InsertUserTyphon(const WCHAR*, const WCHAR*, COLORREF) override { return true; }
  bool InsertExpression(const WCHAR*, const WCHAR*) override { return true; }
  bool InsertWhisper(const WCHAR*, const WCHAR*, const WCHAR*, COLORREF) override { return true; }
  bool InsertUserChat(const WCHAR* sender, const WCHAR* text, COLORREF colour) override;
  bool InsertUserChatTo(const WCHAR*, const WCHAR*, const WCHAR*, COLORREF) override { return true; }
  bool InsertGift(const WCHAR*, const WCHAR*, UINT) override { return true; }
  bool InsertBroadcast(const WCHAR*, COLORREF, UINT) override { return true; }

 private:
  bool Send(const std::u16string& line, LPARAM kind);
};
