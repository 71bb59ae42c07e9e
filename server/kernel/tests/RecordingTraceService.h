// A trace sink for tests: registers itself while it lives and records every line
// (thread-safe). Header-only; include it from any kernel test.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "CTraceService.h"
#include "text.h"

class RecordingTraceService : public ITraceService {
 public:
  struct Line {
    std::u16string text;
    enTraceLevel level;
  };

  RecordingTraceService() { CTraceService::SetTraceService(this); }
  ~RecordingTraceService() { CTraceService::SetTraceService(nullptr); }
  RecordingTraceService(const RecordingTraceService&) = delete;
  RecordingTraceService& operator=(const RecordingTraceService&) = delete;

  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD ver) override {
    QUERYINTERFACE(ITraceService, guid, ver);
    QUERYINTERFACE_IUNKNOWNEX(ITraceService, guid, ver);
    return nullptr;
  }
  bool TraceString(const WCHAR* pszString, enTraceLevel TraceLevel) override {
    std::lock_guard<std::mutex> guard(mutex_);
    lines_.push_back({pszString, TraceLevel});
    return true;
  }

  std::vector<Line> Lines() {
    std::lock_guard<std::mutex> guard(mutex_);
    return lines_;
  }
  // True when some line has exactly this text and level.
  bool Has(const std::u16string& text, enTraceLevel level) {
    std::lock_guard<std::mutex> guard(mutex_);
    for (const Line& l : lines_)
      if (l.text == text && l.level == level) return true;
    return false;
  }
  // How many lines contain this piece of text.
  std::size_t CountContaining(const std::u16string& piece) {
    std::lock_guard<std::mutex> guard(mutex_);
    std::size_t n = 0;
    for (const Line& l : lines_) n += l.text.find(piece) != std::u16string::npos ? 1 : 0;
    return n;
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(mutex_);
    lines_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<Line> lines_;
};
