// A game module loaded by name as the game server loads it: its seed set through its
// exported function, its manager, and one table sink on a test table frame. A record
// sent by a module read back by its type. One test thread.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ModuleInterfaces.h"
#include "module.h"

namespace moduletest {

// The record in the bytes, zero where they are short; the size must be the record's.
template <typename T>
T As(const std::vector<BYTE>& data) {
  T record;
  EXPECT_EQ(data.size(), sizeof(T));
  std::memset(&record, 0, sizeof record);
  std::memcpy(&record, data.data(), std::min(sizeof(T), data.size()));
  return record;
}

class LoadedModule {
 public:
  LoadedModule() = default;
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;
  ~LoadedModule() {
    if (sink_) sink_->Release();
    if (manager_) manager_->Release();
    if (module_) win32::FreeModule(module_);
  }

  // Loads the module, seeds it and makes a table sink initialised on `table`; failures
  // are the test's (use with ASSERT_NO_FATAL_FAILURE).
  void Load(const char* name, const char* seedFunction, unsigned seed, IUnknownEx* table) {
    std::string error;
    module_ = win32::LoadModule(name, &error);
    ASSERT_NE(module_, nullptr) << error;
    auto setSeed = win32::FindFunction<void (*)(unsigned)>(module_, seedFunction, &error);
    ASSERT_NE(setSeed, nullptr) << error;
    setSeed(seed);
    auto create = win32::FindFunction<CreateOstrelManagerFn>(module_, kCreateOstrelManager, &error);
    ASSERT_NE(create, nullptr) << error;
    manager_ = static_cast<IOstrelManager*>(create(IID_IOstrelManager, VER_IOstrelManager));
    ASSERT_NE(manager_, nullptr);
    sink_ = static_cast<ITableFrameSink*>(manager_->CreateTableFrameSink(IID_ITableFrameSink, VER_ITableFrameSink));
    ASSERT_NE(sink_, nullptr);
    ASSERT_TRUE(sink_->InitializeSink(table));
  }

  IOstrelManager* Manager() const { return manager_; }
  ITableFrameSink* Sink() const { return sink_; }

 private:
  HMODULE module_ = nullptr;
  IOstrelManager* manager_ = nullptr;
  ITableFrameSink* sink_ = nullptr;
};

}  // namespace moduletest
