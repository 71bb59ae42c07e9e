// The room list: the rooms this machine holds in the platform database, to load one
// (its module checked and asked for its attributes), delete one or reload the list.
// Only "关 闭" closes it: Enter does nothing and Escape is swallowed. The host reads
// m_ModuleInitParameter after OpenGameServer gave true. User-interface thread only.
#pragma once

#include "CDialog.h"
#include "CServerInfoBuffer.h"
#include "CServerListControl.h"

class CDlgServerItem : public CDialog {
 public:
  CDlgServerItem();
  ~CDlgServerItem() override;

  // Shows the list; true when a room was loaded (ended with 1000).
  bool OpenGameServer();
  // Loads that room of this machine without a window; problems go to the trace.
  bool OpenGameServer(WORD serverId);

  tagModuleInitParameter m_ModuleInitParameter;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  BOOL PreTranslateMessage(MSG* msg) override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  bool GetModuleInitParameter(const tagGameServerInfo* info, bool traceOnly);
  bool LoadDBServerItem();
  bool UpdateControlStatus();

 private:
  void OnBnClickedLoadServer();
  void OnBnClickedDeleteServer();
  tagGameServerInfo* SelectedServer() const;

  CServerListControl m_ServerListControl;
  CServerInfoBuffer m_ServerInfoBuffer;
};
