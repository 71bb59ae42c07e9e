// The steps every factory of a game module takes (its exported manager factory and the
// manager's table and robot sinks): make the object, ask it for the requested interface,
// release it when it has none. No exception leaves them.
#pragma once

#include <new>
#include <utility>

#include "IUnknownEx.h"

// Asks a made object for the interface; the object is released when it has none (or
// the asking throws). Null stays null.
template <typename T>
void* QueryModuleObject(T* object, const GUID& guid, DWORD version) noexcept {
  if (object == nullptr) return nullptr;
  void* face = nullptr;
  try {
    face = object->QueryInterface(guid, version);
  } catch (...) {
    face = nullptr;
  }
  if (face == nullptr) object->Release();
  return face;
}

// Makes T from the arguments and asks it for the interface; null when the making fails.
template <typename T, typename... Args>
void* CreateModuleObject(const GUID& guid, DWORD version, Args&&... args) noexcept {
  T* object = nullptr;
  try {
    object = new T(std::forward<Args>(args)...);
  } catch (...) {
    return nullptr;
  }
  return QueryModuleObject(object, guid, version);
}
