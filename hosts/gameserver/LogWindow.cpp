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

void RunLogWindow(int argc, char** argv, const std::u16string& title, int stopFd) {
  CWinApp app(argc, argv);
  CTraceServiceControl log;
  QWidget window;
  window.setWindowTitle(QString::fromUtf16(title.data(), static_cast<qsizetype>(title.size())));
  window.resize(820, 360);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(6, 6, 6, 6);
  auto* edit = new QTextEdit(&window);
  layout->addWidget(edit);
  log.SubclassWindow(edit);
  QSocketNotifier stop(stopFd, QSocketNotifier::Read);
  QObject::connect(&stop, &QSocketNotifier::activated, [] { PostQuitMessage(0); });
  QObject::connect(qApp, &QApplication::lastWindowClosed, [] { PostQuitMessage(0); });
  window.show();
  app.Run();
}
