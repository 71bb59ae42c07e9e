#include "CWinApp.h"

#include <QApplication>
#include <QSocketNotifier>

#include <atomic>

namespace {
std::atomic<CWinApp::MessageHook> g_hook{nullptr};
CWinApp* g_app = nullptr;
}  // namespace

struct CWinApp::Impl {
  std::unique_ptr<QApplication> ownApp;
  std::unique_ptr<QSocketNotifier> notifier;
  win32::MessageQueue* queue = nullptr;
  unsigned quits = 0;  // WM_QUIT messages taken so far
  int exitCode = 0;
  int running = 0;  // depth of Run

  // Takes only the messages waiting now, so a busy poster cannot starve Qt.
  void DrainQueue() {
    std::size_t waiting = queue->Size();
    MSG msg;
    while (waiting-- > 0 && queue->Peek(msg, true)) {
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
};

CWinApp::CWinApp(int& argc, char** argv) : impl_(std::make_unique<Impl>()) {
  if (!QCoreApplication::instance()) impl_->ownApp = std::make_unique<QApplication>(argc, argv);
  impl_->queue = &win32::CurrentThreadQueue();
  impl_->notifier = std::make_unique<QSocketNotifier>(impl_->queue->fd(), QSocketNotifier::Read);
  QObject::connect(impl_->notifier.get(), &QSocketNotifier::activated, [this] { impl_->DrainQueue(); });
  g_app = this;
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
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
  return impl_->quits == before;
}

CWinApp::MessageHook CWinApp::SetMessageHook(MessageHook hook) { return g_hook.exchange(hook); }
