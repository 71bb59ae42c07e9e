// A fresh HOME, XDG_CONFIG_HOME and work folder for each test; the real ones are never touched.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "CVoskRegKey.h"
#include "text.h"

// Serves as the base for local-data tests. gtest builds a new object per test, so dir_ and the
// folder beneath it are not shared between tests.
class LocalDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/sevrin_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    setenv("HOME", dir_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    std::filesystem::create_directory(work());
    CVoskRegKey::SetMainKeyName(u"Lobby");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string work() const { return dir_ + "/work"; }
  std::u16string work16() const { return win32::Utf8ToUtf16(work()); }
  // A file that cannot be opened gives an empty string, just as an empty file does.
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string dir_;
};
