/*
 * Registers a global test environment during static initialisation, so GoogleTest makes the
 * application before the first test and removes it after the last. App() hands out that one
 * object, and PumpUntil uses it to handle messages between short waits. OnNextModal only starts a
 * timer and returns; its action runs later, from inside the event loop of the modal call.
 */
#include "UiTestEnvironment.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>

#include "CWinApp.h"

namespace {

class UiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // The 0 keeps a platform that is already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char folder[] = "/tmp/halvik-ui-XXXXXX";
    if (mkdtemp(folder)) {  // made with mode 0700
      runtime_ = folder;
      setenv("XDG_RUNTIME_DIR", folder, 1);
    }
    app_ = std::make_unique<CWinApp>(argc_, argv_);
  }
  void TearDown() override {
    app_.reset();
    if (!runtime_.empty()) rmdir(runtime_.c_str());
  }
  CWinApp& App() { return *app_; }

 private:
  // QApplication needs argc and argv for its whole life, hence members declared ahead of app_.
  int argc_ = 1;
  char name_[16] = "halvik-ui-test";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<CWinApp> app_;
  std::string runtime_;
};

UiEnvironment* g_environment =
    static_cast<UiEnvironment*>(::testing::AddGlobalTestEnvironment(new UiEnvironment));

}  // namespace

namespace uitest {

CWinApp& App() { return g_environment->App(); }

bool PumpUntil(const std::function<bool()>& condition) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > 10000) return false;
    // Wait for events, at most a short while: other threads may be the ones
    // making the condition true.
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
    App().PumpWaitingMessages();
  }
  return true;
}

void OnNextModal(std::function<void(QWidget*)> action) {
  auto* poll = new QTimer;
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  QObject::connect(poll, &QTimer::timeout, [poll, started, action] {
    QWidget* shown = QApplication::activePopupWidget();
    // Popups are asked for first, since a menu may open over a dialog that is still active.
    if (!shown) shown = QApplication::activeModalWidget();
    if (shown && shown->isVisible()) {
      // Stopped before the action, which may run an event loop and would otherwise be called
      // again.
      poll->stop();
      poll->deleteLater();
      action(shown);
    } else if (started->elapsed() > 10000) {
      poll->stop();
      poll->deleteLater();
      ADD_FAILURE() << "no modal window was shown";
    }
  });
  poll->start(10);
}

}  // namespace uitest
