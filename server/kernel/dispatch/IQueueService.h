// A queue service hands records from any thread to one worker thread, in order.
#pragma once

#include "CVoskDataQueue.h"
#include "IUnknownEx.h"

// The largest record data a queue worker takes out in one piece; AddToQueue refuses more.
inline constexpr WORD QUEUE_RECORD_BUFFER = 16384;

VANTOR_DECLARE_IID(IQueueServiceSink, 0x88B5BF59, 0x3A98, 0x43B1, 0xAC, 0x85, 0xF1, 0x17, 0x5B, 0x29, 0x69, 0x40);

// Consumer of queued records; called on the queue's worker thread. pData is valid only
// during the call.
class IQueueServiceSink : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IQueueServiceSink;
  virtual void OnQueueServiceSink(WORD wIdentifier, VOID* pData, WORD wDataSize) = 0;

 protected:
  ~IQueueServiceSink() = default;
};

VANTOR_DECLARE_IID(IQueueService, 0xCC5310B5, 0x3709, 0x40AA, 0x85, 0x24, 0xD6, 0xC5, 0x87, 0xB0, 0x32, 0x22);

class IQueueService : public IServiceModule {
 public:
  static constexpr const GUID& kIID = IID_IQueueService;
  // Binds what pObject gives for IQueueServiceSink; true when a sink is bound.
  virtual bool SetQueueServiceSink(IUnknownEx* pObject) = 0;
  virtual bool GetBurthenInfo(tagBurthenInfo& BurthenInfo) = 0;
  // Copies the record into the queue; false when it could not be kept or is larger
  // than QUEUE_RECORD_BUFFER.
  virtual bool AddToQueue(WORD wIdentifier, const VOID* pData, WORD wDataSize) = 0;

 protected:
  ~IQueueService() = default;
};
