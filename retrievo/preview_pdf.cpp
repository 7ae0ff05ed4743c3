/*
 * Loads a PDF into a shared PdfDocument and lays out one fixed-size label per page, scaled so the
 * widest page fills the viewport's width. Scrolling and width changes call RenderVisible, which
 * starts a worker render only when none is running. PageRendered stores the image and asks for the
 * next page. A layout generation counter throws away images that belong to an earlier layout.
 */
#include "preview_pdf.h"

#include <poppler-qt6.h>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr int kPageGap = 8;
constexpr int kMinimumPageWidth = 100;
constexpr double kPointsPerInch = 72.0;

QImage RenderPage(const std::shared_ptr<PdfDocument>& pdf, int index, double scale) {
  // The lock covers fetching the page as well as rendering it, since both use the document.
  const std::lock_guard<std::mutex> guard(pdf->lock);
  const std::unique_ptr<Poppler::Page> page(pdf->document->page(index));
  if (!page) return {};
  // Page sizes are in points, 72 per inch. At scale 1.5 a page renders at 108 dpi, so a page 612
  // points wide becomes 918 pixels wide.
  const double dpi = kPointsPerInch * scale;
  return page->renderToImage(dpi, dpi);
}

}  // namespace

namespace preview_pdf {

std::shared_ptr<PdfDocument> Load(const QByteArray& bytes) {
  std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
  if (!document || document->isLocked() || document->numPages() <= 0) return nullptr;
  document->setRenderHint(Poppler::Document::Antialiasing);
  document->setRenderHint(Poppler::Document::TextAntialiasing);
  auto pdf = std::make_shared<PdfDocument>();
  pdf->pageCount = document->numPages();
  for (int i = 0; i < pdf->pageCount; ++i) {
    const std::unique_ptr<Poppler::Page> page(document->page(i));
    // A page that cannot be opened still gets a size, so pageSizes keeps one entry per page.
    pdf->pageSizes.append(page ? page->pageSizeF() : QSizeF(612, 792));
  }
  pdf->document = std::move(document);
  return pdf;
}

}  // namespace preview_pdf

PreviewPdfView::PreviewPdfView(QWidget* parent) : QScrollArea(parent) {
  setWidgetResizable(true);
  setFrameStyle(QFrame::NoFrame);
  setBackgroundRole(QPalette::Dark);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &PreviewPdfView::RenderVisible);
  connect(&watcher_, &QFutureWatcher<QImage>::finished, this, &PreviewPdfView::PageRendered);
}

void PreviewPdfView::SetDocument(std::shared_ptr<PdfDocument> document) {
  document_ = std::move(document);
  Layout();
}

QImage PreviewPdfView::RenderedPage(int page) const {
  return page >= 0 && page < rendered_.size() ? rendered_.at(page) : QImage();
}

void PreviewPdfView::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  // Only a width change alters the scale; a change of height keeps the layout and its rendered
  // pages.
  if (event->oldSize().width() != event->size().width()) Layout();
}

// Every page gets a place of its final size at once, so the scroll bar is right before any is drawn.
void PreviewPdfView::Layout() {
  pages_.clear();
  rendered_.clear();
  pageTops_.clear();
  // Raising the generation marks any render still running as stale.
  ++layoutGeneration_;
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setSpacing(kPageGap);
  layout->setContentsMargins(kPageGap, kPageGap, kPageGap, kPageGap);
  if (document_) {
    // max_element needs at least one page; Load only returns documents that have pages.
    const double widest = std::max_element(document_->pageSizes.cbegin(), document_->pageSizes.cend(),
                                           [](const QSizeF& a, const QSizeF& b) { return a.width() < b.width(); })
                              ->width();
    const int available = std::max(viewport()->width() - 2 * kPageGap, kMinimumPageWidth);
    // Example: a viewport 616 wide leaves 600 after two gaps of 8. A widest page of 600 points
    // gives scale 1.0, and one of 300 points gives 2.0. A narrow viewport still gets at least 100.
    scale_ = widest > 0 ? available / widest : 1.0;
    int y = kPageGap;
    for (const QSizeF& points : document_->pageSizes) {
      auto* page = new QLabel(column);
      page->setFixedSize((points * scale_).toSize());
      // pageTops_ repeats the layout's own arithmetic (top margin, then each height plus the
      // spacing), so visibility can be tested before the labels have been placed.
      pageTops_.append(y);
      y += page->height() + kPageGap;
      page->setStyleSheet(QStringLiteral("background: white;"));
      layout->addWidget(page, 0, Qt::AlignHCenter);
      pages_.append(page);
    }
    rendered_.resize(pages_.size());
  }
  layout->addStretch(1);
  setWidget(column);
  column->adjustSize();
  RenderVisible();
}

// One page at a time on the worker; the next one is asked for when it is done.
void PreviewPdfView::RenderVisible() {
  // Returning while a render runs keeps rendering to one page at a time; PageRendered calls back
  // here when a render ends.
  if (!document_ || watcher_.isRunning()) return;
  const int top = verticalScrollBar()->value();
  const int bottom = top + viewport()->height();
  for (int i = 0; i < pages_.size(); ++i) {
    // A page is visible when any part of it overlaps the range from the scroll value to that value
    // plus the viewport height. The first visible page without an image is the one rendered.
    const bool visible = pageTops_.at(i) + pages_.at(i)->height() >= top && pageTops_.at(i) <= bottom;
    if (!visible || !rendered_.at(i).isNull()) continue;
    rendering_ = i;
    renderingGeneration_ = layoutGeneration_;
    watcher_.setFuture(QtConcurrent::run(RenderPage, document_, i, scale_));
    return;
  }
}

void PreviewPdfView::PageRendered() {
  const QImage image = watcher_.result();
  const int index = rendering_;
  rendering_ = -1;
  // A page of an earlier layout or document is of no use now; it is asked for again.
  if (renderingGeneration_ == layoutGeneration_ && index >= 0 && index < pages_.size() && !image.isNull()) {
    QLabel* page = pages_.at(index);
    // Scaling absorbs a rounding difference between Poppler's pixel size and the label size taken
    // from (points * scale).toSize().
    rendered_[index] = image.size() == page->size() ? image : image.scaled(page->size());
    page->setPixmap(QPixmap::fromImage(rendered_.at(index)));
  }
  // This runs whatever the outcome, so the next visible page, or a stale page again, is asked for.
  RenderVisible();
}
