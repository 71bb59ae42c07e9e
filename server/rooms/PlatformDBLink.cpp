/*
 * Sets up a database connection for one operation: the constructor loads the database object and
 * finds the settings, then Open connects with them and hands the object to the aide.
 */
#include "PlatformDBLink.h"

#include "CModuleDBParameter.h"
#include "CTraceService.h"
#include "CVoskService.h"
#include "ModuleMessage.h"

PlatformDBLink::PlatformDBLink(const WCHAR* createFailure) {
  CModuleDBParameter* settings = CModuleDBParameter::GetModuleDBParameter();
  if (!helper_.LoadComponent() || !settings) {
    ShowModuleMessage(createFailure);
    return;
  }
  settings_ = settings;
  ready_ = true;
}

void PlatformDBLink::Open() {
  // Needs IsReady: settings_ is null after a failed construction.
  const tagDataBaseParameter* p = settings_->GetPlatformDBParameter();
  helper_->SetConnectionInfo(p->szDataBaseAddr, p->wDataBasePort, p->szDataBaseName, p->szDataBaseUser,
                             p->szDataBasePass);
  helper_->OpenConnection();
  // Reached only if OpenConnection returns, so after an exception the aide has not been given the
  // database.
  aide_.SetDataBase(helper_.GetInterface());
}

void PlatformDBLink::Report(const WCHAR* text) {
  CTraceService::TraceString(text, TraceLevel_Exception);
  ShowModuleMessage(text);
}

DWORD PlatformDBLink::NativeVersion(const WCHAR* library) {
  DWORD version = 0;
  if (!library || !CTempldateHelperBase::IsSafeLibraryName(library)) return 0;
  CVoskService::GetModuleVersion(library, version);
  return version;
}
