// The beasts game's own frame window: no caption or border, the game view
// filling it, moved by a drag anywhere uncovered; global module 10; carries
// the frame's control panel and the text sink. Threads: the user-interface
// thread.
#pragma once

#include "CDrovenControl.h"
#include "CFrameWnd.h"
#include "CStringMessage.h"
#include "DrovenInterfaces.h"

inline constexpr UINT IDC_FRAME_RESTORE = 100;
inline constexpr UINT IDC_FRAME_FULL = 101;
inline constexpr UINT IDC_FRAME_CLOSE = 103;
inline constexpr UINT IDC_FRAME_NORMAL = 104;

class CDrovenWindow : public CFrameWnd, public IDrovenWnd, public IUserEventSink {
 public:
  CDrovenWindow();
  ~CDrovenWindow() override;

  // The target size, limited to the work area, centred in it.
  void SetFrameSize(int width, int height);
  int GetTargetWidth() const { return m_nTargetWidth; }
  int GetTargetHeight() const { return m_nTargetHeight; }
  CDrovenControl& GetControl() { return m_DrovenControl; }

  // IDrovenWnd: Release deletes the window object.
  void Release() override;
  void* QueryInterface(const GUID& guid, DWORD version) override;
  bool OnFrameActive() override { return true; }
  bool OnFrameReset() override { return true; }
  bool OnFrameClose() override { return true; }
  bool OnFrameEvent(DWORD) override { return true; }
  bool OnFrameOption(DWORD) override { return true; }
  bool OnFrameNotify(DWORD, DWORD) override { return true; }
  bool OnFrameRestore() override { return true; }

  void OnUserEnter(IClientUserItem*, bool) override {}
  void OnUserLeave(IClientUserItem*, bool) override {}
  void OnUserScore(IClientUserItem*, bool) override {}
  void OnUserStatus(IClientUserItem*, bool) override {}
  void OnUserFace(IClientUserItem*, bool) override {}
  void OnUserRight(IClientUserItem*, bool) override {}
  void OnUserChat(IClientUserItem*, bool) override {}

 protected:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  int OnCreate();
  void OnSize(UINT type, int cx, int cy) override;
  void Place(int width, int height, bool store);

  IUnknownEx* m_pFrameModule = nullptr;  // module 1
  IDrovenView* m_pGameView = nullptr;    // module 11
  IUnknownEx* m_pFrameExtra = nullptr;   // module 13
  CDrovenControl m_DrovenControl;
  CStringMessage* m_pStringMessage;
  int m_nTargetWidth;
  int m_nTargetHeight;
};
