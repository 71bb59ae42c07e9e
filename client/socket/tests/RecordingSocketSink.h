// A socket sink that records every event and answers reads as told.
#pragma once

#include <functional>
#include <stdexcept>
#include <vector>

#include "ITCPSocket.h"

struct SocketEvent {
  enum Kind { Link, Shut, Read } kind;
  WORD id = 0;
  INT value = 0;  // link error or shut reason
  DWORD command = 0;
  std::vector<BYTE> data;
};

class RecordingSocketSink : public ITCPSocketSink {
 public:
  enum class Answer { Accept, Refuse, Throw };

  // Does nothing, so the sink lives until its creator destroys it.
  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD ver) override {
    QUERYINTERFACE(ITCPSocketSink, guid, ver);
    QUERYINTERFACE_IUNKNOWNEX(ITCPSocketSink, guid, ver);
    return nullptr;
  }
  IUnknownEx* Unknown() { return static_cast<IUnknownEx*>(this); }

  bool OnEventTCPSocketLink(WORD wSocketID, INT nErrorCode) override {
    // Stored before the hook runs, so onLink already finds this event at the back of events.
    events.push_back({SocketEvent::Link, wSocketID, nErrorCode, 0, {}});
    if (onLink) onLink();
    return true;
  }
  bool OnEventTCPSocketShut(WORD wSocketID, BYTE cbShutReason) override {
    events.push_back({SocketEvent::Shut, wSocketID, cbShutReason, 0, {}});
    if (onShut) onShut();
    // Thrown after the event is stored and onShut has run, so the record survives the exception.
    if (throwOnShut) throw std::runtime_error("shut");
    return true;
  }
  bool OnEventTCPSocketRead(WORD wSocketID, DWORD dwCommand, VOID* pData, WORD wDataSize) override {
    const BYTE* bytes = static_cast<const BYTE*>(pData);
    // Copies the bytes, so the record stays good once the caller reuses pData; a size of 0 gives
    // an empty vector.
    events.push_back({SocketEvent::Read, wSocketID, 0, dwCommand, std::vector<BYTE>(bytes, bytes + wDataSize)});
    if (onRead) onRead();
    // Looked at only after onRead, so the hook can still change the answer to this very read.
    if (answer == Answer::Throw) throw std::runtime_error("read");
    return answer == Answer::Accept;
  }

  // Returns copies in order of arrival, which later events do not disturb.
  std::vector<SocketEvent> Of(SocketEvent::Kind kind) const {
    std::vector<SocketEvent> found;
    for (const SocketEvent& e : events)
      if (e.kind == kind) found.push_back(e);
    return found;
  }
  std::size_t Count(SocketEvent::Kind kind) const { return Of(kind).size(); }

  std::vector<SocketEvent> events;
  Answer answer = Answer::Accept;
  bool throwOnShut = false;
  std::function<void()> onLink, onShut, onRead;
};
