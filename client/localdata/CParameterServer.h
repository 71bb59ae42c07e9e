#pragma once

#include "types.h"

// One game room's settings, kept in memory only. The lobby's user-interface thread only.
class CParameterServer {
 public:
  CParameterServer();
  virtual ~CParameterServer() = default;
  CParameterServer(const CParameterServer&) = default;
  CParameterServer& operator=(const CParameterServer&) = default;

  void DefaultParameter();

  bool m_bTakePassword;
  TCHAR m_szPassword[33];
};
