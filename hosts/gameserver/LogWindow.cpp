#include "LogWindow.h"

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
