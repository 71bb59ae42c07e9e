#include "CWinApp.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <atomic>

#include "window.h"

namespace {
// Messages go to their windows' procedures unless a host sets another hook.
std::atomic<CWinApp::MessageHook> g_hook{&win32::DispatchMessageHook};
CWinApp* g_app = nullptr;
}  // namespace

struct CWinApp::Impl {
  std::unique_ptr<QApplication> ownApp;
  std::unique_ptr<QSocketNotifier> notifier;
  std::unique_ptr<QTimer> windowTimers;  // wakes the loop when a window timer is due
  win32::MessageQueue* queue = nullptr;
  unsigned quits = 0;  // WM_QUIT messages taken so far
  int exitCode = 0;
  int running = 0;  // depth of Run

  // Takes only the messages waiting now (and a due window timer), so a busy
  // poster cannot starve Qt. PeekMessageW also makes the WM_TIMER messages.
  void DrainQueue() {
    std::size_t waiting = queue->Size() + 1;
    MSG msg;
    while (waiting-- > 0 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        ++quits;
        exitCode = static_cast<int>(msg.wParam);
        // Outside Run, Qt's quit would stick and end the next modal loop at once.
        if (running > 0) QCoreApplication::exit(exitCode);
        return;
      }
      if (MessageHook hook = g_hook.load()) hook(msg);
    }
  }

  // Window timers are not posted: before the loop sleeps, it is set to wake
  // when the next one is due, wherever that timer was set.
  void ArmWindowTimers() {
    DWORD delay = win32::NextTimerDelay();
    if (delay == INFINITE)
      windowTimers->stop();
    else
      windowTimers->start(static_cast<int>(std::min<DWORD>(delay, 0x7FFFFFFF)));
  }
};

CWinApp::CWinApp(int& argc, char** argv) : impl_(std::make_unique<Impl>()) {
  if (!QCoreApplication::instance()) impl_->ownApp = std::make_unique<QApplication>(argc, argv);
  impl_->queue = &win32::CurrentThreadQueue();
  impl_->notifier = std::make_unique<QSocketNotifier>(impl_->queue->fd(), QSocketNotifier::Read);
  QObject::connect(impl_->notifier.get(), &QSocketNotifier::activated, [this] { impl_->DrainQueue(); });
  impl_->windowTimers = std::make_unique<QTimer>();
  impl_->windowTimers->setSingleShot(true);
  QObject::connect(impl_->windowTimers.get(), &QTimer::timeout, [this] { impl_->DrainQueue(); });
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, impl_->windowTimers.get(),
                     [this] { impl_->ArmWindowTimers(); });
  g_app = this;
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
  impl_->windowTimers.reset();
  impl_->notifier.reset();
  impl_->ownApp.reset();
}

CWinApp* CWinApp::GetApp() { return g_app; }

int CWinApp::Run() {
  unsigned before = impl_->quits;
  impl_->DrainQueue();
  if (impl_->quits != before) return impl_->exitCode;
  ++impl_->running;
  int code = QCoreApplication::exec();
  --impl_->running;
  return impl_->quits != before ? impl_->exitCode : code;
}

bool CWinApp::PumpWaitingMessages() {
  unsigned before = impl_->quits;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  impl_->DrainQueue();
  QCoreApplication::sendPostedEvents();
  impl_->ArmWindowTimers();
  return impl_->quits == before;
}

CWinApp::MessageHook CWinApp::SetMessageHook(MessageHook hook) { return g_hook.exchange(hook); }
