// One operation's connection to the platform database: the kernel's database object,
// loaded for the operation and gone with it, set up from the process-wide settings.
// User-interface thread only.
#pragma once

#include "CDataBaseAide.h"
#include "ModuleHelpers.h"

class PlatformDBLink {
 public:
  // Loads the database object; on failure shows the text and IsReady is false.
  explicit PlatformDBLink(const WCHAR* createFailure);
  bool IsReady() const { return ready_; }
  // Connects; raises IDataBaseException*, which lives as long as this object.
  void Open();
  CDataBaseAide& Aide() { return aide_; }
  IDataBase* Database() const { return helper_.GetInterface(); }

  // A refused operation or a database exception: traced at level 3 and shown.
  static void Report(const WCHAR* text);
  // The file version of a server library of this program's folder, 0 when there is none
  // or the name could point elsewhere.
  static DWORD NativeVersion(const WCHAR* library);

 private:
  CDataBaseHelper helper_;
  CDataBaseAide aide_;
  class CModuleDBParameter* settings_ = nullptr;
  bool ready_ = false;
};
