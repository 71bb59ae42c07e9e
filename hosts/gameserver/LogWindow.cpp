#include "LogWindow.h"

#include <sys/stat.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdlib>
#include <string>

#include "CTraceServiceControl.h"
#include "CWinApp.h"
#include "thread.h"

bool DisplayAvailable() {
  // A platform chosen outright (offscreen, for one) needs no display of ours to check.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && *platform) return true;
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (wayland && *wayland) return true;
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == 0) return false;
  if (display[0] != ':') return true;  // a remote display: trust it
  std::string number(display + 1);
  number = number.substr(0, number.find('.'));
  struct stat info;
  return ::stat(("/tmp/.X11-unix/X" + number).c_str(), &info) == 0;
}

struct LogWindow::Parts {
  Parts(int& argc, char** argv) : app(argc, argv) {}
  CWinApp app;
  CTraceServiceControl log;  // registers as the trace sink while it lives
  QWidget window;
};

LogWindow::LogWindow(int& argc, char** argv, const std::u16string& title)
    : m_pParts(std::make_unique<Parts>(argc, argv)) {
  QWidget& window = m_pParts->window;
  window.setWindowTitle(QString::fromUtf16(title.data(), static_cast<qsizetype>(title.size())));
  window.resize(820, 360);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(6, 6, 6, 6);
  auto* edit = new QTextEdit(&window);
  layout->addWidget(edit);
  m_pParts->log.SubclassWindow(edit);
}

LogWindow::~LogWindow() = default;

void LogWindow::Run(int stopFd) {
  QSocketNotifier stop(stopFd, QSocketNotifier::Read);
  QObject::connect(&stop, &QSocketNotifier::activated, [] { PostQuitMessage(0); });
  QObject::connect(qApp, &QApplication::lastWindowClosed, [] { PostQuitMessage(0); });
  m_pParts->window.show();
  m_pParts->app.Run();
}
