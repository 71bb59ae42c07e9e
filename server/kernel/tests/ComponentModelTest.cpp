// Version rule, QueryInterface faces, factories (also loaded by name) and CVoskArray growth.
#include <gtest/gtest.h>

#include "CAttemperEngine.h"
#include "CQueueService.h"
#include "CTimerEngine.h"
#include "CVoskArray.h"
#include "CQueueServiceEvent.h"
#include "ComponentFactory.h"
#include "RecordingAttemperSink.h"
#include "IAttemperEngine.h"
#include "ITimerEngine.h"
#include "module.h"

namespace {

// The four bytes of a version read product, main, sub, build. Requests 06 01 01 00 and 06 01 00 00
// pass, so an older sub is accepted, while a newer sub, another product or main, or a build of 1
// is refused.
TEST(VersionRule, AcceptsOlderSubOnly) {
  struct Case {
    DWORD requested;
    bool accepted;
  } cases[] = {
      {0x06010100, true},   {0x06010000, true},  {0x06010200, false},  // sub above ours
      {0x06020100, false},                                            // main 2
      {0x07010100, false},                                            // product 7
      {0x06010101, false},                                            // build 1
      {0x00000000, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsInterfaceVersionCompatible(c.requested, VER_KERNEL), c.accepted) << std::hex << c.requested;
    CQueueService queue;
    EXPECT_EQ(queue.QueryInterface(IID_IQueueService, c.requested) != nullptr, c.accepted) << std::hex << c.requested;
  }
}

// Each expected pointer is cast to its face first and to void* last. With several bases the faces
// can lie at different offsets, and a caller casts the void* back to the face it asked for, so a
// plain object address could lead to the wrong virtual table.
TEST(QueryInterface, EveryFaceOfTheAttemperIsTheSameObject) {
  CAttemperEngine engine;
  void* main = engine.QueryInterface(IID_IAttemperEngine, VER_KERNEL);
  EXPECT_EQ(main, static_cast<void*>(static_cast<IAttemperEngine*>(&engine)));
  EXPECT_EQ(engine.QueryInterface(IID_IUnknownEx, VER_KERNEL), static_cast<void*>(static_cast<IUnknownEx*>(static_cast<IAttemperEngine*>(&engine))));
  EXPECT_EQ(engine.QueryInterface(IID_IQueueServiceSink, VER_KERNEL), static_cast<void*>(static_cast<IQueueServiceSink*>(&engine)));
  EXPECT_EQ(engine.QueryInterface(IID_IDataBaseEngineEvent, VER_KERNEL),
            static_cast<void*>(static_cast<IDataBaseEngineEvent*>(&engine)));
  EXPECT_EQ(engine.QueryInterface(IID_ITCPNetworkEngineEvent, VER_KERNEL),
            static_cast<void*>(static_cast<ITCPNetworkEngineEvent*>(&engine)));
  EXPECT_EQ(engine.QueryInterface(IID_ITimerEngine, VER_KERNEL), nullptr);
  EXPECT_EQ(engine.QueryInterface(IID_IAttemperEngine, 0x06020100), nullptr);
  // A secondary face answers for the whole object.
  auto* sink = QueryInterfaceOf<IQueueServiceSink>(static_cast<IUnknownEx*>(static_cast<IAttemperEngine*>(&engine)));
  ASSERT_NE(sink, nullptr);
  EXPECT_EQ(QueryInterfaceOf<IAttemperEngine>(sink), static_cast<IAttemperEngine*>(&engine));
}

// A component whose constructor fails, and one that counts its live objects.
struct Counted : IUnknownEx {
  static inline int live = 0;
  Counted() { ++live; }
  virtual ~Counted() { --live; }
  void Release() override { delete this; }
  void* QueryInterface(const GUID& guid, DWORD ver) override {
    if (void* p = AnswerUnknown<IUnknownEx>(this, guid, ver)) return p;
    return nullptr;
  }
};
struct Failing : Counted {
  // The throw comes after the Counted part is complete, so unwinding runs ~Counted and live goes
  // 0, 1, 0. The factory then has to turn the exception into null.
  Failing() { throw std::bad_alloc(); }
};

TEST(Factory, LeavesNothingBehindOnFailure) {
  // Counted answers IUnknownEx alone, so this request gets null, and a live count of 0 shows that
  // no object was left over.
  EXPECT_EQ(CreateComponent<Counted>(IID_ITimerEngine, VER_KERNEL), nullptr);
  EXPECT_EQ(Counted::live, 0);
  EXPECT_EQ(CreateComponent<Failing>(IID_IUnknownEx, VER_KERNEL), nullptr);
  EXPECT_EQ(Counted::live, 0);
  void* p = CreateComponent<Counted>(IID_IUnknownEx, VER_KERNEL);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Counted::live, 1);
  static_cast<IUnknownEx*>(p)->Release();
  EXPECT_EQ(Counted::live, 0);
}

TEST(Factory, EnginesLoadByNameFromTheLibrary) {
  std::string error;
  HMODULE module = win32::LoadModule("Vantor.dll", &error);
  ASSERT_NE(module, nullptr) << error;
  using Factory = void* (*)(const GUID&, DWORD);
  auto createAttemper = win32::FindFunction<Factory>(module, "CreateAttemperEngine", &error);
  auto createTimer = win32::FindFunction<Factory>(module, "CreateTimerEngine", &error);
  ASSERT_NE(createAttemper, nullptr) << error;
  ASSERT_NE(createTimer, nullptr) << error;

  auto* attemper = static_cast<IAttemperEngine*>(createAttemper(IID_IAttemperEngine, VER_KERNEL));
  ASSERT_NE(attemper, nullptr);
  auto* timer = static_cast<ITimerEngine*>(createTimer(IID_ITimerEngine, 0x06010000));
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->SetTimerEngineEvent(static_cast<IUnknownEx*>(attemper)));
  EXPECT_EQ(createTimer(IID_IAttemperEngine, VER_KERNEL), nullptr);
  EXPECT_EQ(createAttemper(IID_IAttemperEngine, 0x07010100), nullptr);

  // A host's round trip: bind, start, a queued control event sets a timer, it fires.
  RecordingAttemperSink sink;
  // The arguments come back in the record: the 2 as two Timer calls, the 8 as their value. The
  // hook goes in before the services start, so the control event cannot overtake it.
  sink.SetHook("Control", [&](const RecordingAttemperSink::Call&) { EXPECT_TRUE(timer->SetTimer(3, 50, 2, 8)); });
  ASSERT_TRUE(attemper->SetAttemperEngineSink(&sink));
  ASSERT_TRUE(attemper->StartService());
  ASSERT_TRUE(timer->StartService());
  CQueueServiceEvent poster;
  ASSERT_TRUE(poster.SetQueueService(static_cast<IUnknownEx*>(attemper->GetQueueService(IID_IQueueService, VER_KERNEL))));
  ASSERT_TRUE(poster.PostControlEvent(1, nullptr, 0));
  ASSERT_TRUE(sink.WaitForCalls(4));  // start, control, two timers
  // The timer feeds the attemper, so it stops first and cannot fire at an engine that has already
  // concluded.
  EXPECT_TRUE(timer->ConcludeService());
  EXPECT_TRUE(attemper->ConcludeService());
  auto calls = sink.Calls();
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].op, "Start");
  EXPECT_EQ(calls[1].op, "Control");
  EXPECT_EQ(calls[2].op, "Timer");
  EXPECT_EQ(calls[2].value, 8u);
  EXPECT_EQ(calls[3].op, "Timer");
  EXPECT_EQ(calls[4].op, "Conclude");
  // Both objects run code from the library, so they are released before it is unloaded.
  timer->Release();
  attemper->Release();
  win32::FreeModule(module);
}

// The figures fit a reserve of an eighth of the item count, not below 4 and not above 1024, added
// to the needed size: at 100 items 100 / 8 = 12, at 20000 items 2500 is cut to 1024.
TEST(CVoskArray, GrowthSteps) {
  CVoskArray<DWORD> array;
  EXPECT_EQ(array.GetCapacity(), 0);
  EXPECT_EQ(array.AppendItem(7), 0);
  EXPECT_EQ(array.GetCapacity(), 5);  // 1 + 4

  CVoskArray<DWORD> hundred;
  hundred.ReserveCapacity(96);  // 96 + 4 while empty
  for (DWORD i = 0; i < 100; ++i) hundred.AppendItem(i);
  EXPECT_EQ(hundred.GetCapacity(), 100);
  hundred.AppendItem(100);
  EXPECT_EQ(hundred.GetCapacity(), 101 + 12);

  CVoskArray<DWORD> big;
  big.ReserveCapacity(19996);
  for (DWORD i = 0; i < 20000; ++i) big.AppendItem(i);
  EXPECT_EQ(big.GetCapacity(), 20000);
  big.AppendItem(20000);
  EXPECT_EQ(big.GetCapacity(), 20001 + 1024);
  EXPECT_EQ(big[19999], 19999u);
}

TEST(CVoskArray, RemovalAndBadRanges) {
  CVoskArray<DWORD> a;
  for (DWORD i = 0; i < 6; ++i) a.AppendItem(i * 10);
  // Read here and compared at the end, because emptying the array keeps its storage.
  INT capacity = a.GetCapacity();
  a.RemoveItems(5, 1);  // the last one
  EXPECT_EQ(a.GetItemCount(), 5);
  // Items 3 to 5 are asked for but the last index is 4. The range is refused as a whole, so items
  // 3 and 4 stay.
  EXPECT_THROW(a.RemoveItems(3, 3), CVoskArrayError);  // one past the end
  EXPECT_EQ(a.GetItemCount(), 5);
  EXPECT_THROW(a.RemoveItems(-1, 1), CVoskArrayError);
  EXPECT_THROW(a.GetItemAt(5), CVoskArrayError);
  EXPECT_THROW(a.GetItemAt(-1), CVoskArrayError);
  a.RemoveItems(1, 2);
  ASSERT_EQ(a.GetItemCount(), 3);
  EXPECT_EQ(a[0], 0u);
  EXPECT_EQ(a[1], 30u);
  EXPECT_EQ(a[2], 40u);
  EXPECT_THROW(a.AppendArray(a), CVoskArrayError);
  CVoskArray<DWORD> empty;
  EXPECT_EQ(a.AppendArray(empty), 3);
  a.RemoveAllItems();
  EXPECT_EQ(a.GetItemCount(), 0);
  EXPECT_EQ(a.GetCapacity(), capacity);
}

TEST(CVoskArray, InsertSetCountAndSelfReferences) {
  CVoskArray<DWORD> a;
  a.AppendItem(1);
  a.AppendItem(2);
  a.InsertAt(1, 9, 3);
  EXPECT_EQ(std::vector<DWORD>(a.GetItemData(), a.GetItemData() + a.GetItemCount()), (std::vector<DWORD>{1, 9, 9, 9, 2}));
  // An index equal to the count, here 5, appends. With six items then present, index 7 would leave
  // a gap and throws.
  a.InsertAt(5, 7);
  EXPECT_EQ(a[5], 7u);
  EXPECT_THROW(a.InsertAt(7, 1), CVoskArrayError);
  a.SetItemCount(8);
  EXPECT_EQ(a[6], 0u);
  EXPECT_EQ(a[7], 0u);
  // Slots 2 and 3 held a 9 before the shrink, so the later growth has to clear them.
  a.SetItemCount(2);
  a.SetItemCount(4);
  EXPECT_EQ(a[2], 0u);  // dropped elements come back zero
  EXPECT_EQ(a[3], 0u);
  // An element of the array itself, appended while the storage moves.
  CVoskArray<DWORD> b;
  b.ReserveCapacity(1);  // 1 + 4
  for (DWORD i = 0; i < 5; ++i) b.AppendItem(i + 100);
  // The five slots are full, so this append moves the storage that b[0] refers to; the value has
  // to be taken before the old block goes.
  b.AppendItem(b[0]);
  // Twenty copies go in front of six items, giving 26. The source b[5] is the 100 just appended
  // and is itself shifted by the insertion.
  b.InsertAt(0, b[5], 20);
  EXPECT_EQ(b[0], 100u);
  EXPECT_EQ(b[19], 100u);
  EXPECT_EQ(b.GetItemCount(), 26);
}

}  // namespace
