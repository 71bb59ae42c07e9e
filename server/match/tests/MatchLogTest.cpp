// The match log: batching by colour, the file's bytes, flushing at stop and the window's trim.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <condition_variable>
#include <mutex>
#include <sstream>

#include "CTrace78.h"
#include "clock.h"
#include "text.h"

namespace {

class RecordingWindow : public IMatchLogWindow {
 public:
  void AppendLog(COLORREF colour, std::u16string_view text) override {
    std::lock_guard<std::mutex> lock(mutex);
    entries.emplace_back(colour, std::u16string(text));
  }
  std::mutex mutex;
  std::vector<std::pair<COLORREF, std::u16string>> entries;
};

class MatchLog : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/halvik-matchlog-XXXXXX";
    folder_ = ::mkdtemp(pattern);
    file_ = folder_ + "/MatchLog.txt";
    // The clock is a member of the fixture, so TearDown must put the previous source back before
    // the fixture is destroyed.
    previous_ = win32::SetClockSource(&clock_);
    clock_.SetLocalTime(SYSTEMTIME{2026, 12, 6, 19, 8, 5, 9, 0});
  }
  void TearDown() override {
    win32::SetClockSource(previous_);
    std::filesystem::remove_all(folder_);
  }
  // Binary mode keeps the GBK bytes and the \r\n pairs as written. A file that was never created
  // reads as an empty string.
  std::string FileText() {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string folder_, file_;
  win32::ManualClock clock_;
  win32::ClockSource* previous_ = nullptr;
};

TEST_F(MatchLog, LinesOfOneColourGoInOneEntryAndTheStopWritesThem) {
  RecordingWindow window;
  CTrace78 log;
  // The worker runs only once the lines are queued: hold it off by queueing before start is not possible,
  // so the lines go in while the window records what each wake-up carried.
  ASSERT_TRUE(log.StartLog(&window, win32::Utf8ToUtf16(file_).c_str(), nullptr));
  log.WriteLog(u"比赛奖励：%hu,%u,%u", 3, 11u, 99u);
  // The %d sits in the argument, not in the format, so it must come through unexpanded.
  log.WriteLog(u"%s", u"text %d stays");
  log.StopLog();
  EXPECT_EQ(FileText(), win32::Utf16ToGbk(u"[2026-12-19 08:05:09]: 比赛奖励：3,11,99\r\n"
                                          u"[2026-12-19 08:05:09]: text %d stays\r\n"));
  // The worker may wake between the two writes, giving one entry or two, so the texts are joined
  // before comparing.
  std::u16string all;
  for (auto& e : window.entries) {
    EXPECT_EQ(e.first, LOG_COLOR_NORMAL);
    all += e.second;
  }
  EXPECT_EQ(all, u"[2026-12-19 08:05:09]: 比赛奖励：3,11,99\r\n[2026-12-19 08:05:09]: text %d stays\r\n");
  log.WriteLog(u"dropped");  // a stopped log drops its lines
  EXPECT_EQ(FileText().find("dropped"), std::string::npos);
}

TEST_F(MatchLog, AColourChangeStartsANewEntry) {
  // A window that holds the worker inside its first append, so the later lines queue up.
  class BlockingWindow : public IMatchLogWindow {
   public:
    void AppendLog(COLORREF colour, std::u16string_view text) override {
      std::unique_lock<std::mutex> lock(mutex);
      entries.emplace_back(colour, std::u16string(text));
      entered = true;
      changed.notify_all();
      // Waiting releases the mutex, which lets the test see entered and set released. Once
      // released is true, later appends pass straight through.
      changed.wait(lock, [this] { return released; });
    }
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false, released = false;
    std::vector<std::pair<COLORREF, std::u16string>> entries;
  } window;
  CTrace78 log;
  ASSERT_TRUE(log.StartLog(&window, nullptr, nullptr));
  log.WriteLog(u"first");
  {
    std::unique_lock<std::mutex> lock(window.mutex);
    // The worker must already hold "first" before more is queued, otherwise "a" could join that
    // entry.
    window.changed.wait(lock, [&] { return window.entered; });
  }
  log.WriteLog(u"a");
  log.WriteErrorLog(u"b");
  log.WriteLog(u"c");
  log.WriteLog(u"d");
  {
    std::lock_guard<std::mutex> lock(window.mutex);
    window.released = true;
  }
  // The release has to come before StopLog, since the worker is still held inside its first
  // append.
  window.changed.notify_all();
  log.StopLog();
  // The entries are "first", "a", "b", and "c" with "d". "a" and "c" share a colour but stay apart
  // because the error line lies between them.
  ASSERT_EQ(window.entries.size(), 4u);
  EXPECT_EQ(window.entries[1].first, LOG_COLOR_NORMAL);
  EXPECT_EQ(window.entries[2].first, LOG_COLOR_ERROR);
  EXPECT_EQ(window.entries[3].second,
            u"[2026-12-19 08:05:09]: c\r\n[2026-12-19 08:05:09]: d\r\n");
}

TEST_F(MatchLog, TheWindowDropsAtLeastHalfItsLimit) {
  // The results fit a limit of 32767. Here 33000 is only 233 over, yet 16384 go; in the last case
  // 52000 - 32767 = 19233 is more than half, so exactly the excess goes.
  EXPECT_EQ(CTrace78::TrimCount(32000, 1000), 16384u);
  EXPECT_EQ(CTrace78::TrimCount(100, 200), 0u);
  EXPECT_EQ(CTrace78::TrimCount(32767, 0), 0u);
  EXPECT_EQ(CTrace78::TrimCount(32000, 20000), 19233u);
}

TEST_F(MatchLog, TheCallbackGetsTheLineWithoutItsStamp) {
  struct Callback : IMatchLogCallback {
    void OnMatchLogLine(LPCWSTR line) override { lines.push_back(line); }
    std::vector<std::u16string> lines;
  } callback;
  CTrace78 log;
  ASSERT_TRUE(log.StartLog(nullptr, nullptr, &callback));
  // Window and file are both null here, so the callback has to work as the only sink.
  log.WriteColorLog(0x00FF00, u"%d users", 12);
  log.StopLog();
  ASSERT_EQ(callback.lines.size(), 1u);
  EXPECT_EQ(callback.lines[0], u"12 users");
}

}  // namespace
