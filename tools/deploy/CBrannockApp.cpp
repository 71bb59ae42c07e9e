/*
 * Starts the tool: the dialog borrows the application's server list and edit index, which outlive
 * it, and DoModal blocks until it closes.
 */
#include "CBrannockApp.h"

#include <filesystem>
#include <system_error>

#include "CBrannockDlg.h"
#include "module.h"
#include "text.h"

CBrannockApp::CBrannockApp(int& argc, char** argv) : CWinApp(argc, argv) {}

BOOL CBrannockApp::InitInstance() {
  std::error_code error;
  CBrannockDlg dialog(m_ServerArray, m_nEditIndex, win32::Utf8ToUtf16(win32::ProgramFolder()),
                      std::filesystem::current_path(error));
  dialog.DoModal();
  return FALSE;
}
