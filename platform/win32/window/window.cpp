/*
 * Implements window handles, their messages and timers on top of one message queue per thread. A
 * locked process-wide table maps handles to shared WindowRecords, while a thread-local list holds
 * the windows each thread owns and is used without a lock. Posting works from any thread, but
 * sending, destroying and setting timers on these windows is left to the owner, checked by
 * FindOwn. GetMessageW and PeekMessageW serve sent messages first, then posted ones, then due
 * timers; DispatchMessageW looks the window up again, so messages for a destroyed window are
 * dropped. Handles not found here can be passed on to the foreign hooks.
 */
#include "window.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "clock.h"
#include "text.h"
#include "window_internal.h"

namespace {

// In milliseconds; SetTimer raises shorter periods to this, so 5 becomes 10.
inline constexpr UINT kTimerMinimum = 10;
// Lies below the table's first handle value 0x100, so it cannot collide with a created window. The
// desktop has no record, and callers compare against this value.
HWND const kDesktop = reinterpret_cast<HWND>(std::uintptr_t{0x10});

// due is an absolute clock reading in milliseconds, not a remaining time.
struct Timer {
  UINT_PTR id;
  UINT elapse;
  std::uint64_t due;
};

// One window. The table holds it while it lives; a dispatch in progress holds it too,
// so a window destroyed inside its own procedure stays readable until that returns.
struct WindowRecord {
  HWND hwnd = nullptr;
  DWORD owner = 0;
  // Weak, so that a window does not keep the queue of an ended thread alive. Posting then fails as
  // for an invalid handle.
  std::weak_ptr<win32::MessageQueue> queue;
  // Atomic because SetWindowLongPtrW accepts calls from any thread while the owner may be reading
  // the value.
  std::atomic<WNDPROC> proc{nullptr};
  std::atomic<LONG_PTR> userData{0};
  // Cleared once, in Forget. Code that still holds the record after it left the table can tell
  // from this that the window is gone.
  std::atomic<bool> alive{true};
  std::atomic<bool> iconic{false};
  std::u16string className;
  std::u16string title;
  HWND parent = nullptr;
  UINT id = 0;
  DWORD style = 0;
  // Owner thread only.
  bool destroying = false;
  // Needs no lock: SetTimer and KillTimer come through FindOwn, and the searches for due timers
  // walk the calling thread's own list.
  std::vector<Timer> timers;
};
using RecordPtr = std::shared_ptr<WindowRecord>;

struct Table {
  std::mutex lock;
  std::unordered_map<std::uintptr_t, RecordPtr> windows;
  std::map<std::u16string, WNDPROC> classes;  // keys folded to lower case
  // Counts up and is not reset, so a stale handle finds nothing instead of a newer window.
  std::uintptr_t next = 0x100;
};
Table& TheTable() {
  static Table* table = new Table;  // outlives every thread's windows
  return *table;
}

// Folds A to Z alone, for example u"SocketWnd" to u"socketwnd"; other letters stay as they are.
// Null gives an empty string.
std::u16string Fold(LPCWSTR text) {
  std::u16string out;
  for (; text && *text; ++text) out.push_back(*text >= u'A' && *text <= u'Z' ? *text + 32 : *text);
  return out;
}

// Null until hooks are set. Just the pointer is stored, so the structure must outlive its use
// here.
std::atomic<const win32::ForeignWindowHooks*> g_foreign{nullptr};
// The window whose picture has the user's input, as its owner reported it.
std::atomic<HWND> g_foreground{nullptr};

// Takes a window out of service without sending it messages. The caller still has to remove the
// record from its thread's list.
void Forget(const RecordPtr& record) {
  record->alive = false;
  record->timers.clear();
  {
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    table.windows.erase(reinterpret_cast<std::uintptr_t>(record->hwnd));
  }
  // Called after the table lock is released. The mutex is not recursive, so anything below that
  // looked up a window would otherwise lock up.
  win32::detail::ForgetWindowSockets(record->hwnd);
  if (const win32::ForeignWindowHooks* hooks = g_foreign.load()) hooks->windowGone(record->hwnd);
}

// The windows a thread owns; those still alive when the thread ends are dropped.
struct ThreadWindows {
  std::vector<RecordPtr> records;
  // Runs when the thread ends. The procedures are not called, so these windows get no WM_DESTROY
  // or WM_NCDESTROY.
  ~ThreadWindows() {
    for (const RecordPtr& record : records)
      if (record->alive) Forget(record);
  }
  void Remove(const WindowRecord* record) {
    for (auto it = records.begin(); it != records.end(); ++it)
      if (it->get() == record) {
        records.erase(it);
        return;
      }
  }
};
thread_local ThreadWindows t_windows;

// Returns a shared pointer copied under the lock, so the record stays readable even if another
// thread drops the window right afterwards.
RecordPtr Find(HWND hwnd) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> guard(table.lock);
  auto it = table.windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
  if (it == table.windows.end() || !it->second->alive) return nullptr;
  return it->second;
}

// A live window, or null with the last error set.
RecordPtr FindLive(HWND hwnd) {
  RecordPtr record = Find(hwnd);
  if (!record) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return record;
}

// A live window of the calling thread, or null with the last error set.
RecordPtr FindOwn(HWND hwnd) {
  RecordPtr record = FindLive(hwnd);
  if (!record) return nullptr;
  if (record->owner != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return record;
}

// Runs the procedure without holding the table lock, so it may create, destroy or send to windows
// itself. The caller's RecordPtr keeps the record in existence meanwhile.
LRESULT Call(const RecordPtr& record, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = record->proc.load();
  if (proc == nullptr) return 0;
  return proc(record->hwnd, message, wParam, lParam);
}

bool Matches(const MSG& msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  // WM_QUIT belongs to no window, so a window filter lets it through; a message range still
  // applies to it.
  if (hwnd != nullptr && msg.hwnd != hwnd && msg.message != WM_QUIT) return false;
  if (filterMin == 0 && filterMax == 0) return true;
  return msg.message >= filterMin && msg.message <= filterMax;
}

// The most overdue timer of the calling thread's windows that passes the filter.
bool DueTimer(HWND hwnd, UINT filterMin, UINT filterMax, bool remove, MSG* msg) {
  // Two zeros mean no range. Otherwise WM_TIMER itself must lie within the range, or timers are
  // not considered.
  if (!((filterMin == 0 && filterMax == 0) || (WM_TIMER >= filterMin && WM_TIMER <= filterMax))) return false;
  std::uint64_t now = win32::Clock().TickMs();
  WindowRecord* bestWindow = nullptr;
  Timer* best = nullptr;
  for (const RecordPtr& record : t_windows.records) {
    if (!record->alive || (hwnd != nullptr && record->hwnd != hwnd)) continue;
    for (Timer& timer : record->timers)
      if (timer.due <= now && (best == nullptr || timer.due < best->due)) {
        // Pointers into the timer vectors are good here because nothing is added or erased before
        // they are used. The strict comparison lets the earlier entry win when two are due at the
        // same time.
        best = &timer;
        bestWindow = record.get();
      }
  }
  if (best == nullptr) return false;
  *msg = MSG{bestWindow->hwnd, WM_TIMER, best->id, 0, static_cast<DWORD>(now), {0, 0}};
  // Counted from now and not from the missed due time, so a backlog collapses into one message:
  // period 100, due at 1200, taken at 1450, next at 1550. Without remove the timer stays due.
  if (remove) best->due = now + best->elapse;
  return true;
}

// Common path of both creation functions. The record is registered first, then the procedure is
// asked twice, and either answer can refuse the window.
HWND Create(WNDPROC proc, LONG_PTR userData, LPCWSTR className, LPCWSTR windowName, DWORD exStyle, DWORD style,
            INT x, INT y, INT width, INT height, HWND parent, UINT controlId, HINSTANCE instance, LPVOID param) {
  if (parent != nullptr && parent != kDesktop && !IsWindow(parent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  auto record = std::make_shared<WindowRecord>();
  record->owner = GetCurrentThreadId();
  // Called for its effect: the thread's queue has to exist before it is looked up by thread id on
  // the next line.
  win32::CurrentThreadQueue();
  record->queue = win32::FindThreadQueue(record->owner);
  record->proc = proc;
  record->userData = userData;
  if (className) record->className = className;
  if (windowName) record->title = windowName;
  record->parent = parent == nullptr ? kDesktop : parent;
  record->id = controlId;
  record->style = style;
  {
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    // The handle is assigned and entered under one lock, and before the first message, so the
    // procedure can already use its own handle during WM_NCCREATE.
    record->hwnd = reinterpret_cast<HWND>(table.next++);
    table.windows[reinterpret_cast<std::uintptr_t>(record->hwnd)] = record;
  }
  t_windows.records.push_back(record);

  // Lives on this stack frame. A procedure may read it during the two creation messages but must
  // not keep the pointer.
  CREATESTRUCTW create{param, instance, reinterpret_cast<HMENU>(std::uintptr_t{controlId}), record->parent,
                       height, width, y, x, style, windowName, className, exStyle};
  HWND hwnd = record->hwnd;
  // Zero refuses the window before it counts as created, so it is dropped without destroy
  // messages.
  if (!Call(record, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
    Forget(record);
    t_windows.Remove(record.get());
    return nullptr;
  }
  if (Call(record, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    // Goes the full way, so the procedure sees WM_DESTROY and WM_NCDESTROY and can release what it
    // set up.
    DestroyWindow(hwnd);
    return nullptr;
  }
  // The procedure may have destroyed the window during WM_CREATE without returning -1; the local
  // record still shows that.
  return record->alive ? hwnd : nullptr;
}

}  // namespace

ATOM RegisterClassW(const WNDCLASSW* windowClass) {
  if (windowClass == nullptr || windowClass->lpfnWndProc == nullptr || windowClass->lpszClassName == nullptr ||
      *windowClass->lpszClassName == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Table& table = TheTable();
  std::lock_guard<std::mutex> guard(table.lock);
  // emplace leaves an existing entry untouched, so a second registration cannot replace the
  // procedure of the first, even if the name differs in case.
  auto [it, added] = table.classes.emplace(Fold(windowClass->lpszClassName), windowClass->lpfnWndProc);
  if (!added) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  return static_cast<ATOM>(0xC000 + table.classes.size());
}

// Existing windows keep working, since the procedure was copied into their records at creation.
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> guard(table.lock);
  if (table.classes.erase(Fold(className)) == 0) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return FALSE;
  }
  return TRUE;
}

HWND GetDesktopWindow() { return kDesktop; }

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, INT x, INT y,
                     INT width, INT height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  WNDPROC proc = nullptr;
  {
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = table.classes.find(Fold(className));
    // Copied out so that the lock is free again before Create, which takes it itself and calls the
    // procedure.
    if (it != table.classes.end()) proc = it->second;
  }
  if (proc == nullptr) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  // The menu argument doubles as the control id, but only for child windows.
  UINT id = (style & WS_CHILD) ? static_cast<UINT>(reinterpret_cast<std::uintptr_t>(menu)) : 0;
  return Create(proc, 0, className, windowName, exStyle, style, x, y, width, height, parent, id, instance, param);
}

namespace win32 {

HWND CreateProcedureWindow(WNDPROC proc, LONG_PTR userData, LPCWSTR className, LPCWSTR windowName, DWORD style,
                           HWND parent, UINT controlId, LPVOID param) {
  if (proc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return Create(proc, userData, className, windowName, 0, style, 0, 0, 0, 0, parent, controlId, nullptr, param);
}

// Null when the window is gone or its thread's queue has ended. The shared pointer keeps the queue
// alive while the caller uses it.
std::shared_ptr<MessageQueue> detail::WindowQueue(HWND hwnd) {
  RecordPtr record = Find(hwnd);
  return record ? record->queue.lock() : nullptr;
}

void DispatchMessageHook(const MSG& msg) { DispatchMessageW(&msg); }

void SetForeignWindowHooks(const ForeignWindowHooks* hooks) { g_foreign.store(hooks); }

// Gives the milliseconds until the calling thread's next timer: 0 if one is overdue, INFINITE if
// there is none.
DWORD NextTimerDelay() {
  std::uint64_t now = Clock().TickMs();
  std::uint64_t best = UINT64_MAX;
  for (const auto& record : t_windows.records) {
    if (!record->alive) continue;
    for (const Timer& timer : record->timers) best = std::min(best, timer.due <= now ? 0 : timer.due - now);
  }
  if (best == UINT64_MAX) return INFINITE;
  // Capped one below INFINITE, so a very distant timer is not mistaken for no timer.
  return static_cast<DWORD>(std::min<std::uint64_t>(best, INFINITE - 1));
}

std::size_t ThreadWindowCount() {
  std::size_t count = 0;
  for (const auto& record : t_windows.records) count += record->alive ? 1 : 0;
  return count;
}

// Counts the windows of all threads, unlike ThreadWindowCount.
std::size_t WindowCount() {
  Table& table = TheTable();
  std::lock_guard<std::mutex> guard(table.lock);
  return table.windows.size();
}

}  // namespace win32

// Order of events: WM_DESTROY to the window, then its children with their own messages, then
// WM_NCDESTROY, and then the handle becomes invalid. The local record outlasts all of this, even
// if the procedure deletes the object behind the window.
BOOL DestroyWindow(HWND hwnd) {
  RecordPtr record = FindOwn(hwnd);
  if (!record || record->destroying) {
    if (record) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Set before the first message, so a DestroyWindow call from inside the handlers is refused and
  // does not start over.
  record->destroying = true;
  Call(record, WM_DESTROY, 0, 0);
  // Children of this thread go with it.
  std::vector<HWND> children;
  for (const RecordPtr& other : t_windows.records)
    if (other->alive && other->parent == hwnd && !other->destroying) children.push_back(other->hwnd);
  // Works from a copied list of handles because destroying a child erases it from
  // t_windows.records. A child that a sibling's handler has already destroyed is simply not found.
  for (HWND child : children) DestroyWindow(child);
  Call(record, WM_NCDESTROY, 0, 0);
  Forget(record);
  t_windows.Remove(record.get());
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  if (hwnd == kDesktop || Find(hwnd) != nullptr) return TRUE;
  // Asked last, so windows in the table are answered without the hooks.
  const win32::ForeignWindowHooks* hooks = g_foreign.load();
  return hwnd != nullptr && hooks != nullptr && hooks->isWindow(hwnd);
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
  RecordPtr record = Find(hwnd);
  if (!record) return 0;
  // Left unwritten when the window is unknown.
  if (processId) *processId = static_cast<DWORD>(getpid());
  return record->owner;
}

HWND GetForegroundWindow() {
  HWND hwnd = g_foreground.load();
  // A destroyed window is not cleared from g_foreground, so the stored handle is checked at each
  // query. As handles are not reused, a stale one cannot name another window.
  return hwnd && Find(hwnd) ? hwnd : nullptr;
}

BOOL IsIconic(HWND hwnd) {
  RecordPtr record = Find(hwnd);
  return record && record->iconic ? TRUE : FALSE;
}

namespace win32 {

void SetForegroundState(HWND hwnd, bool foreground) {
  if (foreground) {
    if (Find(hwnd)) g_foreground = hwnd;
  } else {
    HWND expected = hwnd;
    // Clears the state only if this window still holds it. If b has taken over from a, a late
    // "false" for a changes nothing.
    g_foreground.compare_exchange_strong(expected, nullptr);
  }
}

void SetIconicState(HWND hwnd, bool iconic) {
  if (RecordPtr record = Find(hwnd)) record->iconic = iconic;
}

}  // namespace win32

HWND GetParent(HWND hwnd) {
  RecordPtr record = Find(hwnd);
  // A window without WS_CHILD reports no parent, even though its record holds one.
  if (!record || !(record->style & WS_CHILD)) return nullptr;
  return record->parent;
}

INT GetDlgCtrlID(HWND hwnd) {
  RecordPtr record = Find(hwnd);
  return record ? static_cast<INT>(record->id) : 0;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> guard(table.lock);
  HWND found = nullptr;
  std::uintptr_t lowest = UINTPTR_MAX;
  for (const auto& [value, record] : table.windows) {
    // The map has no useful order, so the lowest handle is searched for. Handles count up, which
    // makes this the oldest matching window and the answer repeatable.
    if (!record->alive || value >= lowest) continue;
    if (className && lstrcmpiW(record->className.c_str(), className) != 0) continue;
    if (windowName && lstrcmpW(record->title.c_str(), windowName) != 0) continue;
    found = record->hwnd;
    lowest = value;
  }
  if (found != nullptr) return found;
  const win32::ForeignWindowHooks* hooks = g_foreign.load();
  return hooks != nullptr ? hooks->findWindow(className, windowName) : nullptr;
}

namespace {
// count includes the terminating zero. With count 4, u"SocketWnd" becomes u"Soc" and 3 is
// returned. A null buffer or a count of 0 or less writes nothing.
INT CopyOut(const std::u16string& text, LPWSTR buffer, INT count) {
  if (buffer == nullptr || count <= 0) return 0;
  INT length = static_cast<INT>(std::min<std::size_t>(text.size(), static_cast<std::size_t>(count - 1)));
  std::copy_n(text.data(), length, buffer);
  buffer[length] = 0;
  return length;
}
}  // namespace

INT GetClassNameW(HWND hwnd, LPWSTR buffer, INT count) {
  RecordPtr record = FindLive(hwnd);
  if (!record) return 0;
  return CopyOut(record->className, buffer, count);
}

INT GetWindowTextW(HWND hwnd, LPWSTR buffer, INT count) {
  RecordPtr record = FindLive(hwnd);
  if (!record) return 0;
  return CopyOut(record->title, buffer, count);
}

// Zero can be a stored value as well as a failure; the last error is set in the failing cases.
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  RecordPtr record = FindLive(hwnd);
  if (!record) return 0;
  switch (index) {
    case GWLP_USERDATA: return record->userData.load();
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(record->proc.load());
    case GWLP_ID: return static_cast<LONG_PTR>(record->id);
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
  }
}

// Returns the previous value. The exchange reads and replaces in one step, so two threads setting
// the same slot cannot both get the same old value. The control id can be read but not changed
// here.
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  RecordPtr record = FindLive(hwnd);
  if (!record) return 0;
  switch (index) {
    case GWLP_USERDATA: return record->userData.exchange(value);
    case GWLP_WNDPROC:
      // A null procedure is refused, as the window could no longer handle its messages.
      if (value == 0) break;
      return reinterpret_cast<LONG_PTR>(record->proc.exchange(reinterpret_cast<WNDPROC>(value)));
    default: break;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM, LPARAM) {
  switch (message) {
    // Must be nonzero: Create takes 0 as a refusal, so windows that leave this message to the
    // default would fail to open.
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    default: return 0;
  }
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Without a window the message goes to the calling thread's own queue, and DispatchMessageW
  // later ignores it.
  if (hwnd == nullptr) return PostThreadMessageW(GetCurrentThreadId(), message, wParam, lParam);
  RecordPtr record = Find(hwnd);
  // Covers both a dead window and one whose thread has ended; either way there is nobody left to
  // read the message.
  std::shared_ptr<win32::MessageQueue> queue = record ? record->queue.lock() : nullptr;
  if (!queue) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  queue->Post(MSG{hwnd, message, wParam, lParam, 0, {0, 0}});
  return TRUE;
}

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Hooks are tried just for handles missing from the table. If they decline, FindOwn below sets
  // the error.
  if (const win32::ForeignWindowHooks* hooks = g_foreign.load(); hooks != nullptr && hwnd != nullptr && !Find(hwnd)) {
    LRESULT result = 0;
    if (hooks->sendMessage(hwnd, message, wParam, lParam, &result)) return result;
  }
  // The procedure is called directly on this stack, so a window of another thread is refused with
  // ERROR_ACCESS_DENIED.
  RecordPtr record = FindOwn(hwnd);
  if (!record) return 0;
  return Call(record, message, wParam, lParam);
}

namespace {
// The posted messages and due timers, after the sent ones were served.
BOOL PeekPosted(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  bool remove = (removeFlags & PM_REMOVE) != 0;
  win32::MessageQueue& queue = win32::CurrentThreadQueue();
  // With no filter the head of the queue will do; otherwise the queue is searched for the first
  // message that Matches accepts.
  bool found = (hwnd == nullptr && filterMin == 0 && filterMax == 0)
                   ? queue.Peek(*msg, remove)
                   : queue.PeekMatching(*msg, remove, [&](const MSG& m) { return Matches(m, hwnd, filterMin, filterMax); });
  if (found) return TRUE;
  // Reached when no posted message fits, which gives timers the lowest rank.
  return DueTimer(hwnd, filterMin, filterMax, remove, msg) ? TRUE : FALSE;
}
}  // namespace

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (msg == nullptr) return FALSE;
  win32::CurrentThreadQueue().ServeSent();
  return PeekPosted(msg, hwnd, filterMin, filterMax, removeFlags);
}

// Returns when there may be something to do, not when there surely is. Callers have to look again
// afterwards.
BOOL WaitMessage() {
  win32::MessageQueue& queue = win32::CurrentThreadQueue();
  if (queue.Size() > 0) return TRUE;
  DWORD delay = win32::NextTimerDelay();
  if (delay == 0) return TRUE;
  pollfd p{queue.fd(), POLLIN, 0};
  // poll takes a signed int of milliseconds and reads negative values as no limit, so -1 stands
  // for INFINITE and longer delays are cut to INT_MAX.
  poll(&p, 1, delay == INFINITE ? -1 : static_cast<int>(std::min<DWORD>(delay, INT_MAX)));
  return TRUE;
}

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  // Rejected before waiting, since a null message or dead window would leave nothing to deliver.
  // -1 is distinct from the FALSE of WM_QUIT.
  if (msg == nullptr || (hwnd != nullptr && !IsWindow(hwnd))) {
    SetLastError(msg == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  for (;;) {
    // The wait first: it ends at once when something is posted, a timer is due or a sent
    // message is there, so a look at the sent ones before it would only cost a call.
    WaitMessage();
    // Sent messages go before posted ones; served, they end the wait with a WM_NULL, so
    // the caller's loop looks at what they changed.
    if (win32::CurrentThreadQueue().ServeSent()) {
      *msg = MSG{nullptr, WM_NULL, 0, 0, GetTickCount(), {0, 0}};
      return TRUE;
    }
    // If nothing fits, the loop waits again. For WM_QUIT the message is filled in too, so the exit
    // code can be read from wParam.
    if (PeekPosted(msg, hwnd, filterMin, filterMax, PM_REMOVE)) return msg->message == WM_QUIT ? FALSE : TRUE;
  }
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageW(const MSG* msg) {
  if (msg == nullptr || msg->hwnd == nullptr) return 0;
  RecordPtr record = Find(msg->hwnd);
  // The window may have been destroyed since the message was taken, and only the owner's thread
  // may run its procedure.
  if (!record || record->owner != GetCurrentThreadId()) return 0;
  if (msg->message == WM_TIMER) {
    bool live = false;
    // A timer killed after its message was taken is no longer in the list, and the message is
    // dropped.
    for (const Timer& timer : record->timers) live = live || timer.id == msg->wParam;
    if (!live) return 0;
  }
  LRESULT result = Call(record, msg->message, msg->wParam, msg->lParam);
  // Comes after the procedure, which has by then had its chance to read the socket. Telling the
  // socket side earlier could report the same data again.
  win32::detail::SocketMessageDispatched(*msg);
  return result;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, void*) {
  RecordPtr record = FindOwn(hwnd);
  if (!record) return 0;
  elapse = std::max(elapse, kTimerMinimum);
  std::uint64_t due = win32::Clock().TickMs() + elapse;
  // Setting an id that exists restarts that timer with the new period instead of adding a second
  // one.
  for (Timer& timer : record->timers)
    if (timer.id == id) {
      timer.elapse = elapse;
      timer.due = due;
      return id == 0 ? 1 : id;
    }
  record->timers.push_back(Timer{id, elapse, due});
  return id == 0 ? 1 : id;
}

// Returns FALSE for an unknown id, so a second kill of the same timer reports failure.
BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  RecordPtr record = FindOwn(hwnd);
  if (!record) return FALSE;
  for (auto it = record->timers.begin(); it != record->timers.end(); ++it)
    if (it->id == id) {
      record->timers.erase(it);
      return TRUE;
    }
  return FALSE;
}
