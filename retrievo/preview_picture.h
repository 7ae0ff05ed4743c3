// The picture page: the picture centred on white, shrunk to fit when larger than the page and otherwise
// at its own size, nearest-neighbour resampling. The format is found by the extension, else by content.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QWidget>

class QIODevice;

namespace preview_picture {

// The image library's format for the extension ("jpg" for ".jpg"); empty when it has none.
QByteArray FormatForExtension(const QString& extension);
// The format recognised from the first bytes of the stream (read from byte 0); empty when none is.
QByteArray FormatFromContent(QIODevice* stream);
// Decodes the bytes as that format; a null image when they are not one. Safe on any thread.
QImage Decode(const QByteArray& bytes, const QByteArray& format);

}  // namespace preview_picture

class PreviewPictureView : public QWidget {
  Q_OBJECT
 public:
  explicit PreviewPictureView(QWidget* parent);
  void SetPicture(const QImage& picture);
  [[nodiscard]] const QImage& Picture() const { return picture_; }
  // Where the picture is drawn in the page's coordinates.
  [[nodiscard]] QRect PictureRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};
