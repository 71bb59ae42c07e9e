// Sinks that record what the link hands them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "IMirreth.h"

struct LinkRecord {
  std::string kind;  // "data", "command", "trade-data"
  WORD main;
  WORD sub;
  std::string data;
  HWND sender;
};

class RecordingSinks : public IMirrethSink, public IProcessTradeSink {
 public:
  std::vector<LinkRecord> records;
  std::function<void(const LinkRecord&)> hook;

  // Does nothing: the object belongs to the test that declares it.
  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD ver) override {
    QUERYINTERFACE(IMirrethSink, guid, ver);
    QUERYINTERFACE(IProcessTradeSink, guid, ver);
    QUERYINTERFACE_IUNKNOWNEX(IMirrethSink, guid, ver);
    return nullptr;
  }
  bool OnProcessData(WORD main, WORD sub, VOID* data, WORD size, HWND sender) override {
    return Add("data", main, sub, data, size, sender);
  }
  bool OnProcessTradeCommand(WORD main, WORD sub, VOID* data, WORD size, HWND sender) override {
    return Add("command", main, sub, data, size, sender);
  }
  bool OnProcessTradeData(WORD main, WORD sub, VOID* data, WORD size, HWND sender) override {
    return Add("trade-data", main, sub, data, size, sender);
  }
  // Both interfaces lead to an IUnknownEx, so the cast names the path through IMirrethSink to
  // avoid an ambiguous conversion.
  IUnknownEx* Unknown() { return static_cast<IMirrethSink*>(this); }

 private:
  // Copies the data, then calls the hook inside the delivery, so a hook can answer a sender that
  // is still waiting. The reference it gets points into records and lasts until another record is
  // added.
  bool Add(const char* kind, WORD main, WORD sub, VOID* data, WORD size, HWND sender) {
    records.push_back({kind, main, sub, std::string(static_cast<const char*>(data), size), sender});
    if (hook) hook(records.back());
    return true;
  }
};
