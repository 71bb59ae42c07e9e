// logview [--demo] [--screenshot FILE.png]
//   shows the log window; --demo traces a line of each level and a line with a
//   link, from this thread and from a worker; --screenshot saves a picture of
//   the window once the demo lines are shown, then ends.
#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "CTraceService.h"
#include "CWinApp.h"
#include "LogViewDialog.h"

namespace {

constexpr int kDemoLines = 6;

void TraceDemo() {
  CTraceService::TraceString(u"调试信息：日志窗口已启动", TraceLevel_Debug);
  CTraceService::TraceString(u"progress: listening on port 9000", TraceLevel_Info);
  // The rest from another thread, as the engines trace.
  std::thread worker([] {
    CTraceService::TraceString(u"notice: the engine was started twice", TraceLevel_Warning);
    CTraceService::TraceString(u"error: the database link was lost", TraceLevel_Exception);
    CTraceService::TraceString(u"match report: table 3 ended", TraceLevel_Report);
    CTraceService::TraceString(u"see http://halvik.example/help?topic=log#top for help", TraceLevel_Info);
  });
  worker.join();
}

std::size_t CountLines(const std::u16string& text) {
  std::size_t lines = 0;
  for (char16_t c : text) lines += c == u'\n';
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  bool demo = false;
  QString screenshot;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--demo") == 0) {
      demo = true;
    } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = QString::fromLocal8Bit(argv[++i]);
      demo = true;
    } else {
      std::fprintf(stderr, "usage: logview [--demo] [--screenshot FILE.png]\n");
      return 2;
    }
  }

  CWinApp app(argc, argv);
  LogViewDialog dialog;
  dialog.show();
  if (demo) TraceDemo();

  QTimer poll;
  if (!screenshot.isEmpty()) {
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (CountLines(dialog.Log().GetLogText()) < kDemoLines) return;
      poll.stop();
      dialog.Log().RefreshControl();
      // After the scroll request the control has posted to itself.
      QTimer::singleShot(50, [&] {
        bool saved = dialog.grab().save(screenshot);
        if (!saved) std::fprintf(stderr, "logview: could not write %s\n", screenshot.toLocal8Bit().constData());
        PostQuitMessage(saved ? 0 : 1);
      });
    });
    poll.start(20);
  }
  return app.Run();
}
