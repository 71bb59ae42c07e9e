// The component model every floor shares: interfaces found by GUID and a 32-bit version
// word, no reference counts (Release = the creator is done with the object).
#pragma once

#include "types.h"

#if defined(__GNUC__)
#define VANTOR_API __attribute__((visibility("default")))
#else
#define VANTOR_API
#endif

// Version word: byte 3 product, byte 2 main, byte 1 sub, byte 0 build.
inline constexpr DWORD VER_KERNEL = 0x06010100;

// True when a request for version `requested` may be served by a component of version `own`.
constexpr bool IsInterfaceVersionCompatible(DWORD requested, DWORD own) {
  if (((requested >> 8) & 0xFF) > ((own >> 8) & 0xFF)) return false;    // sub
  if (((requested >> 16) & 0xFF) != ((own >> 16) & 0xFF)) return false;  // main
  if ((requested & 0xFF) != (own & 0xFF)) return false;                  // build
  if (((requested >> 24) & 0xFF) != ((own >> 24) & 0xFF)) return false;  // product
  return true;
}

// Declares IID_<Name> and VER_<Name> for an interface of the kernel.
#define VANTOR_DECLARE_IID(Name, d1, d2, d3, b0, b1, b2, b3, b4, b5, b6, b7) \
  inline constexpr GUID IID_##Name{d1, d2, d3, {b0, b1, b2, b3, b4, b5, b6, b7}}; \
  inline constexpr DWORD VER_##Name = VER_KERNEL

VANTOR_DECLARE_IID(IUnknownEx, 0x5FEEC21E, 0xDBF3, 0x46F0, 0x9F, 0x57, 0xD1, 0xCD, 0x71, 0x1C, 0x46, 0xDE);

// Root of every interface. Objects are destroyed through Release, never through this type.
class IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IUnknownEx;
  virtual void Release() = 0;
  // Address of the requested interface inside the same object, or null.
  virtual void* QueryInterface(const GUID& guid, DWORD dwQueryVer) = 0;

 protected:
  ~IUnknownEx() = default;
};

VANTOR_DECLARE_IID(IServiceModule, 0x8E1A9C51, 0x3B0F, 0x4F4E, 0xA3, 0x6D, 0x11, 0x52, 0x9B, 0x77, 0x04, 0xC2);

// Base of every engine interface.
class IServiceModule : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IServiceModule;
  virtual bool StartService() = 0;
  virtual bool ConcludeService() = 0;

 protected:
  ~IServiceModule() = default;
};

// --- Answering QueryInterface -------------------------------------------------------
// Inside `void* QueryInterface(const GUID& guid, DWORD ver)` of a class Self:
//   if (void* p = AnswerInterface<IQueueService>(this, guid, ver)) return p;
//   if (void* p = AnswerUnknown<IQueueService>(this, guid, ver)) return p;   // main face
//   return nullptr;
// The version rule is checked against the kernel's own version word.
template <typename I, typename Self>
void* AnswerInterface(Self* self, const GUID& guid, DWORD version) {
  if (guid == I::kIID && IsInterfaceVersionCompatible(version, VER_KERNEL)) return static_cast<void*>(static_cast<I*>(self));
  return nullptr;
}

// The IUnknownEx identifier yields the object's main interface `Main`.
template <typename Main, typename Self>
void* AnswerUnknown(Self* self, const GUID& guid, DWORD version) {
  if (guid == IID_IUnknownEx && IsInterfaceVersionCompatible(version, VER_KERNEL))
    return static_cast<void*>(static_cast<IUnknownEx*>(static_cast<Main*>(self)));
  return nullptr;
}

// The same as macros, for code that prefers them (parameters named explicitly).
#define QUERYINTERFACE(Interface, Guid, dwQueryVer) \
  if (void* found_ = AnswerInterface<Interface>(this, Guid, dwQueryVer)) return found_
#define QUERYINTERFACE_IUNKNOWNEX(MainInterface, Guid, dwQueryVer) \
  if (void* found_ = AnswerUnknown<MainInterface>(this, Guid, dwQueryVer)) return found_

// --- Asking an object for an interface ------------------------------------------------
// QueryInterfaceOf<IQueueService>(pUnknown): the object's IQueueService face or null
// (null for a null object too).
template <typename I>
I* QueryInterfaceOf(IUnknownEx* object, DWORD version = VER_KERNEL) {
  if (object == nullptr) return nullptr;
  return static_cast<I*>(object->QueryInterface(I::kIID, version));
}

// The IUnknownEx face of an object that implements interface I.
template <typename I>
IUnknownEx* UnknownOf(I* object) {
  if (object == nullptr) return nullptr;
  return static_cast<IUnknownEx*>(object->QueryInterface(IID_IUnknownEx, VER_KERNEL));
}
