/*
 * Checks dump naming, crash reports and the rule that the first dumper stays in charge. Code that
 * installs handlers or dies runs in a death-test child, so the test process keeps its own signal
 * handling. The parent then judges the child by its exit code and by the files it left in the
 * fixture's folders.
 */
#include "MiniDumper.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// std::tm counts years from 1900 and months from 0, so month 11 must print as 12; 5 and 9 show the
// zero padding.
TEST(MiniDumper, NameCarriesProgramAndLocalTime) {
  std::tm local{};
  local.tm_year = 2026 - 1900;
  local.tm_mon = 11;
  local.tm_mday = 16;
  local.tm_hour = 23;
  local.tm_min = 5;
  local.tm_sec = 9;
  EXPECT_EQ(MiniDumper::DumpName("/play/", "Game.exe", local), "/play/Game.exe.2026-12-16 23-05-09.dmp");
}

class CrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "fast");  // the child writes where the parent looks
    // The process id keeps test programs running at the same time out of each other's folders.
    folder_ = fs::temp_directory_path() / ("halvik-crash-" + std::to_string(::getpid()));
    other_ = folder_ / "other";
    fs::create_directories(other_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The dump files written into `dir`.
  static std::vector<fs::path> Dumps(const fs::path& dir) {
    std::vector<fs::path> found;
    // The iterator does not descend, so a dump in other_ is not counted for folder_.
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().extension() == ".dmp") found.push_back(entry.path());
    return found;
  }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path folder_;
  fs::path other_;
};

[[noreturn]] void Fault(int sig) {
  if (sig == SIGSEGV) {
    // volatile keeps the compiler from dropping the write; address 16 is the 0x10 expected in the
    // report.
    volatile std::uintptr_t address = 16;
    *reinterpret_cast<volatile int*>(address) = 1;
  } else if (sig == SIGABRT) {
    std::abort();
  } else {
    std::raise(sig);
  }
  // Reached if the signal did not end the process; code 0 then fails the expected 128 + sig.
  std::_Exit(0);
}

TEST_F(CrashTest, FatalSignalWritesDumpAndEndsNonZero) {
  const struct { int sig; const char* name; } cases[] = {
      {SIGSEGV, "SIGSEGV"}, {SIGABRT, "SIGABRT"}, {SIGFPE, "SIGFPE"}, {SIGBUS, "SIGBUS"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = folder_.string() + "/";
    EXPECT_EXIT(
        {
          MiniDumper dumper(true, dir);
          MiniDumper second(true, other_.string() + "/");  // the first stays in charge
          Fault(c.sig);
        },
        ::testing::ExitedWithCode(MiniDumper::ExitCode(c.sig)), "");
    auto dumps = Dumps(folder_);
    // Holds for each case because the loop removes its dump at the end; it must also pass before
    // dumps[0] is read.
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_TRUE(Dumps(other_).empty());
    std::string name = dumps[0].filename().string();
    EXPECT_EQ(name.rfind("crash_tests.", 0), 0u) << name;
    std::string report = Read(dumps[0]);
    EXPECT_NE(report.find(std::string("Signal: ") + std::to_string(c.sig) + " (" + c.name + ")"), std::string::npos)
        << report;
    EXPECT_NE(report.find("rip    0x"), std::string::npos) << report;
    EXPECT_NE(report.find("Stack:\n"), std::string::npos);
    EXPECT_NE(report.find("crash_tests("), std::string::npos) << "frames of the program: " << report;
    if (c.sig == SIGSEGV) {
      EXPECT_NE(report.find("Address: 0x10\n"), std::string::npos) << report;
    }
    fs::remove(dumps[0]);
  }
}

TEST(MiniDumper, SecondDumperLeavesFirstInCharge) {
  EXPECT_EXIT(
      {
        MiniDumper first(true, "/tmp/");
        MiniDumper second(false, "/elsewhere/");
        std::_Exit(first.IsInCharge() && !second.IsInCharge() && MiniDumper::Current() == &first ? 3 : 4);
      },
      ::testing::ExitedWithCode(3), "");
  // Both dumpers lived in the child, so the parent still has none.
  EXPECT_EQ(MiniDumper::Current(), nullptr);
}

}  // namespace
