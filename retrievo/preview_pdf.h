// The document page: a PDF through Poppler, its pages one under the other in a scroll view. Pages are
// rendered on a worker thread, one at a time and only when they come into view.
#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QVector>

#include <memory>
#include <mutex>

namespace Poppler {
class Document;
}

// A loaded document with the lock that serialises its use: Poppler's document may serve one thread at
// a time.
struct PdfDocument {
  std::unique_ptr<Poppler::Document> document;
  std::mutex lock;
  int pageCount = 0;
  QVector<QSizeF> pageSizes;  // in points
};

namespace preview_pdf {

// Opens a PDF from its bytes (safe on any thread); nullptr when it is none, is locked or has no pages.
std::shared_ptr<PdfDocument> Load(const QByteArray& bytes);

}  // namespace preview_pdf

class PreviewPdfView : public QScrollArea {
  Q_OBJECT
 public:
  explicit PreviewPdfView(QWidget* parent);
  void SetDocument(std::shared_ptr<PdfDocument> document);
  [[nodiscard]] int PageCount() const { return static_cast<int>(pages_.size()); }
  // The page's picture once rendered (null before).
  [[nodiscard]] QImage RenderedPage(int page) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Layout();
  void RenderVisible();
  void PageRendered();

  std::shared_ptr<PdfDocument> document_;
  QVector<QLabel*> pages_;
  QVector<QImage> rendered_;
  QVector<int> pageTops_;  // y of each page in the column
  int layoutGeneration_ = 0;
  int renderingGeneration_ = -1;
  double scale_ = 1.0;
  int rendering_ = -1;
  QFutureWatcher<QImage> watcher_;
};
