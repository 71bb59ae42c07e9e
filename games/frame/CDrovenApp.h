// Base of a frame game's application (one global object). Run makes the
// dialog layer's application, then InitInstance, the message loop while it
// succeeded (playing the input script HALVIK_INPUT_SCRIPT names, when one is
// set: CScriptedInput), and ExitInstance. The standard start-up makes the frame's own
// window holding the game view; a game with its own window overrides both.
// Threads: the user-interface thread.
#pragma once

#include <string>

#include "CD3DSound.h"
#include "CDrovenService.h"
#include "CFrameWnd.h"

class CDrovenEngine;

class CDrovenApp {
 public:
  CDrovenApp();
  virtual ~CDrovenApp();
  CDrovenApp(const CDrovenApp&) = delete;
  CDrovenApp& operator=(const CDrovenApp&) = delete;

  static CDrovenApp* GetInstance();
  int Run(int argc, char** argv);

  virtual BOOL InitInstance();
  virtual int ExitInstance();
  // A new frame window (no system window yet), or null.
  virtual CFrameWnd* CreateFrameWindow();
  // The inner size of the standard frame window: the size the game's view lays out on.
  virtual SIZE GetFrameSize() const { return SIZE{1024, 768}; }
  // A new engine for the frame's version word, or null when the game cannot
  // serve that version.
  virtual CDrovenEngine* CreateEngineInstance(DWORD frameVersion) = 0;

  const std::u16string& GetCommandLine() const { return m_CommandLine; }
  void SetCommandLine(const std::u16string& commandLine) { m_CommandLine = commandLine; }
  CFrameWnd* GetMainWnd() const { return m_pMainWnd; }
  CD3DSound& GetD3DSound() { return *CD3DSound::GetInstance(); }
  CDrovenService& GetDrovenService() { return m_DrovenService; }

  // Version word the frame creates engines with: 6.0.1.0.
  static constexpr DWORD kFrameVersion = 0x06000100;

 protected:
  CFrameWnd* m_pMainWnd = nullptr;
  CDrovenService m_DrovenService;
  std::u16string m_CommandLine;

 private:
  CDrovenEngine* m_pEngine = nullptr;
  CFrameWnd* m_pFrame = nullptr;
};

// "由于 [ %s ] 游戏程序启动失败。" in a box with an OK button.
void ShowStartFailure(const std::u16string& reason);
