// Build tool: renders one of the program's SVG drawings into the picture file the windows load
// (PNG with transparency, or BMP on white, as the windows expect them).
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <cstdio>

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  if (argc != 5) {
    std::fprintf(stderr, "usage: render_graphic INPUT.svg OUTPUT WIDTH HEIGHT\n");
    return 2;
  }
  QImageReader reader(QString::fromLocal8Bit(argv[1]));
  reader.setScaledSize(QSize(QByteArray(argv[3]).toInt(), QByteArray(argv[4]).toInt()));
  QImage image = reader.read();
  if (image.isNull()) {
    std::fprintf(stderr, "render_graphic: %s: %s\n", argv[1], qPrintable(reader.errorString()));
    return 1;
  }
  const QString output = QString::fromLocal8Bit(argv[2]);
  if (output.endsWith(QLatin1String(".bmp"))) {
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(0, 0, image);
    image = opaque;
  }
  return image.save(output) ? 0 : 1;
}
