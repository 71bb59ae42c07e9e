/*
 * Runs the game from start to shutdown. Run collects the command line, InitInstance builds the
 * global units, frame window, engine, sound and service in that order, and ExitInstance takes them
 * down. ExitInstance also runs after a failed start, so it copes with parts that were not made.
 */
#include "CDrovenApp.h"

#include "CDrovenEngine.h"
#include "CDrovenFrameWnd.h"
#include "CGlobalUnits.h"
#include "CScriptedInput.h"
#include "CWinApp.h"
#include "text.h"

namespace {
CDrovenApp* g_app = nullptr;
}

CDrovenApp::CDrovenApp() { g_app = this; }

CDrovenApp::~CDrovenApp() {
  if (g_app == this) g_app = nullptr;
}

CDrovenApp* CDrovenApp::GetInstance() { return g_app; }

int CDrovenApp::Run(int argc, char** argv) {
  std::u16string commandLine;
  for (int i = 0; i < argc; ++i) {
    if (i > 0) commandLine += u' ';
    commandLine += win32::Utf8ToUtf16(argv[i]);
  }
  m_CommandLine = commandLine;
  // Lives until Run returns, so ExitInstance deletes the windows while it still exists.
  CWinApp app(argc, argv);
  if (InitInstance()) {
    // A script of input (HALVIK_INPUT_SCRIPT) plays the game as a person would.
    CScriptedInput input;
    input.PlayFromEnvironment();
    app.Run();
  }
  return ExitInstance();
}

void ShowStartFailure(const std::u16string& reason) {
  std::u16string text = FormatString(u"由于 [ %s ] 游戏程序启动失败。", reason.c_str());
  AfxMessageBox(text.c_str(), MB_OK);
}

BOOL CDrovenApp::InitInstance() {
  std::u16string failure;
  if (!CGlobalUnits::GetInstance()->InitGlobalUnits()) {
    failure = u"游戏环境初始化失败";
  } else if ((m_pFrame = CreateFrameWindow()) == nullptr) {
    // The chain stops at the first step that fails, and failure keeps that step's reason for the
    // message box.
    failure = u"游戏框架窗口创建失败";
  } else if ((m_pEngine = CreateEngineInstance(kFrameVersion)) == nullptr) {
    failure = u"游戏引擎对象创建失败";
  } else {
    m_pMainWnd = m_pFrame;
    CFrameWnd::SetMainWnd(m_pFrame);
    const SIZE size = GetFrameSize();
    m_pFrame->Create(nullptr, nullptr, WS_VISIBLE | WS_CAPTION | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                     RECT{0, 0, size.cx, size.cy});
    // The result is not checked: a machine without sound still starts the game.
    CD3DSound::GetInstance()->CreateD3DSound(nullptr);
    // Needs the engine made above, because the service finds it through
    // CDrovenEngine::GetInstance.
    if (m_DrovenService.CreateDrovenService(m_CommandLine)) return TRUE;
    failure = u"内核引擎创建失败";
  }
  ShowStartFailure(failure);
  return FALSE;
}

int CDrovenApp::ExitInstance() {
  // Goes first, while the engine is alive, so that the link is closed and the engine lets go of
  // the kernel.
  m_DrovenService.DestroyDrovenService();
  if (m_pEngine) {
    m_pEngine->Release();
    m_pEngine = nullptr;
  }
  if (m_pFrame) {
    if (CFrameWnd::GetMainWnd() == m_pFrame) CFrameWnd::SetMainWnd(nullptr);
    delete m_pFrame;
    m_pFrame = nullptr;
    m_pMainWnd = nullptr;
  }
  CD3DSound::GetInstance()->DestroyD3DSound();
  CGlobalUnits::GetInstance()->UnInitGlobalUnits();
  return 0;
}

CFrameWnd* CDrovenApp::CreateFrameWindow() { return new CDrovenFrameWnd(); }
