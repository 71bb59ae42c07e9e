// The frame's process-wide units: the sound switches, one option flag and the
// table of global modules (objects found by number and interface). Threads: the
// user-interface thread.
#pragma once

#include <map>

#include "IUnknownEx.h"
#include "types.h"

class CGlobalUnits {
 public:
  static CGlobalUnits* GetInstance();

  bool InitGlobalUnits();
  bool UnInitGlobalUnits();

  bool IsAllowGameSound() const { return m_bAllowSound; }
  bool IsAllowBackGroundSound() const { return m_bAllowBackGroundSound; }
  void SetAllowGameSound(bool allow) { m_bAllowSound = allow; }
  void SetAllowBackGroundSound(bool allow) { m_bAllowBackGroundSound = allow; }
  bool GetOptionFlag() const { return m_bOptionFlag; }
  void SetOptionFlag(bool flag) { m_bOptionFlag = flag; }

  // A later registration under the same number replaces the earlier; null removes it.
  bool RegisterGlobalModule(DWORD moduleID, IUnknownEx* object);
  // The module's interface, or null when it is not registered or does not answer.
  void* QueryGlobalModule(DWORD moduleID, const GUID& guid, DWORD version);
  // The optional component: the frame has none.
  IUnknownEx* GetOptionalComponent() const { return nullptr; }

 private:
  std::map<DWORD, IUnknownEx*> m_Modules;
  bool m_bAllowSound = true;
  bool m_bAllowBackGroundSound = true;
  bool m_bOptionFlag = true;
  bool m_bInitialized = false;
};

template <typename I>
I* QueryGlobalModule(DWORD moduleID, const GUID& guid, DWORD version) {
  return static_cast<I*>(CGlobalUnits::GetInstance()->QueryGlobalModule(moduleID, guid, version));
}
