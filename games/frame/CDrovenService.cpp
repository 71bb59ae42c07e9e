/*
 * Connects the kernel to the game's engine and to two optional listeners, the user event sink and
 * the message pane. CreateDrovenService makes the kernel and attaches it to the existing engine;
 * from then on the OnKernel calls pass events to the engine first, then the sink, then the pane.
 * DestroyDrovenService undoes this and may be called again without effect.
 */
#include "CDrovenService.h"

#include "CDrovenEngine.h"
#include "CGlobalUnits.h"
#include "thread.h"

namespace {
void ReleaseKernel(CClientKernel* kernel) {
  if (kernel) kernel->Release();
}
}  // namespace

CDrovenService::CDrovenService() : m_Kernel(nullptr, &ReleaseKernel) {
  // The service is a member of CDrovenApp, so this runs while the application object is being
  // constructed, before InitInstance.
  CGlobalUnits::GetInstance()->RegisterGlobalModule(MODULE_FRAME_SERVICE, static_cast<IDrovenFrameModule*>(this));
}

CDrovenService::~CDrovenService() {
  DestroyDrovenService();
  CGlobalUnits* units = CGlobalUnits::GetInstance();
  if (units->QueryGlobalModule(MODULE_FRAME_SERVICE, IID_IUnknownEx, VER_DROVEN) == static_cast<IUnknownEx*>(this))
    units->RegisterGlobalModule(MODULE_FRAME_SERVICE, nullptr);
}

void* CDrovenService::QueryInterface(const GUID& guid, DWORD version) {
  QUERYINTERFACE(IDrovenFrameModule, guid, version);
  QUERYINTERFACE_IUNKNOWNEX(IDrovenFrameModule, guid, version);
  return nullptr;
}

bool CDrovenService::CreateDrovenService(const std::u16string& commandLine) {
  // A second call keeps the running kernel and ignores the new command line.
  if (m_Kernel) return true;
  CDrovenEngine* engine = CDrovenEngine::GetInstance();
  if (engine == nullptr) return false;
  m_Kernel.reset(new CClientKernel());
  // On failure here the engine has not been given the kernel yet, so dropping the kernel is
  // enough.
  if (!m_Kernel->InitClientKernel(commandLine, this) || !engine->CreateEngineWindow()) {
    m_Kernel.reset();
    return false;
  }
  // Set before OnEngineInit, so that events arriving during it reach the engine and a failure can
  // detach it again.
  m_pEngine = engine;
  engine->SetClientKernel(m_Kernel.get());
  engine->SetStringMessage(m_pIStringMessage);
  if (!engine->OnEngineInit()) {
    DestroyDrovenService();
    return false;
  }
  // Sent last, when the engine has finished its own initialisation.
  m_Kernel->SendClientStart();
  return true;
}

// The engine is touched only while it is still the current one: its destructor clears that entry,
// so a deleted engine is never called through m_pEngine.
void CDrovenService::DestroyDrovenService() {
  if (!m_Kernel) return;
  m_Kernel->CloseLink();
  // The engine may outlive the service; it must not reach a kernel that is gone.
  if (m_pEngine && CDrovenEngine::GetInstance() == m_pEngine) m_pEngine->SetClientKernel(nullptr);
  // Cleared before the kernel is released, so events raised during the release no longer reach the
  // engine.
  m_pEngine = nullptr;
  m_Kernel.reset();
}

bool CDrovenService::SendChatMessage(const WCHAR* text) { return m_Kernel && m_Kernel->SendChatMessage(text); }

// Null removes the sink and succeeds. An object without the interface also removes the old sink,
// but the answer is false.
bool CDrovenService::SetUserEventSink(IUnknownEx* sink) {
  m_pIUserEventSink = sink ? static_cast<IUserEventSink*>(sink->QueryInterface(IID_IUserEventSink, VER_DROVEN)) : nullptr;
  return sink == nullptr || m_pIUserEventSink != nullptr;
}

bool CDrovenService::SetStringMessage(IUnknownEx* sink) {
  m_pIStringMessage = sink ? static_cast<IStringMessage*>(sink->QueryInterface(IID_IStringMessage, VER_DROVEN)) : nullptr;
  // A pane set before the engine is attached is handed over by CreateDrovenService instead.
  if (m_pEngine) m_pEngine->SetStringMessage(m_pIStringMessage);
  return sink == nullptr || m_pIStringMessage != nullptr;
}

bool CDrovenService::IsOwnUser(IClientUserItem* user) const {
  return m_Kernel && user != nullptr && m_Kernel->GetMeUserItem() == user;
}

bool CDrovenService::OnKernelGameMessage(WORD subCmdID, const void* data, WORD dataSize) {
  return m_pEngine && m_pEngine->OnGameMessage(subCmdID, data, dataSize);
}

bool CDrovenService::OnKernelSceneMessage(BYTE gameStatus, bool lookon, const void* data, WORD dataSize) {
  if (m_pEngine == nullptr) return false;
  // Set before the scene is delivered, so the engine already reads the new status inside
  // OnSceneMessage.
  m_pEngine->SetGameStatus(gameStatus);
  return m_pEngine->OnSceneMessage(gameStatus, lookon, data, dataSize);
}

void CDrovenService::OnKernelUserEnter(IClientUserItem* user, bool lookon) {
  if (m_pEngine) m_pEngine->OnEventUserEnter(user, lookon);
  if (m_pIUserEventSink) m_pIUserEventSink->OnUserEnter(user, lookon);
  // The user's own arrival is not announced in the pane.
  if (m_pIStringMessage && !IsOwnUser(user)) m_pIStringMessage->InsertUserEnter(user->GetUserNickname());
}

void CDrovenService::OnKernelUserLeave(IClientUserItem* user, bool lookon) {
  if (m_pEngine) m_pEngine->OnEventUserLeave(user, lookon);
  if (m_pIUserEventSink) m_pIUserEventSink->OnUserLeave(user, lookon);
  if (m_pIStringMessage && !IsOwnUser(user)) m_pIStringMessage->InsertUserLeave(user->GetUserNickname());
}

void CDrovenService::OnKernelUserScore(IClientUserItem* user, bool lookon) {
  if (m_pEngine) m_pEngine->OnEventUserScore(user, lookon);
  if (m_pIUserEventSink) m_pIUserEventSink->OnUserScore(user, lookon);
}

void CDrovenService::OnKernelUserStatus(IClientUserItem* user, BYTE previousStatus, bool lookon) {
  if (m_pEngine) m_pEngine->OnEventUserStatus(user, lookon);
  if (m_pIUserEventSink) m_pIUserEventSink->OnUserStatus(user, lookon);
  // Only the change to offline is written; a repeated offline status adds no second line.
  if (m_pIStringMessage && user->GetUserState() == US_OFFLINE && previousStatus != US_OFFLINE)
    m_pIStringMessage->InsertUserOffLine(user->GetUserNickname());
}

void CDrovenService::OnKernelSystemMessage(const WCHAR* text, WORD, WORD) {
  if (m_pIStringMessage) m_pIStringMessage->InsertSystemString(text);
}

void CDrovenService::OnKernelReset() {
  if (m_pEngine) {
    // 0 stops any clock, so OnClockStopped reaches the game before OnEngineReset.
    m_pEngine->KillGameClock(0);
    m_pEngine->OnEngineReset();
  }
}

// A handler replaces the default, which ends the message loop and so leads Run to ExitInstance.
void CDrovenService::OnKernelClose() {
  if (m_CloseHandler)
    m_CloseHandler();
  else
    PostQuitMessage(0);
}
