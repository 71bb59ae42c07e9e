// The personal-room service: checks each request's size (and the connection it names),
// and forwards it with the client's socket id and address to another server or to the
// database. Keeps no rooms and no users. Dispatch thread only.
#pragma once

#include "PersonalRoomInterfaces.h"

class CPavrelManager : public IPavrelManager {
 public:
  CPavrelManager();
  virtual ~CPavrelManager();

  void Release() override { delete this; }
  void* QueryInterface(const GUID& guid, DWORD dwQueryVer) override;

  bool StopService() override;
  bool StartService() override;
  IUnknownEx* GetServerUserItemSink() override { return nullptr; }
  void TestPersonal() override;
  bool OnTCPNetworkSubMBQueryGameServer(void* pData, WORD wDataSize, DWORD dwSocketID, tagBindParameter* pBindParameter,
                                        WORD wBindCount, ITCPSocketService* pITCPSocketService) override;
  bool OnTCPNetworkSubMBSearchServerTable(void* pData, WORD wDataSize, DWORD dwSocketID,
                                          tagBindParameter* pBindParameter, WORD wBindCount,
                                          ITCPSocketService* pITCPSocketService) override;
  bool OnTCPNetworkSubMBDissumeSearchServerTable(void* pData, WORD wDataSize, DWORD dwSocketID,
                                                 tagBindParameter* pBindParameter, WORD wBindCount,
                                                 ITCPSocketService* pITCPSocketService) override;
  bool OnTCPNetworkSubMBPersonalParameter(void* pData, WORD wDataSize, DWORD dwSocketID,
                                          IDataBaseEngine* pIDataBaseEngine) override;
  bool OnTCPNetworkSubMBQueryPersonalRoomList(void* pData, WORD wDataSize, DWORD dwSocketID,
                                              tagBindParameter* pBindParameter, WORD wBindCount,
                                              ITCPSocketService* pITCPSocketService) override;
  bool OnTCPNetworkSubQueryUserRoomScore(void* pData, WORD wDataSize, DWORD dwSocketID,
                                         IDataBaseEngine* pIDataBaseEngine) override;

  bool IsRunning() const { return m_cbRunning != 0; }

 private:
  // The connection's binding record, or null for an index outside the table.
  static tagBindParameter* BindingOf(DWORD dwSocketID, tagBindParameter* pBindParameter, WORD wBindCount);
  bool SearchTable(WORD wSubCmdID, const WCHAR* pszCode, DWORD dwValue, DWORD dwSocketID,
                   tagBindParameter* pBindParameter, WORD wBindCount, ITCPSocketService* pITCPSocketService);

  BYTE m_cbRunning = 0;
};
