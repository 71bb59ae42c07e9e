// A folder inside the program folder for the font and text-table tests, and the engine log.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "HGE.h"
#include "module.h"

class FontFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    hge_ = hgeCreate(HGE_VERSION);
    ASSERT_NE(hge_, nullptr);
    std::string pattern = win32::ProgramFolder() + "/engfontXXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    rel_ = root_.filename().string();
    log_ = (root_ / "engine.log").string();
    hge_->State_SetText(HGE_LOGFILE, log_.c_str());
  }
  void TearDown() override {
    hge_->State_SetText(HGE_LOGFILE, "");
    hge_->System_Release();
    std::filesystem::remove_all(root_);
  }
  // writes a file and gives its name relative to the program folder
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(root_ / name, std::ios::binary) << bytes;
    return rel_ + "\\" + name;
  }
  std::string Log() const {
    std::ifstream in(log_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool LogHas(const std::string& words) const { return Log().find(words) != std::string::npos; }

  HGE* hge_ = nullptr;
  std::filesystem::path root_;
  std::string rel_;
  std::string log_;
};
