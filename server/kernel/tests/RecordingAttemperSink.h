// A host's attemper sink for tests: records every call (thread-safe) and answers as
// scripted: accept (true), refuse (false) or throw. A hook may run inside a call
// (for re-entry into the engine). Header-only; include it from any kernel test.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "IAttemperEngine.h"
#include "thread.h"

class RecordingAttemperSink : public IAttemperEngineSink {
 public:
  enum class Answer { Accept, Refuse, Throw };

  // One recorded call. `op` is the operation name without "OnEvent"/"OnAttemperEngine"
  // prefixes: "Start", "Conclude", "Control", "Custom", "Timer", "DataBase",
  // "SocketLink", "SocketShut", "SocketRead", "NetworkBind", "NetworkShut", "NetworkRead".
  struct Call {
    std::string op;
    DWORD id = 0;        // control/custom/request/timer id, service id, or socket id
    DWORD command = 0;   // packet command (main | sub << 16)
    DWORD value = 0;     // bind parameter, context id, error code, shut reason, client address
    DWORD extra = 0;     // active time of a network shut
    std::vector<BYTE> data;
    DWORD threadId = 0;
  };

  // Scripts the answer of one operation (default Accept for every one).
  void SetAnswer(const std::string& op, Answer answer) {
    std::lock_guard<std::mutex> guard(mutex_);
    answers_[op] = answer;
  }
  // Runs inside every call of that operation, before it answers, with no lock of the sink held.
  void SetHook(const std::string& op, std::function<void(const Call&)> hook) {
    std::lock_guard<std::mutex> guard(mutex_);
    hooks_[op] = std::move(hook);
  }

  std::vector<Call> Calls() {
    std::lock_guard<std::mutex> guard(mutex_);
    return calls_;
  }
  std::vector<Call> Calls(const std::string& op) {
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<Call> out;
    for (const Call& c : calls_)
      if (c.op == op) out.push_back(c);
    return out;
  }
  size_t CallCount() {
    std::lock_guard<std::mutex> guard(mutex_);
    return calls_.size();
  }
  // Waits until at least n calls are recorded; false after the time limit.
  bool WaitForCalls(size_t n, int timeoutMs = 10000) {
    std::unique_lock<std::mutex> guard(mutex_);
    return cond_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return calls_.size() >= n; });
  }
  // Waits until at least n calls of the operation are recorded; false after the time limit.
  bool WaitForCalls(const std::string& op, size_t n, int timeoutMs = 10000) {
    std::unique_lock<std::mutex> guard(mutex_);
    return cond_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] {
      size_t count = 0;
      for (const Call& c : calls_) count += c.op == op ? 1 : 0;
      return count >= n;
    });
  }
  // Waits until pred(calls) holds; false after the time limit.
  bool WaitUntil(const std::function<bool(const std::vector<Call>&)>& pred, int timeoutMs = 10000) {
    std::unique_lock<std::mutex> guard(mutex_);
    return cond_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return pred(calls_); });
  }
  // Largest number of threads seen inside the sink at the same time (must stay 1).
  int MaxConcurrent() {
    std::lock_guard<std::mutex> guard(mutex_);
    return maxInside_;
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(mutex_);
    calls_.clear();
  }

  // IUnknownEx
  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD ver) override {
    QUERYINTERFACE(IAttemperEngineSink, guid, ver);
    QUERYINTERFACE_IUNKNOWNEX(IAttemperEngineSink, guid, ver);
    return nullptr;
  }

  // IAttemperEngineSink
  bool OnAttemperEngineStart(IUnknownEx*) override { return Record(Make("Start")); }
  bool OnAttemperEngineConclude(IUnknownEx*) override { return Record(Make("Conclude")); }
  bool OnEventControl(WORD wControlID, VOID* pData, WORD wDataSize) override {
    return Record(Make("Control", wControlID, 0, 0, 0, pData, wDataSize));
  }
  bool OnEventCustom(WORD wRequestID, VOID* pData, WORD wDataSize) override {
    return Record(Make("Custom", wRequestID, 0, 0, 0, pData, wDataSize));
  }
  bool OnEventTimer(DWORD dwTimerID, DWORD dwBindParameter) override {
    return Record(Make("Timer", dwTimerID, 0, dwBindParameter));
  }
  bool OnEventDataBase(WORD wRequestID, DWORD dwContextID, VOID* pData, WORD wDataSize) override {
    return Record(Make("DataBase", wRequestID, 0, dwContextID, 0, pData, wDataSize));
  }
  bool OnEventTCPSocketLink(WORD wServiceID, INT nErrorCode) override {
    return Record(Make("SocketLink", wServiceID, 0, DWORD(nErrorCode)));
  }
  bool OnEventTCPSocketShut(WORD wServiceID, BYTE cbShutReason) override {
    return Record(Make("SocketShut", wServiceID, 0, cbShutReason));
  }
  bool OnEventTCPSocketRead(WORD wServiceID, DWORD dwCommand, VOID* pData, WORD wDataSize) override {
    return Record(Make("SocketRead", wServiceID, dwCommand, 0, 0, pData, wDataSize));
  }
  bool OnEventTCPNetworkBind(DWORD dwClientAddr, DWORD dwSocketID) override {
    return Record(Make("NetworkBind", dwSocketID, 0, dwClientAddr));
  }
  bool OnEventTCPNetworkShut(DWORD dwClientAddr, DWORD dwActiveTime, DWORD dwSocketID) override {
    return Record(Make("NetworkShut", dwSocketID, 0, dwClientAddr, dwActiveTime));
  }
  bool OnEventTCPNetworkRead(DWORD dwCommand, VOID* pData, WORD wDataSize, DWORD dwSocketID) override {
    return Record(Make("NetworkRead", dwSocketID, dwCommand, 0, 0, pData, wDataSize));
  }

 private:
  static Call Make(const char* op, DWORD id = 0, DWORD command = 0, DWORD value = 0, DWORD extra = 0,
                   const VOID* data = nullptr, WORD size = 0) {
    Call c;
    c.op = op;
    c.id = id;
    c.command = command;
    c.value = value;
    c.extra = extra;
    if (data != nullptr && size > 0) c.data.assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
    c.threadId = GetCurrentThreadId();
    return c;
  }

  bool Record(const Call& call) {
    Answer answer = Answer::Accept;
    std::function<void(const Call&)> hook;
    {
      std::lock_guard<std::mutex> guard(mutex_);
      ++inside_[call.threadId];
      if (int(inside_.size()) > maxInside_) maxInside_ = int(inside_.size());
      calls_.push_back(call);
      auto a = answers_.find(call.op);
      if (a != answers_.end()) answer = a->second;
      auto h = hooks_.find(call.op);
      if (h != hooks_.end()) hook = h->second;
    }
    cond_.notify_all();
    struct Leave {
      RecordingAttemperSink* self;
      DWORD thread;
      ~Leave() {
        std::lock_guard<std::mutex> guard(self->mutex_);
        if (--self->inside_[thread] == 0) self->inside_.erase(thread);
      }
    } leave{this, call.threadId};
    if (hook) hook(call);
    if (answer == Answer::Throw) throw std::runtime_error("scripted failure in " + call.op);
    return answer == Answer::Accept;
  }

  std::mutex mutex_;
  std::condition_variable cond_;
  std::vector<Call> calls_;
  std::map<std::string, Answer> answers_;
  std::map<std::string, std::function<void(const Call&)>> hooks_;
  std::map<DWORD, int> inside_;  // calls in progress per thread (re-entry counts once)
  int maxInside_ = 0;
};
