#include "zrhexeditor.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace {

const QColor kBlue(0, 0, 255);
// The clipboard gets text, two bytes a character besides the bytes read: larger selections are saved.
constexpr int64_t kLargestCopy = int64_t{64} << 20;
constexpr int kTextFlags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine;

HexScrollRequest RequestOf(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return HexScrollRequest::LineUp;
    case QAbstractSlider::SliderSingleStepAdd: return HexScrollRequest::LineDown;
    case QAbstractSlider::SliderPageStepSub: return HexScrollRequest::PageUp;
    case QAbstractSlider::SliderPageStepAdd: return HexScrollRequest::PageDown;
    case QAbstractSlider::SliderToMinimum: return HexScrollRequest::Top;
    case QAbstractSlider::SliderToMaximum: return HexScrollRequest::Bottom;
    case QAbstractSlider::SliderMove: return HexScrollRequest::Thumb;
    default: return HexScrollRequest::Other;
  }
}

}  // namespace

THexEditor::THexEditor(QWidget* parent) : QAbstractScrollArea(parent) {
  setGeometry(0, 0, 700, 500);
  setFocusPolicy(Qt::StrongFocus);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The paint fills the whole area itself.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setMouseTracking(true);
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, &THexEditor::ScrollBarAction);
  UpdateScrollBar();
}

void THexEditor::SetStream(QIODevice* stream) {
  FStream.SetDevice(stream);
  const int64_t rows = FStream.Size() / 16;
  nScrollmax64 = rows > 1 ? static_cast<uint64_t>(rows - 1) : 0;
  nScrollPos64 = 0;
  FOffset = 0;
  UpdateScrollBar();
  viewport()->update();
}

void THexEditor::SetOffset(int64_t offset) {
  if (offset == FOffset) return;
  offset = FStream.Device() != nullptr ? std::clamp<int64_t>(offset, 0, FStream.Size()) : 0;
  FOffset = offset - offset % 16;
  // The keys and the bar go on from the row now shown.
  nScrollPos64 = std::min(static_cast<uint64_t>(FOffset / 16), nScrollmax64);
  UpdateScrollBar();
  viewport()->update();
}

void THexEditor::SetSelectionStart(int64_t value) {
  value = std::max<int64_t>(value, 0);
  if (value == FSelectionStart) return;
  FSelectionStart = value;
  viewport()->update();
}

void THexEditor::SetSelectionEnd(int64_t value) {
  value = FStream.Device() != nullptr ? std::min(value, FStream.Size() - 1) : 0;
  value = std::max<int64_t>(value, 0);
  if (value == FSelectionEnd) return;
  FSelectionEnd = value;
  viewport()->update();
}

void THexEditor::SelectAll() {
  SetSelectionStart(0);
  SetSelectionEnd(FStream.Size());
}

void THexEditor::SelectNone() {
  SetSelectionStart(0);
  SetSelectionEnd(0);
}

THexEditor::Range THexEditor::ReadableSelection() const {
  const int64_t size = FStream.Size();
  if (size <= 0) return {};
  const int64_t high = std::min(std::max(FSelectionStart, FSelectionEnd), size - 1);
  const int64_t low = std::clamp<int64_t>(std::min(FSelectionStart, FSelectionEnd), 0, high);
  return {low, high - low + 1};
}

bool THexEditor::CopyToClipBoard(QString* error) {
  if (FStream.Device() == nullptr) {
    if (error != nullptr) *error = tr("There is nothing to copy.");
    return false;
  }
  const Range range = ReadableSelection();
  if (range.count > kLargestCopy) {
    if (error != nullptr)
      *error =
          tr("The selection is too large for the clipboard (%1 bytes). Save it to a file instead.").arg(range.count);
    return false;
  }
  QByteArray bytes;
  if (!FStream.ReadExactly(range.low, range.count, bytes, error)) return false;
  QApplication::clipboard()->setText(HexClipboardText(bytes));
  return true;
}

bool THexEditor::SaveSelection(const QString& fileName, QString* error) {
  if (FStream.Device() == nullptr) {
    if (error != nullptr) *error = tr("There is nothing to save.");
    return false;
  }
  QFile file(fileName);
  QString fault;
  const Range range = ReadableSelection();
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    fault = file.errorString();
  } else if (FStream.CopyTo(range.low, range.count, file, &fault)) {
    file.close();
    if (file.error() == QFileDevice::NoError) return true;
    fault = file.errorString();
  }
  if (error != nullptr) *error = tr("The file %1 could not be written: %2").arg(fileName, fault);
  return false;
}

void THexEditor::SetColumOffsetWidth(int value) {
  if (value == FOffsetWidth) return;
  FOffsetWidth = value;
  viewport()->update();
}

void THexEditor::SetColumnHexSpacing(int value) {
  if (value == FSpacing) return;
  FSpacing = value;
  UpdateScrollBar();
  viewport()->update();
}

void THexEditor::SetColumTextSpacing(int value) {
  if (value == FTextSpacing) return;
  FTextSpacing = value;
  viewport()->update();
}

void THexEditor::SetColumTextHexSpacing(int value) {
  if (value == FTextHexSpacing) return;
  FTextHexSpacing = value;
  viewport()->update();
}

THexEditor::Layout THexEditor::Measure() const {
  const QFontMetrics metrics(font());
  Layout layout;
  layout.textHeight = metrics.height();
  layout.hexWidth = metrics.horizontalAdvance(QStringLiteral("00"));
  layout.charWidth = metrics.horizontalAdvance(QLatin1Char('A'));
  layout.rowHeight = std::max(layout.textHeight + FSpacing, 1);
  return layout;
}

int THexEditor::HexX(const Layout& layout, int column) const {
  return FOffsetWidth + column * (layout.hexWidth + FSpacing);
}

int THexEditor::CharX(const Layout& layout, int column) const {
  return HexX(layout, 16) + FTextHexSpacing + column * (layout.charWidth + FTextSpacing);
}

int THexEditor::VisibleLines() const {
  return std::max(viewport()->height() / Measure().rowHeight - 1, 0);
}

QRect THexEditor::CellRect(int row, int column, bool character) const {
  const Layout layout = Measure();
  const int x = character ? CharX(layout, column) : HexX(layout, column);
  const int width = character ? layout.charWidth + FTextSpacing : layout.hexWidth + FSpacing;
  return {x, row * layout.rowHeight, std::max(width, 1), layout.rowHeight};
}

int64_t THexEditor::ByteAt(QPoint point) const {
  const Layout layout = Measure();
  const int64_t row = point.y() / layout.rowHeight;
  const int hexCell = std::max(layout.hexWidth + FSpacing, 1);
  const int charCell = std::max(layout.charWidth + FTextSpacing, 1);
  const int charStart = CharX(layout, 0);
  const int64_t column =
      point.x() < charStart ? (point.x() - FOffsetWidth) / hexCell : (point.x() - charStart) / charCell;
  return FOffset + (row - 1) * 16 + column;
}

void THexEditor::Scroll(HexScrollRequest request) {
  const QScrollBar* bar = verticalScrollBar();
  nScrollPos64 = request == HexScrollRequest::Thumb
                     ? FromScrollBar(bar->sliderPosition(), bar->pageStep(), nScrollmax64)
                     : NextScrollPosition(request, nScrollPos64, nScrollmax64, VisibleLines());
  UpdateScrollBar();
  SetOffset(static_cast<int64_t>(nScrollPos64 * 16));
}

void THexEditor::ScrollBarAction(int action) {
  Scroll(RequestOf(action));
}

void THexEditor::UpdateScrollBar() {
  const HexScrollBar state = ToScrollBar(nScrollPos64, nScrollmax64, VisibleLines());
  QScrollBar* bar = verticalScrollBar();
  bar->setRange(0, state.maximum);
  bar->setPageStep(state.pageStep);
  bar->setValue(state.value);
}

// Rows move by repainting at the new offset; there are no pixels to shift.
void THexEditor::scrollContentsBy(int /*dx*/, int /*dy*/) {}

std::vector<HexRow> THexEditor::VisibleRows() const {
  if (FStream.Device() == nullptr) return {};
  const HexByteSource::Chunk chunk = FStream.Read(FOffset, int64_t{VisibleLines()} * 16);
  return BuildHexRows(FOffset, chunk.bytes, std::min(FSelectionStart, FSelectionEnd),
                      std::max(FSelectionStart, FSelectionEnd));
}

void THexEditor::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(viewport());
  painter.setFont(font());
  painter.fillRect(viewport()->rect(), Qt::white);
  const Layout layout = Measure();
  PaintHeader(painter, layout);
  int y = layout.rowHeight;
  for (const HexRow& row : VisibleRows()) {
    PaintRow(painter, layout, row, y);
    y += layout.rowHeight;
  }
}

void THexEditor::PaintHeader(QPainter& painter, const Layout& layout) const {
  painter.setPen(kBlue);
  painter.drawText(QRect(0, 0, FOffsetWidth, layout.rowHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                   QStringLiteral("Offset"));
  for (int k = 0; k < 16; ++k) {
    painter.drawText(QRect(HexX(layout, k), 0, layout.hexWidth, layout.rowHeight), kTextFlags,
                     QStringLiteral("%1").arg(k, 2, 16, QLatin1Char('0')).toUpper());
  }
}

void THexEditor::PaintRow(QPainter& painter, const Layout& layout, const HexRow& row, int y) const {
  painter.setPen(kBlue);
  painter.drawText(QRect(0, y, FOffsetWidth, layout.rowHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                   row.offsetText);
  const int hexCell = layout.hexWidth + FSpacing;
  const int charCell = layout.charWidth + FTextSpacing;
  for (int k = 0; k < 16; ++k) {
    const HexCell& cell = row.cells[static_cast<size_t>(k)];
    const QRect hexBox(HexX(layout, k), y, hexCell, layout.rowHeight);
    const QRect charBox(CharX(layout, k), y, charCell, layout.rowHeight);
    if (cell.selected) {
      painter.fillRect(hexBox, kBlue);
      painter.fillRect(charBox, kBlue);
    }
    painter.setPen(cell.selected ? Qt::white : Qt::black);
    painter.drawText(QRect(hexBox.left(), y, layout.hexWidth, layout.rowHeight), kTextFlags, cell.hex);
    painter.drawText(charBox, kTextFlags, QString(cell.character));
  }
}

void THexEditor::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBar();
}

void THexEditor::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    UpdateScrollBar();
    viewport()->update();
  }
}

void THexEditor::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_C && event->modifiers() == Qt::ControlModifier) {
    QString error;
    if (!CopyToClipBoard(&error)) QMessageBox::warning(this, tr("Copy"), error);
    return;
  }
  switch (event->key()) {
    case Qt::Key_PageDown: Scroll(HexScrollRequest::PageDown); return;
    case Qt::Key_PageUp: Scroll(HexScrollRequest::PageUp); return;
    case Qt::Key_Up: Scroll(HexScrollRequest::LineUp); return;
    case Qt::Key_Down: Scroll(HexScrollRequest::LineDown); return;
    default: event->ignore();
  }
}

void THexEditor::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  const QPoint point = event->position().toPoint();
  if (event->button() == Qt::LeftButton && point.x() > FOffsetWidth) {
    const int64_t byte = ByteAt(point);
    SetSelectionStart(byte);
    SetSelectionEnd(byte);
  }
}

void THexEditor::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  viewport()->setCursor(point.x() > FOffsetWidth ? Qt::IBeamCursor : Qt::ArrowCursor);
  if ((event->buttons() & Qt::LeftButton) != 0 && point.x() > FOffsetWidth) SetSelectionEnd(ByteAt(point));
}

void THexEditor::mouseReleaseEvent(QMouseEvent* /*event*/) {
  if (FSelectionEnd >= FSelectionStart) return;
  const int64_t start = FSelectionStart;
  const int64_t end = FSelectionEnd;
  SetSelectionEnd(start);
  SetSelectionStart(end);
}

// A second click of a double click selects like the first.
void THexEditor::mouseDoubleClickEvent(QMouseEvent* event) {
  mousePressEvent(event);
}

// The wheel moves by lines, also on a scaled bar where one step of the bar stands for many rows.
void THexEditor::wheelEvent(QWheelEvent* event) {
  wheelRemainder_ += event->angleDelta().y();
  const int notches = wheelRemainder_ / QWheelEvent::DefaultDeltasPerStep;
  wheelRemainder_ %= QWheelEvent::DefaultDeltasPerStep;
  const int lines = notches * QApplication::wheelScrollLines();
  for (int i = 0; i < std::abs(lines); ++i) Scroll(lines > 0 ? HexScrollRequest::LineUp : HexScrollRequest::LineDown);
  event->accept();
}
