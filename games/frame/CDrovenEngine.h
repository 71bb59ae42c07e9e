// Base of a frame game's engine: a hidden window that views and dialogs reach
// with window messages, the game's clock, its status and sounds, and the road
// to the frame's kernel. The game derives from it and implements the callbacks
// of IDrovenEngine it needs; the others keep the frame's behaviour.
//
// The clock: one at a time. SetGameClock starts it with the seconds given; once
// a second the seconds left go down by one and OnClockTick gets them; after the
// tick that reaches 0 the clock ends by itself (OnClockStopped). A new
// SetGameClock replaces a running clock; KillGameClock ends it early. The view
// (global module 11) hears each change first through SetUserClock.
//
// Threads: the user-interface thread.
#pragma once

#include <string>

#include "DrovenInterfaces.h"
#include "MessageWindow.h"

class CDrovenEngine : public win32::MessageWindow, public IDrovenEngine {
 public:
  CDrovenEngine();
  ~CDrovenEngine() override;

  // The process's engine (the last one made), or null.
  static CDrovenEngine* GetInstance();

  void Release() override { delete this; }
  void* QueryInterface(const GUID& guid, DWORD version) override;

  // Makes the hidden window; the frame calls it before OnEngineInit.
  bool CreateEngineWindow();
  void SetClientKernel(IClientKernel* kernel) { m_pIClientKernel = kernel; }
  void SetStringMessage(IStringMessage* pane) { m_pIStringMessage = pane; }
  IStringMessage* GetStringMessage() const { return m_pIStringMessage; }

  // Game requests 200/sub to the server.
  bool SendSocketData(WORD subCmdID, const void* data = nullptr, WORD dataSize = 0);
  bool SendUserReady(const void* data = nullptr, WORD dataSize = 0);
  bool SetGameClock(WORD chairID, WORD clockID, UINT seconds);
  bool KillGameClock(WORD clockID);
  // Seconds left on the view chair's clock, 0 when none runs for it.
  UINT GetUserClock(WORD viewChairID) const;
  WORD GetClockChairID() const { return m_wClockChairID; }
  void SetGameStatus(BYTE status);
  BYTE GetGameStatus() const;
  WORD GetMeChairID() const;
  IClientUserItem* GetMeUserItem() const;
  IClientUserItem* GetTableUserItem(WORD chairID) const;
  // Chairs as the view numbers them: the frame keeps the server's numbering.
  WORD SwitchViewChairID(WORD chairID) const;
  bool IsLookonMode() const;
  // WAVE resources of the game's data folder, when the sound switches allow.
  bool PlayGameSound(HINSTANCE module, const WCHAR* waveName);
  bool PlayBackGroundSound(HINSTANCE module, const WCHAR* waveName);
  bool StopSound();
  // Brings the frame window to the front.
  bool ActiveDroven();

  // The background-music switch changed.
  virtual bool OnBackGroundSoundSwitch(bool allow);
  // The frame's options command: the game shows its options, if it has any. The
  // default does nothing and answers false.
  virtual bool OnGameOptionSet();
  // Asked when the frame window is about to close: a text (room for size
  // characters) asks the user to confirm; left empty, the window closes.
  virtual bool GetQuitConfirmText(LONGLONG value, WCHAR* text, WORD size);

  // The frame's own handling of these callbacks.
  bool OnEventInsureMessage(WORD subCmdID, const void* data, WORD dataSize) override;
  bool OnEventUserScore(IClientUserItem* user, bool lookon) override;
  bool OnEventUserForceQuit(IClientUserItem* user, WCHAR* text, WORD size) override;
  bool GetUserForceQuitScoreTips(IClientUserItem* user, WCHAR* text, WORD size) override;
  bool OnEventUserOnlineReward(const void* data, WORD dataSize) override;

  IClientKernel* GetClientKernel() const { return m_pIClientKernel; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  IClientKernel* m_pIClientKernel = nullptr;    // not owned
  IStringMessage* m_pIStringMessage = nullptr;  // not owned, may be null

 private:
  void OnClockTimer();

  WORD m_wClockChairID = INVALID_CHAIR;
  WORD m_wClockID = 0;
  UINT m_nClockLeft = 0;
  bool m_bClockRunning = false;
  BYTE m_cbGameStatus = 0;
};
