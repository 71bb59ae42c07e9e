// The interface plumbing of a module's table and robot sinks: release, the sink's own
// interface, and the frame or robot it is handed at start. Dispatch thread only.
#pragma once

#include "ModuleInterfaces.h"

class CTableSinkBase : public ITableFrameSink {
 public:
  virtual ~CTableSinkBase() = default;
  void Release() override { delete this; }
  void* QueryInterface(const GUID& Guid, DWORD dwQueryVer) override {
    QUERYINTERFACE(ITableFrameSink, Guid, dwQueryVer);
    QUERYINTERFACE_IUNKNOWNEX(ITableFrameSink, Guid, dwQueryVer);
    return nullptr;
  }

 protected:
  // The table frame from what InitializeSink is given; false without one.
  bool AttachFrame(IUnknownEx* pIUnknownEx) {
    m_pITableFrame = QueryInterfaceOf<ITableFrame>(pIUnknownEx);
    return m_pITableFrame != nullptr;
  }

  ITableFrame* m_pITableFrame = nullptr;
};

class CRobotSinkBase : public IAndroidGameSink {
 public:
  virtual ~CRobotSinkBase() = default;
  void Release() override { delete this; }
  void* QueryInterface(const GUID& Guid, DWORD dwQueryVer) override {
    QUERYINTERFACE(IAndroidGameSink, Guid, dwQueryVer);
    QUERYINTERFACE_IUNKNOWNEX(IAndroidGameSink, Guid, dwQueryVer);
    return nullptr;
  }
  bool InitializeAndroidSink(IUnknownEx* pIUnknownEx) override {
    m_pIAndroidUserItem = QueryInterfaceOf<IAndroidUserItem>(pIUnknownEx);
    return m_pIAndroidUserItem != nullptr;
  }
  bool ResetAndroidSink() override { return true; }
  bool OnEventFrameMessage(WORD, VOID*, WORD) override { return true; }

 protected:
  IAndroidUserItem* m_pIAndroidUserItem = nullptr;
};
