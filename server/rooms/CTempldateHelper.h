// Loads a component of a library named at run time: the library, its factory, the
// object. A library is looked for only in the program's own folder ("Name.dll" is
// libName.so there); a name with a path separator or ".." is refused. The helper owns the
// object and the library: a new load or the destruction releases the object, then
// unloads the library. The thread that uses it (the user-interface thread).
#pragma once

#include <string>

#include "IUnknownEx.h"
#include "types.h"

class CTempldateHelperBase {
 public:
  CTempldateHelperBase(const GUID& guid, DWORD version, const char* factory, const WCHAR* library);
  virtual ~CTempldateHelperBase();
  CTempldateHelperBase(const CTempldateHelperBase&) = delete;
  CTempldateHelperBase& operator=(const CTempldateHelperBase&) = delete;

  // Starts from nothing, then loads; false with the reason in GetErrorDescribe.
  bool LoadComponent();
  // Releases the object and unloads the library.
  void CloseComponent();
  void SetModuleCreateInfo(const WCHAR* library, const char* factory = nullptr);
  const WCHAR* GetErrorDescribe() const { return describe_; }
  const WCHAR* GetLibraryName() const { return library_; }
  bool IsLoaded() const { return module_ != nullptr; }

  // Whether a library name may be loaded: not empty, no separator, no "..".
  static bool IsSafeLibraryName(const std::u16string& name);

 protected:
  void* object_ = nullptr;

 private:
  virtual void ReleaseObject() = 0;
  void Describe(const std::u16string& text);

  const GUID& guid_;
  DWORD version_;
  char factory_[32] = {};
  WCHAR library_[260] = {};
  void* module_ = nullptr;
  WCHAR describe_[128] = {};
};

template <typename I>
class CTempldateHelper : public CTempldateHelperBase {
 public:
  CTempldateHelper(const GUID& guid, DWORD version, const char* factory, const WCHAR* library = u"")
      : CTempldateHelperBase(guid, version, factory, library) {}
  ~CTempldateHelper() override { CloseComponent(); }

  I* GetInterface() const { return static_cast<I*>(object_); }
  I* operator->() const { return GetInterface(); }

 private:
  void ReleaseObject() override { static_cast<I*>(object_)->Release(); }
};
