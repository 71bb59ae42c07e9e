/*
 * Runs the match dialog modally and reports success only for end code 1000.
 */
#include "CDlgServerMatch.h"

#include <cstring>

#include "BrindleTemplates.h"

CDlgServerMatch::CDlgServerMatch() : CDialog(ServerMatchTemplate()) {
  std::memset(&m_ModuleInitParameter, 0, sizeof(m_ModuleInitParameter));
}

bool CDlgServerMatch::OpenGameMatch() { return DoModal() == 1000; }
