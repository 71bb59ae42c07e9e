// The two components the module manager loads: the kernel's database object and a game
// module's manager.
#pragma once

#include "CTempldateHelper.h"
#include "IDataBase.h"
#include "ModuleInterfaces.h"

inline constexpr DWORD VERSION_MODULE_MANAGER = 0x06010100;

class CDataBaseHelper : public CTempldateHelper<IDataBase> {
 public:
  CDataBaseHelper() : CTempldateHelper(IID_IDataBase, VERSION_MODULE_MANAGER, "CreateDataBase", u"Vantor.dll") {}
};

class COstrelManagerHelper : public CTempldateHelper<IOstrelManager> {
 public:
  explicit COstrelManagerHelper(const WCHAR* library = u"")
      : CTempldateHelper(IID_IOstrelManager, VERSION_MODULE_MANAGER, kCreateOstrelManager, library) {}
};
