/*
 * Gives hot keys and clipboard text to the process over one X11 connection, opened by the first
 * call that needs it. Callers grab keys or claim the clipboard under a lock, while an event thread
 * waits for key presses and for other programs' requests to paste. Presses go through the hot key
 * table to the registering thread's queue, and paste requests are answered from the stored text.
 * When the server is lost, the event thread drops the connection with its hot keys and clipboard,
 * and a later call opens a new one.
 */
#include "desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "HotKeyTable.h"
#include "text.h"
#include "thread.h"

namespace win32 {

// Letters give the lower-case symbol because key presses are looked up by the key's unshifted
// symbol: 0x4B gives XK_k. 0 means no symbol is known, and equals NoSymbol.
unsigned long KeySymOfVirtualKey(UINT vk) {
  if (vk >= 'A' && vk <= 'Z') return XK_a + (vk - 'A');
  if (vk >= '0' && vk <= '9') return XK_0 + (vk - '0');
  if (vk >= 0x70 && vk <= 0x87) return XK_F1 + (vk - 0x70);  // F1..F24
  if (vk >= 0x60 && vk <= 0x69) return XK_KP_0 + (vk - 0x60);
  switch (vk) {
    case 0x08: return XK_BackSpace;
    case 0x09: return XK_Tab;
    case 0x0D: return XK_Return;
    case 0x13: return XK_Pause;
    case 0x1B: return XK_Escape;
    case 0x20: return XK_space;
    case 0x21: return XK_Prior;
    case 0x22: return XK_Next;
    case 0x23: return XK_End;
    case 0x24: return XK_Home;
    case 0x25: return XK_Left;
    case 0x26: return XK_Up;
    case 0x27: return XK_Right;
    case 0x28: return XK_Down;
    case 0x2C: return XK_Print;
    case 0x2D: return XK_Insert;
    case 0x2E: return XK_Delete;
    case 0x6A: return XK_KP_Multiply;
    case 0x6B: return XK_KP_Add;
    case 0x6D: return XK_KP_Subtract;
    case 0x6E: return XK_KP_Decimal;
    case 0x6F: return XK_KP_Divide;
    case 0xBA: return XK_semicolon;
    case 0xBB: return XK_equal;
    case 0xBC: return XK_comma;
    case 0xBD: return XK_minus;
    case 0xBE: return XK_period;
    case 0xBF: return XK_slash;
    case 0xC0: return XK_grave;
    case 0xDB: return XK_bracketleft;
    case 0xDC: return XK_backslash;
    case 0xDD: return XK_bracketright;
    case 0xDE: return XK_apostrophe;
    default: return 0;
  }
}

namespace {

// Errors of our own requests, caught while one of them is checked.
std::atomic<Display*> g_checked{nullptr};
// Holds the first error code of the check in progress, 0 for none.
std::atomic<int> g_error{0};
XErrorHandler g_previous = nullptr;

// A lost server ends only our connection; other connections keep the handler they had.
std::atomic<Display*> g_ours{nullptr};
XIOErrorHandler g_previousIo = nullptr;
int CatchIoError(Display* display) {
  if (display == g_ours.load()) return 0;  // the exit handler of our connection runs next
  return g_previousIo != nullptr ? g_previousIo(display) : 0;
}

// Only errors on the connection under check are swallowed. Others go to the handler that was there
// before, so other users of Xlib in the process keep their behaviour.
int CatchError(Display* display, XErrorEvent* event) {
  if (display == g_checked.load()) {
    if (g_error.load() == 0) g_error = event->error_code;
    return 0;
  }
  return g_previous != nullptr ? g_previous(display, event) : 0;
}

// Alt is taken as Mod1 and the Win key as Mod4, the usual X layout. ModsOf is the way back and
// must use the same pairs.
unsigned int XModifiers(UINT mods) {
  unsigned int m = 0;
  if (mods & MOD_SHIFT) m |= ShiftMask;
  if (mods & MOD_CONTROL) m |= ControlMask;
  if (mods & MOD_ALT) m |= Mod1Mask;
  if (mods & MOD_WIN) m |= Mod4Mask;
  return m;
}

// Lock bits are dropped, so Ctrl with Num Lock on (0x14) gives plain MOD_CONTROL and finds its
// table entry.
UINT ModsOf(unsigned int state) {
  UINT m = 0;
  if (state & ShiftMask) m |= MOD_SHIFT;
  if (state & ControlMask) m |= MOD_CONTROL;
  if (state & Mod1Mask) m |= MOD_ALT;
  if (state & Mod4Mask) m |= MOD_WIN;
  return m;
}

// Caps Lock and Num Lock must not stop a hot key.
constexpr unsigned int kLockVariants[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

// One connection to the display, its hidden window (the clipboard's owner) and the thread
// that answers its events. Every Xlib call on the connection holds m_lock.
class Desktop {
 public:
  static Desktop& Instance() {
    static Desktop desktop;
    return desktop;
  }

  ~Desktop() {
    // If the process exits from the event thread itself, a join would wait for its own end. The
    // thread is let go and the connection left to the system.
    if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id()) {
      m_thread.detach();
      return;
    }
    if (m_thread.joinable()) {
      // The flag is set before the write, or the thread could wake, see no stop and sleep again.
      // m_lock is not held here, because the thread needs it to get to the end of its loop.
      m_stop = true;
      std::uint64_t one = 1;
      (void)!write(m_wake, &one, sizeof(one));
      m_thread.join();
    }
    if (m_display != nullptr) XCloseDisplay(m_display);
    if (m_wake >= 0) close(m_wake);
  }

  DWORD Register(HWND window, int id, UINT mods, UINT vk) {
    std::lock_guard<std::mutex> guard(m_lock);
    Waker waker{m_wake};
    if (!Open()) return ERROR_NO_DISPLAY;
    unsigned long sym = KeySymOfVirtualKey(vk);
    KeyCode code = sym == 0 ? 0 : XKeysymToKeycode(m_display, sym);
    // Must be refused before the grab: key code 0 is AnyKey to X and would grab the whole keyboard
    // for these modifiers.
    if (code == 0) return ERROR_UNKNOWN_KEY;
    CurrentThreadQueue();  // WM_HOTKEY needs a queue to go to
    HotKeyTable::Entry entry{window, id, mods, vk, GetCurrentThreadId()};
    // The table comes before the grab because X lets one client grab the same key twice without an
    // error, so only the table can find our own duplicates.
    if (DWORD e = m_table.Add(entry); e != 0) return e;
    BeginCheck();
    // A grab matches one exact modifier state, so each lock state needs its own. Ctrl gives 0x04,
    // 0x06, 0x14 and 0x16.
    for (unsigned int lock : kLockVariants)
      XGrabKey(m_display, code, XModifiers(mods) | lock, DefaultRootWindow(m_display), False, GrabModeAsync, GrabModeAsync);
    if (EndCheck() != 0 || s_broken) {
      // Another program holds the key: give back what we took.
      Ungrab(code, mods);
      m_table.Remove(window, id, nullptr);
      return ERROR_HOTKEY_ALREADY_REGISTERED;
    }
    return 0;
  }

  DWORD Unregister(HWND window, int id) {
    std::lock_guard<std::mutex> guard(m_lock);
    Waker waker{m_wake};
    HotKeyTable::Entry entry{};
    // No connection is opened here. After a lost server the table is empty, so old hot keys are
    // reported as not registered.
    if (!m_table.Remove(window, id, &entry)) return ERROR_HOTKEY_NOT_REGISTERED;
    if (m_display != nullptr && !s_broken) Ungrab(XKeysymToKeycode(m_display, KeySymOfVirtualKey(entry.vk)), entry.modifiers);
    return 0;
  }

  bool SetText(std::u16string_view text) {
    std::lock_guard<std::mutex> guard(m_lock);
    Waker waker{m_wake};
    if (!Open()) return false;
    std::string utf8 = Utf16ToUtf8(text);
    // Larger texts would need the incremental transfer; refuse rather than fail later.
    std::size_t limit = std::size_t(XMaxRequestSize(m_display)) * 4 - 64;
    if (utf8.size() > limit) return false;
    m_text = std::move(utf8);
    m_latin1.clear();
    // The Latin-1 form is for requestors that ask for XA_STRING. Each UTF-16 unit from 0x100 up
    // becomes '?', so a surrogate pair gives two.
    for (char16_t c : text) m_latin1 += c < 0x100 ? char(c) : '?';
    XSetSelectionOwner(m_display, m_clipboard, m_window, CurrentTime);
    // XSetSelectionOwner reports no result, so the server is asked who owns the clipboard now.
    bool owner = XGetSelectionOwner(m_display, m_clipboard) == m_window;
    XFlush(m_display);
    m_owner = owner && !s_broken;
    return m_owner;
  }

 private:
  Desktop() = default;

  // Our calls may read events off the connection; the event thread must look at them.
  struct Waker {
    // A reference, because Open may set m_wake after the Waker is made. The Waker is declared
    // after the lock guard and so goes first: it writes while the lock still keeps the event
    // thread from closing the descriptor.
    int& fd;
    ~Waker() {
      std::uint64_t one = 1;
      if (fd >= 0) (void)!write(fd, &one, sizeof(one));
    }
  };

  bool Open() {
    // A broken connection is refused until the event thread has cleaned up and set m_display to
    // null. The call after that opens a new one.
    if (m_display != nullptr) return !s_broken;
    if (m_thread.joinable()) m_thread.join();  // the last connection's thread, already done
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    s_broken = false;
    // A lost server must not end the process: the connection is dropped, and the next call opens a new one.
    XSetIOErrorExitHandler(display, [](Display*, void*) { s_broken = true; }, nullptr);
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wake < 0) {
      XCloseDisplay(display);
      return false;
    }
    m_display = display;
    // Installed once only: a second call would return CatchError itself as the previous handler,
    // and it would then call itself without end.
    if (g_previous == nullptr) g_previous = XSetErrorHandler(CatchError);
    if (g_previousIo == nullptr) g_previousIo = XSetIOErrorHandler(CatchIoError);
    g_ours = display;
    m_window = XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, nullptr);
    m_clipboard = XInternAtom(display, "CLIPBOARD", False);
    m_targets = XInternAtom(display, "TARGETS", False);
    m_utf8 = XInternAtom(display, "UTF8_STRING", False);
    m_textAtom = XInternAtom(display, "TEXT", False);
    m_plain = XInternAtom(display, "text/plain;charset=utf-8", False);
    XFlush(display);
    // Started last, because Run reads m_display and m_wake for its poll set before it takes the
    // lock.
    m_thread = std::thread([this] { Run(); });
    return true;
  }

  // X reports errors late. The first sync brings in those of earlier requests before catching
  // starts, and the sync in EndCheck waits for those of the checked ones. Checks do not nest,
  // since EndCheck ends the catching.
  void BeginCheck() {
    XSync(m_display, False);
    g_error = 0;
    g_checked = m_display;
  }
  int EndCheck() {
    XSync(m_display, False);
    g_checked = nullptr;
    return g_error.exchange(0);
  }

  void Ungrab(KeyCode code, UINT mods) {
    // 0 would mean AnyKey and release all our keys with these modifiers.
    if (code == 0) return;
    BeginCheck();
    for (unsigned int lock : kLockVariants) XUngrabKey(m_display, code, XModifiers(mods) | lock, DefaultRootWindow(m_display));
    EndCheck();
  }

  void Run() {
    pollfd fds[2] = {{ConnectionNumber(m_display), POLLIN, 0}, {m_wake, POLLIN, 0}};
    // Each round empties the event queue under the lock and then waits without it, so callers can
    // use the connection meanwhile.
    while (!m_stop) {
      {
        std::lock_guard<std::mutex> guard(m_lock);
        // XPending and XNextEvent can themselves find the server lost, so the flag is tested
        // before each use of the connection and again before the event is handled.
        while (!s_broken && XPending(m_display) > 0) {
          XEvent event;
          XNextEvent(m_display, &event);
          if (!s_broken) Handle(event);
        }
        if (s_broken) {
          // The server is gone, and with it our grabs and the clipboard.
          XCloseDisplay(m_display);
          m_display = nullptr;
          // The hot keys are forgotten, not grabbed again on the next connection, so their owners
          // must register them anew.
          m_table = HotKeyTable();
          m_owner = false;
          close(m_wake);
          m_wake = -1;
          return;
        }
      }
      // The socket alone is not enough: a caller's sync may already have moved an event into
      // Xlib's own queue, where poll cannot see it. The wake descriptor covers that case.
      if (poll(fds, 2, -1) < 0 && errno != EINTR) break;
      if (fds[1].revents & POLLIN) {
        std::uint64_t n;
        (void)!read(m_wake, &n, sizeof(n));
      }
    }
  }

  void Handle(XEvent& event) {
    // Events made by other programs with XSendEvent are ignored.
    if (event.type == KeyPress && !event.xkey.send_event) {
      KeySym sym = XkbKeycodeToKeysymCompat(event.xkey.keycode);
      // Searches for the virtual key with this symbol: Ctrl+K arrives as XK_k, vk 0x4B matches,
      // and Fire gets MOD_CONTROL with it. Without the NoSymbol test, a key with no symbol would
      // match the codes for which KeySymOfVirtualKey returns 0.
      for (UINT vk = 1; vk < 0x100 && sym != NoSymbol; ++vk) {
        if (KeySymOfVirtualKey(vk) == sym && m_table.Fire(ModsOf(event.xkey.state), vk)) break;
      }
    } else if (event.type == SelectionClear && event.xselectionclear.selection == m_clipboard &&
               XGetSelectionOwner(m_display, m_clipboard) != m_window) {  // a late notice of an older loss
      m_owner = false;
      m_text.clear();
      m_latin1.clear();
    } else if (event.type == SelectionRequest) {
      Answer(event.xselectionrequest);
    }
  }

  // Takes the first symbol of the key, the one without Shift, so Shift+A still gives XK_a and the
  // modifiers are judged from the event's state alone.
  KeySym XkbKeycodeToKeysymCompat(unsigned int keycode) {
    int per = 0;
    KeySym* syms = XGetKeyboardMapping(m_display, KeyCode(keycode), 1, &per);
    KeySym sym = (syms != nullptr && per > 0) ? syms[0] : NoSymbol;
    if (syms != nullptr) XFree(syms);
    return sym;
  }

  void Answer(const XSelectionRequestEvent& request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = request.display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    // None tells the requestor that it gets nothing. It stays so unless a branch below has stored
    // the data.
    reply.property = None;
    // Old clients send no property, and the convention is then to use the target's name.
    Atom property = request.property != None ? request.property : request.target;
    if (m_owner && request.selection == m_clipboard && request.owner == m_window) {
      BeginCheck();
      if (request.target == m_targets) {
        // With format 32, Xlib expects an array of longs, which is what Atom is, even where a long
        // has 64 bits.
        Atom list[] = {m_targets, m_utf8, m_plain, m_textAtom, XA_STRING};
        XChangeProperty(m_display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(list), 5);
        reply.property = property;
      } else if (request.target == m_utf8 || request.target == m_plain || request.target == m_textAtom) {
        XChangeProperty(m_display, request.requestor, property, request.target == m_plain ? m_plain : m_utf8, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(m_text.data()), int(m_text.size()));
        reply.property = property;
      } else if (request.target == XA_STRING) {
        XChangeProperty(m_display, request.requestor, property, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(m_latin1.data()), int(m_latin1.size()));
        reply.property = property;
      }
      if (EndCheck() != 0) reply.property = None;  // the requestor went away
    }
    // Sent after the property is written, since the requestor reads it on this notice. It is
    // checked on its own because the window may vanish at any time, and an uncaught error would
    // reach the earlier handler, which by default ends the process.
    BeginCheck();
    XSendEvent(m_display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    EndCheck();
  }

  // Static, because the exit handler set in Open captures nothing and so has no object to reach.
  static inline std::atomic<bool> s_broken{false};
  std::mutex m_lock;
  Display* m_display = nullptr;
  Window m_window = 0;
  Atom m_clipboard = 0, m_targets = 0, m_utf8 = 0, m_textAtom = 0, m_plain = 0;
  int m_wake = -1;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
  HotKeyTable m_table;
  std::string m_text, m_latin1;
  // True while the server has confirmed our claim. Without it Answer gives no data.
  bool m_owner = false;
};

}  // namespace

bool SetClipboardText(std::u16string_view text) { return Desktop::Instance().SetText(text); }

}  // namespace win32

BOOL RegisterHotKey(HWND hWnd, int id, UINT fsModifiers, UINT vk) {
  // The mask keeps the four MOD_ bits that the table compares. MOD_NOREPEAT is dropped: 0x4003
  // becomes 0x03, or the entry would never equal what ModsOf returns.
  DWORD error = win32::Desktop::Instance().Register(hWnd, id, fsModifiers & 0x0F, vk);
  if (error != 0) SetLastError(error);
  return error == 0 ? TRUE : FALSE;
}

BOOL UnregisterHotKey(HWND hWnd, int id) {
  DWORD error = win32::Desktop::Instance().Unregister(hWnd, id);
  if (error != 0) SetLastError(error);
  return error == 0 ? TRUE : FALSE;
}
