// The process-wide trace entry point: registration, fallback line, threads.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "CTraceService.h"
#include "RecordingTraceService.h"

namespace {

TEST(TraceService, WithoutRegistrationTheLineGoesToStandardError) {
  CTraceService::SetTraceService(nullptr);
  EXPECT_EQ(CTraceService::GetTraceService(IID_ITraceService, VER_KERNEL), nullptr);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(CTraceService::TraceString(u"无人接收 line", TraceLevel_Exception));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("][3] 无人接收 line\n"), std::string::npos) << err;
  EXPECT_EQ(err[0], '[');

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
  EXPECT_TRUE(CTraceService::SetTraceService(&first));
  EXPECT_TRUE(CTraceService::TraceFormat(TraceLevel_Report, u"%s=%d", u"score", 42));
  EXPECT_TRUE(first.Has(u"score=42", TraceLevel_Report));

  // An object without the interface leaves nothing registered.
  struct NotATrace : IUnknownEx {
    void Release() override {}
    void* QueryInterface(const GUID&, DWORD) override { return nullptr; }
  } other;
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
  for (auto& t : tracers) t.join();
  stop = true;
  switcher.join();
  EXPECT_EQ(a.Lines().size() + b.Lines().size(), 8000u);
  CTraceService::SetTraceService(nullptr);
}

}  // namespace
