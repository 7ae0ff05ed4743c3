/*
 * Finds an image format from the extension or from the stream's first bytes. It then decodes bytes
 * with that format forced, and paints the result centred on a white widget, scaled down only when
 * it would not fit.
 */
#include "preview_picture.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace {

// Enough for every header the image plugins look at.
constexpr qint64 kHeaderBytes = qint64{64} * 1024;

}  // namespace

namespace preview_picture {

QByteArray FormatForExtension(const QString& extension) {
  // mid(1) drops the dot, so ".JPG" asks the image plugins for "jpg". An extension that is only a
  // dot gives an empty result.
  const QByteArray suffix = extension.mid(1).toLower().toLatin1();
  if (suffix.isEmpty()) return {};
  return QImageReader::supportedImageFormats().contains(suffix) ? suffix : QByteArray();
}

QByteArray FormatFromContent(QIODevice* stream) {
  if (!stream->seek(0)) return {};
  // The library detects the format from a copy of the header, not from the shared stream. The
  // stream itself is left after the bytes read.
  QByteArray header = stream->read(kHeaderBytes);
  QBuffer buffer(&header);
  buffer.open(QIODevice::ReadOnly);
  return QImageReader::imageFormat(&buffer);
}

QImage Decode(const QByteArray& bytes, const QByteArray& format) {
  // QBuffer takes a non-const array, hence the local copy of the bytes.
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  // Because the format is forced, bytes of another format fail to decode rather than being read as
  // that other format.
  reader.setDecideFormatFromContent(false);
  return reader.read();
}

}  // namespace preview_picture

PreviewPictureView::PreviewPictureView(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
}

void PreviewPictureView::SetPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

QRect PreviewPictureView::PictureRect() const {
  if (picture_.isNull()) return {};
  QSize size = picture_.size();
  // Example: a 2000x1000 picture on a 500x500 page shrinks to 500x250 and is placed at y 125. A
  // picture smaller than the page keeps its size.
  if (size.width() > width() || size.height() > height()) size.scale(this->size(), Qt::KeepAspectRatio);
  return {QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size};
}

void PreviewPictureView::paintEvent(QPaintEvent* /*event*/) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(PictureRect(), picture_);
}
