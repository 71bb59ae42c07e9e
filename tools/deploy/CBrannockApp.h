// The tool's application object: owns the server list for the whole run and
// runs the main dialog. User-interface thread.
#pragma once

#include <string>

#include "CServerList.h"
#include "CWinApp.h"

class CBrannockApp : public CWinApp {
 public:
  CBrannockApp(int& argc, char** argv);

  // Runs the main dialog modally; false, so the program ends once it closes.
  BOOL InitInstance();

  brannock::CServerList m_ServerArray;
  int m_nEditIndex = -1;  // the entry the edit dialog works on; -1 a new one
};
