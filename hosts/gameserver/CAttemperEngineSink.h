// The room's logic on the dispatch thread: connections and their bindings, logon through
// the database worker, seats and readiness, game messages to the tables, robots, and the
// user items' changes sent to the room and written to the database. Every call arrives
// under the dispatch engine's lock.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "CAndroidUserManager.h"
#include "CServerUserManager.h"
#include "CTableFrame.h"
#include "IAttemperEngine.h"
#include "IDataBaseEngine.h"
#include "MatchInterfaces.h"
#include "ITCPNetworkEngine.h"
#include "RoomConfig.h"
#include "RoomProtocol.h"

class CPersonalRoomUnits;
struct DBO_GR_MatchResult;

inline constexpr DWORD IDI_ANDROID_SEAT = 300;
// Control of the host, sent through the dispatch engine: the room closes (no data).
inline constexpr WORD CT_CLOSE_ROOM = 1;

class CAttemperEngineSink : public IAttemperEngineSink, public TableFrameHost {
 public:
  CAttemperEngineSink(RoomConfig& config, tagOstrelAttrib& attrib);
  ~CAttemperEngineSink();

  // Wiring, before the engines start.
  void SetEngines(ITCPNetworkEngine* pNetwork, IDataBaseEngine* pDataBase, ITimerEngine* pTimer);
  std::vector<std::unique_ptr<CTableFrame>>& Tables() { return m_Tables; }
  CServerUserManager& UserManager() { return m_ServerUserManager; }
  CAndroidUserManager& AndroidManager() { return m_AndroidUserManager; }
  IServerUserItemSink* GetUserItemSink() { return &m_UserItemSink; }
  IMainServiceFrame* GetMainServiceFrame() { return &m_MainServiceFrame; }
  // A match room's match service (not owned); set before the engines start.
  void SetMatchManager(IGameTarnelManager* pManager) { m_pMatch = pManager; }
  // A personal-room room's service (not owned); set before the engines start.
  void SetPersonalRoom(CPersonalRoomUnits* pPersonal) { m_pPersonal = pPersonal; }

  void Release() override {}
  void* QueryInterface(const GUID& Guid, DWORD dwQueryVer) override;
  bool OnAttemperEngineStart(IUnknownEx* pIUnknownEx) override;
  bool OnAttemperEngineConclude(IUnknownEx* pIUnknownEx) override;
  bool OnEventControl(WORD wControlID, VOID* pData, WORD wDataSize) override;
  bool OnEventCustom(WORD, VOID*, WORD) override { return false; }
  bool OnEventTimer(DWORD dwTimerID, DWORD dwBindParameter) override;
  bool OnEventDataBase(WORD wRequestID, DWORD dwContextID, VOID* pData, WORD wDataSize) override;
  bool OnEventTCPSocketLink(WORD, INT) override { return false; }
  bool OnEventTCPSocketShut(WORD, BYTE) override { return false; }
  bool OnEventTCPSocketRead(WORD, DWORD, VOID*, WORD) override { return false; }
  bool OnEventTCPNetworkBind(DWORD dwClientAddr, DWORD dwSocketID) override;
  bool OnEventTCPNetworkShut(DWORD dwClientAddr, DWORD dwActiveTime, DWORD dwSocketID) override;
  bool OnEventTCPNetworkRead(DWORD dwCommand, VOID* pData, WORD wDataSize, DWORD dwSocketID) override;

  bool SendUserData(IServerUserItem* pIServerUserItem, WORD wMainCmdID, WORD wSubCmdID, const VOID* pData,
                    WORD wDataSize) override;

 private:
  struct Binding : tagBindParameter {
    bool bLogonPending = false;
    WCHAR szPassword[33] = {};  // the digest of a pending logon, wiped when it is answered
  };

  // The host's user item sink.
  class UserItemSink : public IServerUserItemSink {
   public:
    explicit UserItemSink(CAttemperEngineSink& owner) : m_Owner(owner) {}
    void Release() override {}
    void* QueryInterface(const GUID& Guid, DWORD dwQueryVer) override;
    bool OnEventUserItemScore(IServerUserItem* pIServerUserItem, BYTE cbReason) override;
    bool OnEventUserItemWaste(IServerUserItem*, SCORE) override { return true; }
    bool OnEventUserItemStatus(IServerUserItem* pIServerUserItem, WORD wOldTableID, WORD wOldChairID) override;
    bool OnEventUserItemRight(IServerUserItem*, DWORD, DWORD, bool) override { return true; }
    bool OnEventUserItemReward(IServerUserItem*, bool, bool) override { return true; }
    bool OnEventUserItemTask(IServerUserItem*, WORD) override { return true; }
    bool OnEventUserItemChange(IServerUserItem* pIServerUserItem, _stItem& Item, bool, bool) override;
    bool OnEventUserItemAccount(IServerUserItem*) override { return true; }

   private:
    CAttemperEngineSink& m_Owner;
  };

  class MainServiceFrame : public IMainServiceFrame {
   public:
    explicit MainServiceFrame(CAttemperEngineSink& owner) : m_Owner(owner) {}
    void Release() override {}
    void* QueryInterface(const GUID& Guid, DWORD dwQueryVer) override;
    bool SendSocketMessage(DWORD dwSocketID, LPCWSTR pszMessage, WORD wType, BOOL) override;
    bool SendUserMessage(IServerUserItem* pIServerUserItem, LPCWSTR pszMessage, WORD wType) override;
    bool SendUserData(IServerUserItem* pIServerUserItem, WORD wMainCmdID, WORD wSubCmdID, VOID* pData,
                      WORD wDataSize) override;
    bool SendRoomData(DWORD dwTarget, WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize) override;

   private:
    CAttemperEngineSink& m_Owner;
  };

  static bool IsAndroidSocket(DWORD dwSocketID) { return (dwSocketID & 0xFFFF) >= INDEX_ANDROID; }
  Binding* BindingOf(DWORD dwSocketID);
  bool SendSocketData(DWORD dwSocketID, WORD wMainCmdID, WORD wSubCmdID, const VOID* pData, WORD wDataSize);
  void SendRoomData(WORD wMainCmdID, WORD wSubCmdID, const VOID* pData, WORD wDataSize, IServerUserItem* pExcept);
  void SendRequestFailure(DWORD dwSocketID, WORD wMainCmdID, WORD wSubCmdID, LONG lCode, const std::u16string& text);
  void SendSystemMessage(DWORD dwSocketID, WORD wType, const std::u16string& text);
  static tagUserEnter UserEnterOf(IServerUserItem* pIServerUserItem);

  bool OnLogon(WORD wSubCmdID, VOID* pData, WORD wDataSize, DWORD dwSocketID);
  bool OnUser(WORD wSubCmdID, VOID* pData, WORD wDataSize, DWORD dwSocketID);
  bool OnFrame(WORD wSubCmdID, VOID* pData, WORD wDataSize, DWORD dwSocketID);
  bool OnGame(WORD wSubCmdID, VOID* pData, WORD wDataSize, DWORD dwSocketID);
  bool OnLogonSuccess(DWORD dwSocketID, VOID* pData, WORD wDataSize);
  bool OnLogonFailure(DWORD dwSocketID, VOID* pData, WORD wDataSize);
  void LeaveRoom(IServerUserItem* pIServerUserItem, DWORD dwReason);
  // The room closes: every running game is broken off as dismissed (the game module
  // settles each seat once), then everyone present leaves (scores written, visits
  // closed). Logons are refused from then on.
  void CloseRoom();
  void WriteVariation(IServerUserItem* pIServerUserItem);
  void SeatOneAndroid();
  CTableFrame* TableOf(IServerUserItem* pIServerUserItem);

  // The match room's side (CAttemperEngineMatch.cpp).
  bool OnMatchTimer(DWORD dwTimerID, DWORD dwBindParameter);
  bool OnMatchDataBase(WORD wRequestID, VOID* pData, WORD wDataSize);
  void SettleForLeaver(WORD wRequestID, const DBO_GR_MatchResult& answer);
  void SignUpOneAndroid();

  // The personal rooms' side (CAttemperEnginePersonal.cpp).
  bool OnPersonal(WORD wSubCmdID, VOID* pData, WORD wDataSize, DWORD dwSocketID);
  bool OnPersonalDataBase(WORD wRequestID, DWORD dwContextID, VOID* pData, WORD wDataSize);

  RoomConfig& m_Config;
  tagOstrelAttrib& m_Attrib;
  IGameTarnelManager* m_pMatch = nullptr;
  CPersonalRoomUnits* m_pPersonal = nullptr;
  ITCPNetworkEngine* m_pNetwork = nullptr;
  IDataBaseEngine* m_pDataBase = nullptr;
  ITimerEngine* m_pTimer = nullptr;
  UserItemSink m_UserItemSink;
  MainServiceFrame m_MainServiceFrame;
  CServerUserManager m_ServerUserManager;
  CAndroidUserManager m_AndroidUserManager;
  std::vector<std::unique_ptr<CTableFrame>> m_Tables;
  std::unordered_map<WORD, Binding> m_Bindings;
  bool m_bClosing = false;
  // Bank figures already written per user (score moved into the bank since entry).
  std::unordered_map<DWORD, SCORE> m_InsureWritten;
};
