/*
 * Resets a room's settings to no password taken and an empty text.
 */
#include "CParameterServer.h"

CParameterServer::CParameterServer() { DefaultParameter(); }

void CParameterServer::DefaultParameter() {
  m_bTakePassword = false;
  for (TCHAR& c : m_szPassword) c = 0;
}
