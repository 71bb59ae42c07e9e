/*
 * Keeps timers in an active and a free list and drives them from one thread. SetTimer puts an item
 * on the active list; each pass hands that list to the target, which counts the items down, then
 * moves the inactive ones to the free list for SetTimer to reuse. One lock guards both lists. The
 * target has to be set before StartService, because SetTimerEngineEvent refuses while the service
 * runs.
 */
#include "CTimerEngine.h"

#include "CTraceService.h"
#include "CVoskDataLocker.h"
#include "ComponentFactory.h"
#include "KernelEvents.h"
#include "KernelLog.h"
#include "text.h"

namespace {
constexpr const WCHAR* kTimerLog = u"TimerKernel";
// Ids 0 to 98 have their kill and removal logged.
constexpr DWORD kLoggedTimerBelow = 99;
// Setting a timer with this id also logs the timers active at that moment.
constexpr DWORD kDumpTimerID = 10049;

void WriteTimerLog(const WCHAR* format, ...) {
  WCHAR line[256];
  va_list args;
  va_start(args, format);
  FormatTextV(line, CountArray(line), format, args);
  va_end(args);
  QueueKernelLog(kTimerLog, line);
}
}  // namespace

CTimerEngine::CTimerEngine() = default;

CTimerEngine::~CTimerEngine() {
  // Moves the active items to the free list, so the two loops below never meet the same item
  // twice.
  ConcludeService();
  for (INT i = 0; i < m_TimerItemFree.GetItemCount(); ++i) delete m_TimerItemFree[i];
  for (INT i = 0; i < m_TimerItemActive.GetItemCount(); ++i) delete m_TimerItemActive[i];
  m_TimerItemFree.RemoveAllItems();
  m_TimerItemActive.RemoveAllItems();
}

void CTimerEngine::Release() {
  if (IsValid()) delete this;
}

void* CTimerEngine::QueryInterface(const GUID& guid, DWORD dwQueryVer) {
  QUERYINTERFACE(ITimerEngine, guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(ITimerEngine, guid, dwQueryVer);
  return nullptr;
}

bool CTimerEngine::StartService() {
  if (m_bService) {
    CTraceService::TraceString(u"Halvik游戏定时器引擎重复启动，启动操作忽略", TraceLevel_Warning);
    return true;
  }
  if (!m_TimerThread.InitThread(this)) {
    CTraceService::TraceString(u"Halvik游戏定时器引擎线程服务初始化失败", TraceLevel_Exception);
    return false;
  }
  if (!m_TimerThread.StartThread()) {
    CTraceService::TraceString(u"Halvik游戏定时器引擎线程服务启动失败", TraceLevel_Exception);
    return false;
  }
  // Set only once the thread has started, so a failed start can be tried again.
  m_bService = true;
  return true;
}

bool CTimerEngine::ConcludeService() {
  m_bService = false;
  // Comes before the lock is taken: a pass needs that lock to finish, so waiting for the thread
  // while holding it could block for ever.
  m_TimerThread.ConcludeThread(INFINITE);
  CVoskDataLocker locker(m_CriticalSection);
  for (INT i = 0; i < m_TimerItemActive.GetItemCount(); ++i) {
    tagTimerItem* item = m_TimerItemActive[i];
    if (item != nullptr) {
      item->bActive = false;
      m_TimerItemFree.AppendItem(item);
    }
  }
  m_TimerItemActive.RemoveAllItems();
  return true;
}

bool CTimerEngine::SetTimerEngineEvent(IUnknownEx* pObject) {
  if (m_bService || pObject == nullptr) return false;
  // An object without the sink interface leaves no target bound, even if one was bound before.
  m_pIQueueServiceSink = QueryInterfaceOf<IQueueServiceSink>(pObject);
  return m_pIQueueServiceSink != nullptr;
}

bool CTimerEngine::SetTimer(DWORD dwTimerID, DWORD dwElapse, DWORD dwRepeat, WPARAM wBindParameter) {
  CVoskDataLocker locker(m_CriticalSection);
  if (dwRepeat == 0 || wBindParameter > 0xFFFFFFFFu) return false;
  const DWORD dwBindParameter = DWORD(wBindParameter);
  // Rounds down to whole ticks, with one tick as the least: 60 becomes 50, and 10 becomes 0 and
  // then 25.
  dwElapse = dwElapse / TIMER_SPACE * TIMER_SPACE;
  if (dwElapse == 0) dwElapse = TIMER_SPACE;

  tagTimerItem* item = nullptr;
  bool fresh = false;
  // The search also finds a killed item that no pass has swept yet. It is then filled in anew and
  // revived, so an id never stands in the list twice.
  for (INT i = 0; i < m_TimerItemActive.GetItemCount(); ++i) {
    tagTimerItem* candidate = m_TimerItemActive[i];
    if (candidate != nullptr && candidate->dwTimerID == dwTimerID) {
      item = candidate;
      break;
    }
  }
  try {
    if (item == nullptr) {
      fresh = true;
      INT freeCount = m_TimerItemFree.GetItemCount();
      if (freeCount > 0) {
        item = m_TimerItemFree[freeCount - 1];
        m_TimerItemFree.RemoveAt(freeCount - 1);
      } else {
        item = new tagTimerItem{};
      }
    }
    item->dwTimerID = dwTimerID;
    item->dwBindParameter = dwBindParameter;
    item->dwElapse = dwElapse;
    item->dwRepeatTimes = dwRepeat;
    item->bActive = true;
    // The first wait is one tick shorter than the period: 1000 starts at 975. A period of 25 keeps
    // 25, as the subtraction would leave 0.
    item->nTimeLeave = dwElapse == TIMER_SPACE ? LONG(TIMER_SPACE) : LONG(dwElapse - TIMER_SPACE);
    // Appended last, when every field is set; an item found in the list is already there.
    if (fresh) m_TimerItemActive.AppendItem(item);
  } catch (...) {
    // A fresh item whose append failed is on neither list, so it goes to the free list or, if that
    // fails too, is deleted. If the allocation itself threw, item is still null.
    if (fresh && item != nullptr) {
      item->bActive = false;
      try {
        m_TimerItemFree.AppendItem(item);
      } catch (...) {
        delete item;
      }
    }
    return false;
  }
  // The lock is still held here, and WriteTimerDump relies on that, as it takes none itself.
  if (dwTimerID == kDumpTimerID) WriteTimerDump();
  return true;
}

void CTimerEngine::WriteTimerDump() {
  for (INT i = 0; i < m_TimerItemActive.GetItemCount(); ++i) {
    tagTimerItem* item = m_TimerItemActive[i];
    if (item == nullptr || !item->bActive) continue;
    WriteTimerLog(u"timer:%u,%u,%u,%u", item->dwTimerID, item->dwElapse, DWORD(item->nTimeLeave), item->dwRepeatTimes);
  }
}

bool CTimerEngine::KillTimer(DWORD dwTimerID) {
  CVoskDataLocker locker(m_CriticalSection);
  for (INT i = 0; i < m_TimerItemActive.GetItemCount(); ++i) {
    tagTimerItem* item = m_TimerItemActive[i];
    if (item == nullptr || item->dwTimerID != dwTimerID) continue;
    if (dwTimerID < kLoggedTimerBelow) WriteTimerLog(u"KillTimer:%u,%u", dwTimerID, item->dwElapse);
    // The item stays in the list until a pass sweeps it, so a second kill before then also returns
    // true.
    item->bActive = false;
    return true;
  }
  return false;
}

bool CTimerEngine::KillAllTimer() {
  CVoskDataLocker locker(m_CriticalSection);
  for (INT i = 0; i < m_TimerItemActive.GetItemCount(); ++i) {
    tagTimerItem* item = m_TimerItemActive[i];
    if (item == nullptr) continue;
    item->bActive = false;
    m_TimerItemFree.AppendItem(item);
  }
  m_TimerItemActive.RemoveAllItems();
  return true;
}

void CTimerEngine::OnTimerThreadPass() {
  IQueueServiceSink* target = m_pIQueueServiceSink;
  // Not under the engine's lock: the target takes its own lock first, then this one.
  tagTimerPass pass{&m_TimerItemActive, &m_CriticalSection};
  // A direct call on this thread: pass lives on the stack, so its address is good only until the
  // call returns.
  if (target != nullptr) target->OnQueueServiceSink(EVENT_TIMER, &pass, sizeof(pass));

  CVoskDataLocker locker(m_CriticalSection);
  // Runs backwards, so removing entry i shifts only entries already visited.
  for (INT i = m_TimerItemActive.GetItemCount() - 1; i >= 0; --i) {
    tagTimerItem* item = m_TimerItemActive[i];
    if (item == nullptr) {
      m_TimerItemActive.RemoveAt(i);
      continue;
    }
    if (item->bActive) continue;
    if (item->dwTimerID < kLoggedTimerBelow)
      WriteTimerLog(u"remove Timer:%u,%u,%u", item->dwTimerID, item->dwRepeatTimes, item->dwElapse);
    // Appended before it is removed: if the append throws, the item is still on the active list
    // and not lost.
    m_TimerItemFree.AppendItem(item);
    m_TimerItemActive.RemoveAt(i);
  }
}

// Counts killed and finished items too, until a pass has swept them.
INT CTimerEngine::GetActiveCount() {
  CVoskDataLocker locker(m_CriticalSection);
  return m_TimerItemActive.GetItemCount();
}

INT CTimerEngine::GetFreeCount() {
  CVoskDataLocker locker(m_CriticalSection);
  return m_TimerItemFree.GetItemCount();
}

extern "C" VANTOR_API void* CreateTimerEngine(const GUID& guid, DWORD dwInterfaceVer) {
  return CreateComponent<CTimerEngine>(guid, dwInterfaceVer);
}
