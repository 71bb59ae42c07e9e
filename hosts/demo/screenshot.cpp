// halvik-screenshot FILE.png [WIDTH]: writes the whole X screen of $DISPLAY as a PNG,
// scaled smoothly to WIDTH pixels wide (its height in proportion) when a width is given.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const int width = argc == 3 ? std::atoi(argv[2]) : 0;
  if (argc < 2 || argc > 3 || (argc == 3 && (width < 16 || width > 8192))) {
    std::fprintf(stderr, "usage: halvik-screenshot FILE.png [WIDTH (16 to 8192)]\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication app(argc, argv);
  QScreen* screen = QGuiApplication::primaryScreen();
  QImage picture = screen ? screen->grabWindow(0).toImage() : QImage();
  if (!picture.isNull() && width > 0) picture = picture.scaledToWidth(width, Qt::SmoothTransformation);
  if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "halvik-screenshot: no picture of the screen\n");
    return 1;
  }
  return 0;
}
