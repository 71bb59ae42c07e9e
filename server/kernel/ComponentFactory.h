// The factory pattern every exported Create* function follows: make the object, ask it
// for the requested interface, and on any failure destroy it and give null. No
// exception leaves a factory.
#pragma once

#include <new>

#include "CTraceService.h"
#include "IUnknownEx.h"

// Make T (default-constructible, deletable through T*) and return its guid/version face.
// With bTraceFailure the failure text is traced at level 3 first.
template <typename T>
void* CreateComponent(const GUID& guid, DWORD dwInterfaceVer, bool bTraceFailure = false) noexcept {
  T* object = nullptr;
  try {
    object = new (std::nothrow) T();
    if (object == nullptr) throw u"创建失败";
    void* face = object->QueryInterface(guid, dwInterfaceVer);
    if (face == nullptr) throw u"接口查询失败";
    return face;
  } catch (const char16_t* text) {
    if (bTraceFailure) CTraceService::TraceString(text, TraceLevel_Exception);
  } catch (...) {
    if (bTraceFailure) CTraceService::TraceString(u"创建失败", TraceLevel_Exception);
  }
  delete object;
  return nullptr;
}
