/*
 * Runs the logview program offscreen, lets it save a picture of its demo lines, and counts the
 * pixels near the colour of each group of trace levels.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QColor>
#include <cstdio>
#include <QImage>

#include <string>

namespace {

// Each channel may differ by up to 12, so for (255, 0, 0) a pixel of (243, 12, 12) still counts
// and (242, 0, 0) does not.
int CountNear(const QImage& image, QColor colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) <= 12 && std::abs(c.green() - colour.green()) <= 12 &&
          std::abs(c.blue() - colour.blue()) <= 12)
        ++count;
    }
  return count;
}

TEST(LogViewTest, DemoShowsEveryLevelsColourInTheScreenshot) {
  std::string path = std::string(LOGVIEW_OUTPUT_DIR) + "/logview-demo.png";
  // A picture left by an earlier run must not satisfy the checks below.
  std::remove(path.c_str());
  char runtime[] = "/tmp/halvik-logview-XXXXXX";  // a private 0700 folder for Qt
  // mkdtemp writes the folder's name over the X's, so runtime has to be a writable array.
  ASSERT_NE(nullptr, mkdtemp(runtime));
  std::string command = std::string("QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=") + runtime + " " + LOGVIEW_PROGRAM +
                        " --screenshot " + path;
  int status = std::system(command.c_str());
  rmdir(runtime);
  // The exit code means something only if the program ended by itself and not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(0, WEXITSTATUS(status));
  QImage shot(QString::fromStdString(path));
  ASSERT_FALSE(shot.isNull());
  EXPECT_GT(CountNear(shot, QColor(133, 124, 129)), 20);  // levels 0 and 1
  EXPECT_GT(CountNear(shot, QColor(255, 0, 0)), 20);      // 2 and 3
  EXPECT_GT(CountNear(shot, QColor(19, 127, 140)), 20);   // 4
}

}  // namespace
