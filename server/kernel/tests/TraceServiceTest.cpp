// The process-wide trace entry point: registration, fallback line, threads.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "CTraceService.h"
#include "sync.h"
#include "RecordingTraceService.h"

namespace {

// These tests drive the static entry points of CTraceService, which share one process-wide
// registration. A recorder registers itself when constructed, so a test that needs no receiver
// clears the registration first. Each test ends with nothing registered, so none leaves the next a
// pointer to one of its locals. The later tests change the registration while other threads are
// tracing.
TEST(TraceService, WithoutRegistrationTheLineGoesToStandardError) {
  CTraceService::SetTraceService(nullptr);
  EXPECT_EQ(CTraceService::GetTraceService(IID_ITraceService, VER_KERNEL), nullptr);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(CTraceService::TraceString(u"无人接收 line", TraceLevel_Exception));
  std::string err = testing::internal::GetCapturedStderr();
  // The time in front varies, so only the tail is matched, from the bracket that closes it; 3 is
  // the numeric value of TraceLevel_Exception.
  EXPECT_NE(err.find("][3] 无人接收 line\n"), std::string::npos) << err;
  EXPECT_EQ(err[0], '[');

  // SYSTEMTIME puts the day of the week third: 6 is Saturday and 19 the day, which gives
  // 2026-12-19 01:02:03.
  SYSTEMTIME t{2026, 12, 6, 19, 1, 2, 3, 0};
  EXPECT_EQ(CTraceService::StandardErrorLine(t, u"msg", TraceLevel_Warning), u"[2026-12-19 01:02:03][2] msg");
  EXPECT_FALSE(CTraceService::TraceString(nullptr, TraceLevel_Info));
}

TEST(TraceService, TheLastRegistrationWinsAndNullClears) {
  RecordingTraceService first;
  {
    RecordingTraceService second;
    EXPECT_TRUE(CTraceService::TraceString(u"to second", TraceLevel_Info));
    EXPECT_TRUE(second.Has(u"to second", TraceLevel_Info));
    EXPECT_TRUE(first.Lines().empty());
    EXPECT_EQ(CTraceService::GetTraceService(IID_ITraceService, VER_KERNEL), static_cast<ITraceService*>(&second));
    EXPECT_EQ(CTraceService::GetTraceService(IID_ITraceService, 0x06020100), nullptr);
  }
  // The second cleared the registration when it went.
  EXPECT_EQ(CTraceService::GetTraceService(IID_IUnknownEx, VER_KERNEL), nullptr);
  // The end of second did not bring first back, so it has to be registered again.
  EXPECT_TRUE(CTraceService::SetTraceService(&first));
  EXPECT_TRUE(CTraceService::TraceFormat(TraceLevel_Report, u"%s=%d", u"score", 42));
  EXPECT_TRUE(first.Has(u"score=42", TraceLevel_Report));

  // An object without the interface leaves nothing registered.
  struct NotATrace : IUnknownEx {
    void Release() override {}
    void* QueryInterface(const GUID&, DWORD) override { return nullptr; }
  } other;
  // The refused call also drops first, which was registered until here.
  EXPECT_FALSE(CTraceService::SetTraceService(&other));
  EXPECT_EQ(CTraceService::GetTraceService(IID_ITraceService, VER_KERNEL), nullptr);
  EXPECT_EQ(CTraceService::GetTraceServiceManager(IID_ITraceService, VER_KERNEL), nullptr);
  EXPECT_FALSE(CTraceService::IsEnableTrace(TraceLevel_Debug));
  EXPECT_FALSE(CTraceService::EnableTrace(TraceLevel_Debug, true));
}

TEST(TraceService, ManyThreadsTraceWhileTheSinkChanges) {
  RecordingTraceService a;
  RecordingTraceService b;
  std::atomic<bool> stop{false};
  std::thread switcher([&] {
    while (!stop) {
      CTraceService::SetTraceService(&a);
      CTraceService::SetTraceService(&b);
    }
  });
  std::vector<std::thread> tracers;
  for (int t = 0; t < 4; ++t)
    tracers.emplace_back([] {
      for (int i = 0; i < 2000; ++i) CTraceService::TraceString(u"x", TraceLevel_Debug);
    });
  // The tracers are joined before stop is set, so the switching lasts as long as the tracing.
  for (auto& t : tracers) t.join();
  stop = true;
  switcher.join();
  // 4 threads times 2000 lines. The switcher goes straight from one recorder to the other, so a
  // line missing from both would mean a moment with no receiver.
  EXPECT_EQ(a.Lines().size() + b.Lines().size(), 8000u);
  CTraceService::SetTraceService(nullptr);
}

TEST(TraceService, ChangingTheRegistrationWaitsForCallsStillInTheOldService) {
  // A service whose call is held inside until the gate opens.
  struct HeldTrace : ITraceService {
    win32::Event entered{true, false};
    win32::Event gate{true, false};
    void Release() override {}
    void* QueryInterface(const GUID& guid, DWORD ver) override {
      QUERYINTERFACE(ITraceService, guid, ver);
      QUERYINTERFACE_IUNKNOWNEX(ITraceService, guid, ver);
      return nullptr;
    }
    bool TraceString(const WCHAR*, enTraceLevel) override {
      entered.Set();
      gate.Wait(INFINITE);
      return true;
    }
  } held;
  ASSERT_TRUE(CTraceService::SetTraceService(&held));
  std::thread tracer([] { CTraceService::TraceString(u"slow", TraceLevel_Info); });
  // The clear may start only once the tracer is inside the held call; otherwise it could finish
  // with nothing to wait for.
  ASSERT_TRUE(held.entered.Wait(10000));
  std::atomic<bool> cleared{false};
  std::thread clearer([&] {
    CTraceService::SetTraceService(nullptr);
    cleared = true;
  });
  // Once the registration is gone, new calls no longer reach the held service while the clear waits.
  while (CTraceService::GetTraceService(IID_ITraceService, VER_KERNEL) != nullptr) std::this_thread::yield();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(CTraceService::TraceString(u"after", TraceLevel_Info));
  testing::internal::GetCapturedStderr();
  // The registration is already gone, yet SetTraceService has not returned, because the tracer is
  // still inside held. Its return is what tells an owner that the old service is no longer in use.
  EXPECT_FALSE(cleared);
  // The gate opens before the joins, since both threads wait on it and joining first would hang.
  held.gate.Set();
  clearer.join();
  tracer.join();
  EXPECT_TRUE(cleared);
}

}  // namespace
