/*
 * Loads a component in three stages: the library, its factory function, then the object the
 * factory makes. LoadComponent first drops what an earlier load left, and turns a failure at any
 * stage, thrown or not, into a text kept in describe_. CloseComponent undoes a load in reverse
 * order. The stored names are read at the next load, so changing them leaves a loaded component as
 * it is.
 */
#include "CTempldateHelper.h"

#include <exception>

#include "module.h"
#include "text.h"

namespace {
using Factory = void* (*)(const GUID&, DWORD);
}

CTempldateHelperBase::CTempldateHelperBase(const GUID& guid, DWORD version, const char* factory, const WCHAR* library)
    : guid_(guid), version_(version) {
  SetModuleCreateInfo(library, factory);
}

// ReleaseObject is pure virtual here, so the derived destructor has to call CloseComponent before
// this one runs.
CTempldateHelperBase::~CTempldateHelperBase() = default;

// A null argument keeps the name already set; a longer name is cut to leave room for the
// terminator.
void CTempldateHelperBase::SetModuleCreateInfo(const WCHAR* library, const char* factory) {
  if (library) {
    std::u16string name(library);
    name.resize(std::min<std::size_t>(name.size(), 259));
    std::copy(name.begin(), name.end(), library_);
    library_[name.size()] = 0;
  }
  if (factory) {
    std::string name(factory);
    name.resize(std::min<std::size_t>(name.size(), 31));
    std::copy(name.begin(), name.end(), factory_);
    factory_[name.size()] = 0;
  }
}

bool CTempldateHelperBase::IsSafeLibraryName(const std::u16string& name) {
  return !name.empty() && name.find(u'/') == std::u16string::npos && name.find(u'\\') == std::u16string::npos &&
         name.find(u"..") == std::u16string::npos;
}

void CTempldateHelperBase::Describe(const std::u16string& text) {
  std::size_t n = std::min<std::size_t>(text.size(), 127);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), describe_);
  describe_[n] = 0;
}

void CTempldateHelperBase::CloseComponent() {
  // The object's code lies in the library, so the release must come before the unload.
  if (object_) {
    ReleaseObject();
    object_ = nullptr;
  }
  if (module_) {
    win32::FreeModule(module_);
    module_ = nullptr;
  }
}

bool CTempldateHelperBase::LoadComponent() {
  describe_[0] = 0;
  CloseComponent();
  std::u16string factory = win32::Utf8ToUtf16(factory_);
  try {
    std::u16string library(library_);
    // A refused name leaves module_ null and so ends in the same message as a failed load.
    if (IsSafeLibraryName(library)) module_ = win32::LoadModule(library);
    if (!module_) {
      Describe(u"“" + library + u"”模块加载失败");
      return false;
    }
    auto create = win32::FindFunction<Factory>(module_, factory_);
    if (!create) {
      Describe(u"找不到组件创建函数“" + factory + u"”");
      return false;
    }
    // If the factory throws, object_ stays null and the library stays loaded until the next load
    // or CloseComponent.
    object_ = create(guid_, version_);
    if (!object_) {
      Describe(u"调用函数“" + factory + u"”生成对象失败");
      return false;
    }
    return true;
  } catch (const std::exception& error) {
    Describe(u"由于“" + win32::Utf8ToUtf16(error.what()) + u"”，组件创建失败");
  } catch (const char* text) {
    Describe(u"由于“" + win32::Utf8ToUtf16(text ? text : "") + u"”，组件创建失败");
  } catch (const WCHAR* text) {
    Describe(u"由于“" + std::u16string(text ? text : u"") + u"”，组件创建失败");
  } catch (...) {
    Describe(u"组件创建函数“" + factory + u"”产生未知异常错误，组件创建失败");
  }
  return false;
}
