// The data of the game generated into a new folder below the program's for a test,
// removed with the fixture. One test thread.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "FishOneData.h"
#include "HeadlessEngine.h"
#include "module.h"

class GeneratedFishOneData {
 protected:
  ~GeneratedFishOneData() {
    if (!root_.empty()) std::filesystem::remove_all(root_);
  }
  // The complete data in a folder named after `stem`; failures are the test's.
  void GenerateData(const std::string& stem) {
    std::string pattern = win32::ProgramFolder() + "/" + stem + "XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    prefix_ = root_.filename().string() + "\\";
    DataFolder folder(root_.string(), prefix_);
    ASSERT_TRUE(GenerateFishOne(folder, FishOneVariant::Complete)) << folder.Error();
  }
  // The resource script's engine name.
  std::string ContentScript() const { return prefix_ + "Ferrow\\content.txt"; }

  std::filesystem::path root_;
  std::string prefix_;  // what the engine's names start with
};
