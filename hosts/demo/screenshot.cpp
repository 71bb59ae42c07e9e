// halvik-screenshot FILE.png [WIDTH]: writes the whole X screen of $DISPLAY as a PNG,
// scaled smoothly to WIDTH pixels wide (its height in proportion) when a width is given.
// The picture is written to a hidden file beside FILE and renamed onto it, so a reader never
// finds a half written one, even when the demo is stopped in the middle of a shot.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <string>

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
  const std::string file = argv[1];
  const std::size_t slash = file.rfind('/');
  const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  const std::string part = file.substr(0, name) + "." + file.substr(name) + ".part";
  if (picture.isNull() || !picture.save(QString::fromLocal8Bit(part.c_str()), "PNG")) {
    std::remove(part.c_str());
    std::fprintf(stderr, "halvik-screenshot: no picture of the screen\n");
    return 1;
  }
  if (std::rename(part.c_str(), argv[1]) != 0) {
    std::remove(part.c_str());
    std::fprintf(stderr, "halvik-screenshot: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
