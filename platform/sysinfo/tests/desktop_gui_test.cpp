// Runs against an Xvfb server of its own.
#include <gtest/gtest.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "desktop.h"
#include "text.h"
#include "thread.h"

namespace {

// Runs one Xvfb for the whole test program. As a global environment its SetUp finishes before the
// first test, so DISPLAY is already set when a test first needs it.
class XServer : public ::testing::Environment {
 public:
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string fd = std::to_string(fds[1]);
    // With -displayfd the server picks a free display number and writes it, with a newline, to the
    // pipe.
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "640x480x24", nullptr};
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlives the test
      close(fds[0]);
      execvp("Xvfb", const_cast<char**>(argv));
      _exit(127);
    }
    // The parent must drop its write end; otherwise a failed exec would not show as end of file
    // and the read below would wait out the poll.
    close(fds[1]);
    std::string number;
    char c;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 30000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    setenv("DISPLAY", (":" + number).c_str(), 1);
  }
  void TearDown() override {
    // After a failed fork pid_ is -1, and kill with -1 would signal every process it may reach.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  pid_t pid_ = 0;
};

::testing::Environment* const g_server = ::testing::AddGlobalTestEnvironment(new XServer);

int g_lastError = 0;
// Replaces Xlib's default handler, which ends the program on an X error.
int RecordError(Display*, XErrorEvent* e) {
  g_lastError = e->error_code;
  return 0;
}

// Another program on the same display.
class OtherClient {
 public:
  OtherClient() : display_(XOpenDisplay(nullptr)) {}
  ~OtherClient() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  Display* display() const { return display_; }

  // True when this client could grab the key itself.
  bool CanGrab(KeySym sym, unsigned int mods) {
    XErrorHandler old = XSetErrorHandler(RecordError);
    g_lastError = 0;
    KeyCode code = XKeysymToKeycode(display_, sym);
    XGrabKey(display_, code, mods, DefaultRootWindow(display_), False, GrabModeAsync, GrabModeAsync);
    // XGrabKey reports nothing itself; a refusal arrives as an X error, which XSync waits for.
    // g_lastError says nothing about the grab before this.
    XSync(display_, False);
    bool ok = g_lastError == 0;
    if (ok) XUngrabKey(display_, code, mods, DefaultRootWindow(display_));
    // Completes the release while the recording handler is still in place, so a successful probe
    // leaves the key free.
    XSync(display_, False);
    XSetErrorHandler(old);
    return ok;
  }

  // The clipboard's text in the given form, or "<none>".
  std::string Paste(const char* target) {
    Window w = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    Atom clipboard = XInternAtom(display_, "CLIPBOARD", False), want = XInternAtom(display_, target, False);
    Atom prop = XInternAtom(display_, "PASTE_HERE", False);
    XConvertSelection(display_, clipboard, want, prop, w, CurrentTime);
    XFlush(display_);
    std::string result = "<none>";
    for (;;) {
      // Events Xlib has already read no longer show on the socket, so the socket is polled only
      // when the queue is empty.
      if (XPending(display_) == 0) {
        pollfd p{ConnectionNumber(display_), POLLIN, 0};
        if (poll(&p, 1, 20000) <= 0) break;
        continue;
      }
      XEvent e;
      XNextEvent(display_, &e);
      if (e.type != SelectionNotify) continue;
      // None is the reply when nobody owns the clipboard or the owner does not offer this form.
      if (e.xselection.property == None) break;
      Atom type;
      int format;
      unsigned long count, after;
      unsigned char* data = nullptr;
      XGetWindowProperty(display_, w, prop, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count, &after, &data);
      if (data != nullptr) {
        result.assign(reinterpret_cast<char*>(data), count * (format / 8));
        XFree(data);
      }
      break;
    }
    XDestroyWindow(display_, w);
    return result;
  }

 private:
  Display* display_;
};

TEST(Clipboard, OtherProgramsPasteTheText) {
  OtherClient other;
  ASSERT_NE(other.display(), nullptr);
  ASSERT_TRUE(win32::SetClipboardText(u"剪贴板 clipboard"));
  EXPECT_EQ(other.Paste("UTF8_STRING"), "剪贴板 clipboard");
  // Latin-1 cannot hold the three Chinese characters, so each becomes one question mark.
  EXPECT_EQ(other.Paste("STRING"), "??? clipboard");
  EXPECT_EQ(other.Paste("image/png"), "<none>");
  ASSERT_TRUE(win32::SetClipboardText(u"second"));
  EXPECT_EQ(other.Paste("UTF8_STRING"), "second");

  // Another program takes the clipboard: ours is gone.
  Window w = XCreateSimpleWindow(other.display(), DefaultRootWindow(other.display()), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(other.display(), XInternAtom(other.display(), "CLIPBOARD", False), w, CurrentTime);
  // Waits until the server has processed the takeover, so the next call has to win the clipboard
  // back.
  XSync(other.display(), False);
  ASSERT_TRUE(win32::SetClipboardText(u"third"));
  EXPECT_EQ(other.Paste("UTF8_STRING"), "third");
}

TEST(HotKey, RegisteringTakesTheKeyForTheWholeDisplay) {
  OtherClient other;
  ASSERT_NE(other.display(), nullptr);
  HWND window = reinterpret_cast<HWND>(0x51);
  // Shows that the key is free beforehand, so the refusals below can be put down to the
  // registration.
  ASSERT_TRUE(other.CanGrab(XK_k, ControlMask | Mod1Mask));
  ASSERT_TRUE(RegisterHotKey(window, 3, MOD_CONTROL | MOD_ALT, 'K'));
  EXPECT_FALSE(other.CanGrab(XK_k, ControlMask | Mod1Mask));
  EXPECT_FALSE(other.CanGrab(XK_k, ControlMask | Mod1Mask | LockMask));  // with Caps Lock too
  // A different key, but the same window and identifier: that pair is already taken.
  EXPECT_FALSE(RegisterHotKey(window, 3, MOD_SHIFT, 'J'));
  EXPECT_EQ(GetLastError(), win32::ERROR_HOTKEY_ALREADY_REGISTERED);

  // Pressing it (through the XTest extension, when the server has it) posts WM_HOTKEY.
  using FakeKey = int (*)(Display*, unsigned int, int, unsigned long);
  // Loaded at run time so that the test does not depend on the library; without it the key press
  // is skipped.
  void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
  FakeKey fake = xtst != nullptr ? reinterpret_cast<FakeKey>(dlsym(xtst, "XTestFakeKeyEvent")) : nullptr;
  if (fake != nullptr) {
    Display* d = other.display();
    unsigned int ctrl = XKeysymToKeycode(d, XK_Control_L), alt = XKeysymToKeycode(d, XK_Alt_L), k = XKeysymToKeycode(d, XK_k);
    // The modifiers go down first, because a grab matches the modifier state at the moment the key
    // is pressed.
    fake(d, ctrl, True, 0);
    fake(d, alt, True, 0);
    fake(d, k, True, 0);
    fake(d, k, False, 0);
    fake(d, alt, False, 0);
    fake(d, ctrl, False, 0);
    XSync(d, False);
    MSG msg{};
    ASSERT_TRUE(win32::CurrentThreadQueue().Get(msg, 20000));
    EXPECT_EQ(msg.message, WM_HOTKEY);
    EXPECT_EQ(msg.hwnd, window);
    EXPECT_EQ(msg.wParam, 3u);
    // MOD_CONTROL | MOD_ALT is 3 and 'K' is 0x4B, so lParam is 0x004B0003.
    EXPECT_EQ(msg.lParam, LPARAM(MAKELONG(MOD_CONTROL | MOD_ALT, 'K')));
  }
  // libXtst stays loaded: the display keeps its extension hooks until it is closed.

  EXPECT_TRUE(UnregisterHotKey(window, 3));
  // Checks the server's side: the grab itself must be gone once UnregisterHotKey has returned.
  EXPECT_TRUE(other.CanGrab(XK_k, ControlMask | Mod1Mask));
  EXPECT_FALSE(UnregisterHotKey(window, 3));

  // A key another program holds cannot be registered.
  KeyCode f5 = XKeysymToKeycode(other.display(), XK_F5);
  XGrabKey(other.display(), f5, ShiftMask, DefaultRootWindow(other.display()), False, GrabModeAsync, GrabModeAsync);
  XSync(other.display(), False);
  // 0x74 is F5, four past F1 at 0x70.
  EXPECT_FALSE(RegisterHotKey(window, 4, MOD_SHIFT, 0x74));
  EXPECT_EQ(GetLastError(), win32::ERROR_HOTKEY_ALREADY_REGISTERED);
  XUngrabKey(other.display(), f5, ShiftMask, DefaultRootWindow(other.display()));
  XSync(other.display(), False);
  // Reusing identifier 4 works, so the refused attempt must leave no entry behind.
  EXPECT_TRUE(RegisterHotKey(window, 4, MOD_SHIFT, 0x74));
  EXPECT_TRUE(UnregisterHotKey(window, 4));
}

}  // namespace
