// Keeps a game room supplied with robot players: a stock of robot accounts, one robot in
// and one out per five-second pulse by hour, rules, score and stay, the robots' game
// timers every second, and the messages between the host and each robot's socket id.
// The host owns it. Dispatch thread only (it calls back into the dispatch engine's
// network entry on that thread, under the re-entrant dispatch lock).
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "CAndroidUserItem.h"
#include "OstrelApi.h"

class OSTREL_API CAndroidUserManager : public IAndroidUserManager {
 public:
  CAndroidUserManager();
  virtual ~CAndroidUserManager();
  CAndroidUserManager(const CAndroidUserManager&) = delete;
  CAndroidUserManager& operator=(const CAndroidUserManager&) = delete;

  void Release() override {}
  void* QueryInterface(const GUID& Guid, DWORD dwQueryVer) override;
  bool StartService() override;
  bool ConcludeService() override;
  bool InitAndroidUser(tagAndroidUserParameter& Parameter) override;
  // Entries whose lower bound of stay or rounds is above the upper one are refused.
  bool SetAndroidStock(tagAndroidParameter AndroidParameter[], WORD wStockCount) override;
  bool DeleteAndroidUserItem(DWORD dwAndroidID) override;
  IAndroidUserItem* SearchAndroidUserItem(DWORD dwUserID, DWORD dwContextID) override;
  IAndroidUserItem* CreateAndroidUserItem(tagAndroidParameter& AndroidParameter) override;
  bool OnEventTimerPulse(DWORD dwTimerID, UINT nParameter) override;
  WORD GetAndroidCount() override { return static_cast<WORD>(m_AndroidUserItemMap.size()); }
  WORD GetAndroidUserInfo(tagAndroidUserInfo& AndroidUserInfo, DWORD dwServiceMode) override;
  bool SendDataToClient(DWORD dwAndroidID, WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize) override;
  bool SendDataToClient(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize) override;
  bool SendDataToServer(DWORD dwAndroidID, WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize) override;

  // Folder of the robot log files; by default "log" beside the program.
  void SetLogFolder(const std::string& folder) { m_strLogFolder = folder; }
  WORD GetStockCount() const { return m_wStockCount; }
  const tagAndroidParameter* GetStock() const { return m_AndroidParameter; }
  CAndroidUserItem* GetAndroidUserItem(WORD wIndex);
  std::size_t GetCreatedCount() const { return m_AndroidUserItemArray.size(); }

 protected:
  void FreeAndroidUserItem(DWORD dwUserID);
  CAndroidUserItem* ActiveAndroidUserItem(tagAndroidParameter& AndroidParameter);
  void NcaTextOut1(const std::u16string& text, WORD wServerID);

 private:
  CAndroidUserItem* RobotOfSocket(DWORD dwAndroidID);
  void Log(const std::u16string& text);
  bool TimerInout();
  bool TimerPulse();
  static DWORD DrawBetween(DWORD lower, DWORD upper, DWORD fallback);

  tagAndroidParameter m_AndroidParameter[MAX_ANDROID] = {};
  WORD m_wStockCount = 0;
  tagAndroidUserParameter m_Parameter{};
  std::unordered_map<DWORD, CAndroidUserItem*> m_AndroidUserItemMap;
  std::vector<CAndroidUserItem*> m_AndroidUserItemArray;
  std::vector<CAndroidUserItem*> m_AndroidUserItemBuffer;
  std::string m_strLogFolder;
};
