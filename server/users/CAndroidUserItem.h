// One robot player: a game client without a socket inside the game server. It follows its
// logon, seat and status, opens and closes its game side, runs one-second game timers and
// hands game, frame and scene messages to the game module's robot sink. Made, placed and
// kept by CAndroidUserManager. Dispatch thread only.
#pragma once

#include <vector>

#include "ModuleInterfaces.h"
#include "OstrelApi.h"

// A robot's game timer: id and whole seconds left.
struct tagAndroidTimerItem {
  DWORD dwTimerID;
  DWORD dwSecondsLeft;
};

class OSTREL_API CAndroidUserItem : public IAndroidUserItem {
 public:
  CAndroidUserItem();
  virtual ~CAndroidUserItem();
  CAndroidUserItem(const CAndroidUserItem&) = delete;
  CAndroidUserItem& operator=(const CAndroidUserItem&) = delete;

  void Release() override { delete this; }
  void* QueryInterface(const GUID& Guid, DWORD dwQueryVer) override;
  DWORD GetUserID() override { return m_AndroidParameter.dwUserID; }
  WORD GetTableID() override;
  WORD GetChairID() override;
  BYTE GetGameStatus() override { return m_cbGameStatus; }
  void SetGameStatus(BYTE cbGameStatus) override { m_cbGameStatus = cbGameStatus; }
  tagAndroidService* GetAndroidService() override { return &m_AndroidService; }
  tagAndroidParameter* GetAndroidParameter() override { return &m_AndroidParameter; }
  IServerUserItem* GetMeUserItem() override { return m_pIServerUserItem; }
  IServerUserItem* GetTableUserItem(WORD wChairID) override { return nullptr; }
  bool PerformSaveScore(SCORE lScore) override;
  bool PerformTakeScore(SCORE lScore) override;
  bool SendSocketData(WORD wSubCmdID, VOID* pData, WORD wDataSize) override;
  bool SendSocketData(WORD wSubCmdID) override { return SendSocketData(wSubCmdID, nullptr, 0); }
  bool KillGameTimer(UINT nTimerID) override;
  bool SetGameTimer(UINT nTimerID, UINT nElapse) override;
  bool SendUserReady(VOID* pData, WORD wDataSize) override;
  bool SendChatMessage(DWORD dwTargetUserID, LPCWSTR pszChatString, COLORREF crColor) override;

  // For the robot manager.
  bool OnSocketRead(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize);
  bool OnTimerPulse(DWORD dwTimerID, UINT nParameter);
  void RepositUserItem();
  void Place(WORD wAndroidIndex, IServerUserManager* pIServerUserManager, IAndroidUserManager* pIAndroidUserManager,
             IAndroidGameSink* pIAndroidGameSink);
  WORD GetRoundID() const { return m_wRoundID; }
  WORD GetAndroidIndex() const { return m_wAndroidIndex; }
  DWORD GetSocketID() const { return (static_cast<DWORD>(m_wRoundID) << 16) | m_wAndroidIndex; }
  bool HasSink() const { return m_pIAndroidGameSink != nullptr; }
  std::size_t GetTimerCount() const { return m_TimerItemActive.size(); }
  BYTE GetCachedStatus() const { return m_cbUserStatus; }

  // Timer records shared by every robot of the process (dispatch thread only).
  static std::size_t FreeTimerCount() { return m_TimerItemBuffer.size(); }

 private:
  bool OnSocketSubLogonFailure(VOID* pData, WORD wDataSize);
  bool OnSocketSubLogonFinish(VOID* pData, WORD wDataSize);
  bool OnSocketSubUserStatus(VOID* pData, WORD wDataSize);
  bool OnSocketSubSystemMessage(VOID* pData, WORD wDataSize);
  bool OnSocketGameMessage(WORD wSubCmdID, VOID* pData, WORD wDataSize);
  bool OnSocketFrameMessage(WORD wSubCmdID, VOID* pData, WORD wDataSize);
  void StartGameClient();
  void CloseGameClient();
  bool SendToServer(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize);
  void KillAllTimers();

  BYTE m_cbClientStarted = 0;
  BYTE m_cbGameStatus = 0;
  WORD m_wTableID = INVALID_TABLE;
  WORD m_wChairID = INVALID_CHAIR;
  BYTE m_cbUserStatus = US_NULL;
  IServerUserItem* m_pIServerUserItem = nullptr;
  tagAndroidService m_AndroidService{};
  tagAndroidParameter m_AndroidParameter{};
  WORD m_wRoundID = 1;
  WORD m_wAndroidIndex = 0xFFFF;
  std::vector<tagAndroidTimerItem*> m_TimerItemActive;
  IServerUserManager* m_pIServerUserManager = nullptr;
  IAndroidUserManager* m_pIAndroidUserManager = nullptr;
  IAndroidGameSink* m_pIAndroidGameSink = nullptr;

  // Owns the records it holds; they are freed when the process ends.
  struct TimerItemBuffer : std::vector<tagAndroidTimerItem*> {
    ~TimerItemBuffer() {
      for (tagAndroidTimerItem* item : *this) delete item;
    }
  };
  static TimerItemBuffer m_TimerItemBuffer;
};
