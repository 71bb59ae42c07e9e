// The frame's service: global module 1 (the frame window's sinks and the chat
// road) and, once created, the kernel that links the game to the lobby and
// feeds its engine. Threads: the user-interface thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "CClientKernel.h"
#include "DrovenInterfaces.h"

class CDrovenEngine;

class CDrovenService final : public IDrovenFrameModule, public IClientKernelSink {
 public:
  // Registers itself as global module 1.
  CDrovenService();
  ~CDrovenService();
  CDrovenService(const CDrovenService&) = delete;
  CDrovenService& operator=(const CDrovenService&) = delete;

  // Links the process's engine (CDrovenEngine::GetInstance) to the lobby named
  // on the command line, makes its window and runs OnEngineInit. False without
  // an engine, when the lobby named is no window, or when the engine refuses.
  bool CreateDrovenService(const std::u16string& commandLine);
  void DestroyDrovenService();
  CClientKernel* GetClientKernel() const { return m_Kernel.get(); }
  // What the service does when the lobby ends the game (default: WM_QUIT).
  void SetCloseHandler(std::function<void()> handler) { m_CloseHandler = std::move(handler); }

  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD version) override;
  bool SendChatMessage(const WCHAR* text) override;
  bool SetUserEventSink(IUnknownEx* sink) override;
  bool SetStringMessage(IUnknownEx* sink) override;

  IStringMessage* GetStringMessage() const { return m_pIStringMessage; }

 private:
  bool OnKernelGameMessage(WORD subCmdID, const void* data, WORD dataSize) override;
  bool OnKernelSceneMessage(BYTE gameStatus, bool lookon, const void* data, WORD dataSize) override;
  void OnKernelUserEnter(IClientUserItem* user, bool lookon) override;
  void OnKernelUserLeave(IClientUserItem* user, bool lookon) override;
  void OnKernelUserScore(IClientUserItem* user, bool lookon) override;
  void OnKernelUserStatus(IClientUserItem* user, BYTE previousStatus, bool lookon) override;
  void OnKernelSystemMessage(const WCHAR* text, WORD length, WORD type) override;
  void OnKernelReset() override;
  void OnKernelClose() override;
  bool IsOwnUser(IClientUserItem* user) const;

  std::unique_ptr<CClientKernel, void (*)(CClientKernel*)> m_Kernel;
  CDrovenEngine* m_pEngine = nullptr;
  IUserEventSink* m_pIUserEventSink = nullptr;
  IStringMessage* m_pIStringMessage = nullptr;
  std::function<void()> m_CloseHandler;
};
