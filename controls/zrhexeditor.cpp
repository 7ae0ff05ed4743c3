/*
 * Draws a read-only hex view of a device through a HexByteSource, building the visible rows again
 * at each repaint. The scroll state is nScrollPos64 and nScrollmax64, in rows of 16 bytes; it
 * reaches the Qt bar through ToScrollBar and comes back through FromScrollBar. FOffset is the
 * first byte shown and is kept on a row start. The selection is stored as ordered-or-not ends,
 * FSelectionStart and FSelectionEnd; anchor_ and caret_ serve keyboard and Shift extension. The
 * layout is measured from the font on each use, so font and spacing changes only need a repaint
 * and a bar update.
 */
#include "zrhexeditor.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace {

// Blue draws the header, the offsets and the background of selected cells.
const QColor kBlue(0, 0, 255);
// The clipboard gets text, two bytes a character besides the bytes read: larger selections are saved.
constexpr int64_t kLargestCopy = int64_t{64} << 20;
constexpr int kTextFlags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine;

// Maps the bar's slider actions to the view's own requests; SliderMove is a drag of the thumb.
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
  // Counts only whole rows. A 40-byte stream gives rows = 2 and nScrollmax64 = 1; under 32 bytes
  // it gives 0.
  const int64_t rows = FStream.Size() / 16;
  nScrollmax64 = rows > 1 ? static_cast<uint64_t>(rows - 1) : 0;
  // A new stream always starts at its top.
  nScrollPos64 = 0;
  FOffset = 0;
  UpdateScrollBar();
  viewport()->update();
}

void THexEditor::SetOffset(int64_t offset) {
  if (offset == FOffset) return;
  // With no device the offset becomes 0. Otherwise it is pulled into 0 to the stream size.
  offset = FStream.Device() != nullptr ? std::clamp<int64_t>(offset, 0, FStream.Size()) : 0;
  // Rounded down to a row start, so offset 37 becomes 32.
  FOffset = offset - offset % 16;
  // The keys and the bar go on from the row now shown.
  nScrollPos64 = std::min(static_cast<uint64_t>(FOffset / 16), nScrollmax64);
  UpdateScrollBar();
  viewport()->update();
}

void THexEditor::SetSelectionStart(int64_t value) {
  value = std::max<int64_t>(value, 0);
  // The anchor is set even when the start is unchanged, so a later Shift extension starts from
  // this byte.
  anchor_ = value;
  if (value == FSelectionStart) return;
  FSelectionStart = value;
  viewport()->update();
}

void THexEditor::SetSelectionEnd(int64_t value) {
  // With no device the end is 0. Otherwise it is at most the last byte, and an empty stream's -1
  // is raised to 0 by the next line.
  value = FStream.Device() != nullptr ? std::min(value, FStream.Size() - 1) : 0;
  value = std::max<int64_t>(value, 0);
  caret_ = value;
  if (value == FSelectionEnd) return;
  FSelectionEnd = value;
  viewport()->update();
}

void THexEditor::SelectAll() {
  SetSelectionStart(0);
  // Passing the size lets SetSelectionEnd lower it to the last byte.
  SetSelectionEnd(FStream.Size());
}

void THexEditor::SelectNone() {
  SetSelectionStart(0);
  SetSelectionEnd(0);
}

// Orders the two ends, keeps the high end within the last byte and the low end within 0 to high. A
// selection 20 to 5 in a 10-byte stream gives low 5 and count 5. An empty stream gives count 0.
THexEditor::Range THexEditor::ReadableSelection() const {
  const int64_t size = FStream.Size();
  if (size <= 0) return {};
  const int64_t high = std::min(std::max(FSelectionStart, FSelectionEnd), size - 1);
  const int64_t low = std::clamp<int64_t>(std::min(FSelectionStart, FSelectionEnd), 0, high);
  return {low, high - low + 1};
}

bool THexEditor::CopyToClipBoard(QString* error, CopyAs form) {
  if (FStream.Device() == nullptr) {
    if (error != nullptr) *error = tr("There is nothing to copy.");
    return false;
  }
  const Range range = ReadableSelection();
  // The limit is tested on the clamped count, so only what can really be read counts.
  if (range.count > kLargestCopy) {
    if (error != nullptr)
      *error =
          tr("The selection is too large for the clipboard (%1 bytes). Save it to a file instead.").arg(range.count);
    return false;
  }
  QByteArray bytes;
  // On a failed read the clipboard is left untouched.
  if (!FStream.ReadExactly(range.low, range.count, bytes, error)) return false;
  QApplication::clipboard()->setText(form == CopyAs::HexDigits ? HexDigitsText(bytes) : HexClipboardText(bytes));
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
  // Truncate keeps the old bytes of an existing longer file from remaining after the selection.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    fault = file.errorString();
  } else if (FStream.CopyTo(range.low, range.count, file, &fault)) {
    // close() flushes buffered data, so a write error may only show up after it; the error state
    // is therefore checked after closing.
    file.close();
    if (file.error() == QFileDevice::NoError) return true;
    fault = file.errorString();
  }
  // One message covers every failure, with the cause taken from the file or from the copy.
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
  // Hex spacing is part of the row height, so the page size of the bar changes too. The other
  // spacings only move columns.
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
  // Kept at least 1 because VisibleLines and ByteAt divide by the row height, and a negative
  // spacing could make it 0 or less.
  layout.rowHeight = std::max(layout.textHeight + FSpacing, 1);
  return layout;
}

int THexEditor::HexX(const Layout& layout, int column) const {
  // With hexWidth 14 and FSpacing 5, column 3 starts at 80 + 3 × 19 = 137.
  return FOffsetWidth + column * (layout.hexWidth + FSpacing);
}

int THexEditor::CharX(const Layout& layout, int column) const {
  // Character columns begin after the slot of the sixteenth hex cell plus the gap FTextHexSpacing.
  return HexX(layout, 16) + FTextHexSpacing + column * (layout.charWidth + FTextSpacing);
}

int THexEditor::VisibleLines() const {
  // One row goes to the header. A 200-pixel viewport with 20-pixel rows gives 200/20 − 1 = 9 data
  // rows.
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
  // Row 0 is the header, so row 1 maps to FOffset. A point in the header row gives a byte in the
  // row before FOffset.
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
  // A thumb drag reads the slider position back into rows. Other requests step from the current
  // row within 0 to nScrollmax64.
  nScrollPos64 = request == HexScrollRequest::Thumb
                     ? FromScrollBar(bar->sliderPosition(), bar->pageStep(), nScrollmax64)
                     : NextScrollPosition(request, nScrollPos64, nScrollmax64, VisibleLines());
  // The bar is updated here because SetOffset returns early when the offset is unchanged.
  // SetOffset then works out nScrollPos64 again from the clamped offset.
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
  // Asks for exactly the rows on screen: 9 visible lines read 144 bytes from FOffset.
  const HexByteSource::Chunk chunk = FStream.Read(FOffset, int64_t{VisibleLines()} * 16);
  // The ends are passed low first, so a backward drag still marks its cells.
  return BuildHexRows(FOffset, chunk.bytes, std::min(FSelectionStart, FSelectionEnd),
                      std::max(FSelectionStart, FSelectionEnd));
}

void THexEditor::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(viewport());
  painter.setFont(font());
  // The opaque-paint attribute leaves the background to this fill.
  painter.fillRect(viewport()->rect(), Qt::white);
  const Layout layout = Measure();
  PaintHeader(painter, layout);
  // Data rows start one row down, below the header.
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
    // A selected cell has both its hex and its character box filled, and its text is drawn in
    // white.
    if (cell.selected) {
      painter.fillRect(hexBox, kBlue);
      painter.fillRect(charBox, kBlue);
    }
    painter.setPen(cell.selected ? Qt::white : Qt::black);
    // The text box is hexWidth wide, while the filled box also covers the spacing, so runs of
    // selected cells join up.
    painter.drawText(QRect(hexBox.left(), y, layout.hexWidth, layout.rowHeight), kTextFlags, cell.hex);
    painter.drawText(charBox, kTextFlags, QString(cell.character));
  }
}

void THexEditor::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The page size follows the viewport height.
  UpdateScrollBar();
}

void THexEditor::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    // A font change alters the row height and so the page size.
    UpdateScrollBar();
    viewport()->update();
  }
}

void THexEditor::keyPressEvent(QKeyEvent* event) {
  // Copy keys are handled before the caret keys see the event.
  if (event->key() == Qt::Key_C && (event->modifiers() & Qt::ControlModifier) != 0) {
    CopyAndReport((event->modifiers() & Qt::ShiftModifier) != 0 ? CopyAs::HexDigits : CopyAs::Text);
    return;
  }
  // Keys left by MoveCaretByKey (vertical keys without Shift, or any key with no data) fall
  // through to scrolling.
  if (MoveCaretByKey(event)) return;
  switch (event->key()) {
    case Qt::Key_PageDown: Scroll(HexScrollRequest::PageDown); return;
    case Qt::Key_PageUp: Scroll(HexScrollRequest::PageUp); return;
    case Qt::Key_Up: Scroll(HexScrollRequest::LineUp); return;
    case Qt::Key_Down: Scroll(HexScrollRequest::LineDown); return;
    // Unused keys go on to the parent.
    default: event->ignore();
  }
}

// Left and Right move the caret by a byte, Home and End to the ends of its row, Ctrl+Home and Ctrl+End to
// the ends of the stream; with Shift (also Up, Down and the page keys) they extend the selection. Up,
// Down and the page keys without Shift scroll the view and leave the selection.
bool THexEditor::MoveCaretByKey(const QKeyEvent* event) {
  const int64_t size = FStream.Size();
  // With no data the caret never moves, but the vertical keys still scroll.
  if (FStream.Device() == nullptr || size <= 0) return false;
  const bool extend = (event->modifiers() & Qt::ShiftModifier) != 0;
  const bool control = (event->modifiers() & Qt::ControlModifier) != 0;
  // A page is at least one row: 9 visible lines move the caret by 144 bytes.
  const int64_t page = int64_t{std::max(VisibleLines(), 1)} * 16;
  int64_t caret = caret_;
  switch (event->key()) {
    case Qt::Key_Left: caret -= 1; break;
    case Qt::Key_Right: caret += 1; break;
    // Home takes caret 37 to 32. End takes it to 47, which the clamp below may lower to the last
    // byte.
    case Qt::Key_Home: caret = control ? 0 : caret - caret % 16; break;
    case Qt::Key_End: caret = control ? size - 1 : caret - caret % 16 + 15; break;
    case Qt::Key_Up: caret -= 16; break;
    case Qt::Key_Down: caret += 16; break;
    case Qt::Key_PageUp: caret -= page; break;
    case Qt::Key_PageDown: caret += page; break;
    default: return false;
  }
  const bool vertical = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down || event->key() == Qt::Key_PageUp ||
                        event->key() == Qt::Key_PageDown;
  // Returning false lets keyPressEvent scroll instead.
  if (vertical && !extend) return false;
  // The caret is clamped before it is stored, so Left on byte 0 stays at 0.
  SelectFromAnchor(std::clamp<int64_t>(caret, 0, size - 1), extend);
  ScrollToShow(caret_);
  return true;
}

void THexEditor::SelectFromAnchor(int64_t caret, bool extend) {
  caret_ = caret;
  // Without extend the anchor follows, and the selection shrinks to the caret byte.
  if (!extend) anchor_ = caret;
  // The ends are stored ordered, while anchor_ and caret_ keep the direction.
  FSelectionStart = std::min(anchor_, caret_);
  FSelectionEnd = std::max(anchor_, caret_);
  viewport()->update();
}

void THexEditor::ScrollToShow(int64_t byte) {
  const auto row = static_cast<uint64_t>(byte / 16);
  const auto lines = static_cast<uint64_t>(std::max(VisibleLines(), 1));
  // A row above the view becomes the top row; a row below it becomes the bottom row. With 9 lines
  // and row 12, the offset is (12 − 9 + 1) × 16 = 64.
  if (row < nScrollPos64) {
    SetOffset(static_cast<int64_t>(row * 16));
  } else if (row >= nScrollPos64 + lines) {
    SetOffset(static_cast<int64_t>((row - lines + 1) * 16));
  }
}

void THexEditor::CopyAndReport(CopyAs form) {
  QString error;
  if (!CopyToClipBoard(&error, form)) QMessageBox::warning(this, tr("Copy"), error);
}

void THexEditor::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  // With no bytes, all three entries are disabled.
  const bool hasBytes = FStream.Device() != nullptr && FStream.Size() > 0;
  QAction* text = menu.addAction(tr("Copy as Text"), this, [this] { CopyAndReport(CopyAs::Text); });
  // The keys themselves reach keyPressEvent; on this menu the shortcuts label the entries.
  text->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  QAction* digits = menu.addAction(tr("Copy as Hex Digits"), this, [this] { CopyAndReport(CopyAs::HexDigits); });
  digits->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  menu.addSeparator();
  QAction* all = menu.addAction(tr("Select All"), this, [this] { SelectAll(); });
  for (QAction* action : {text, digits, all}) action->setEnabled(hasBytes);
  // exec blocks until the menu closes, and the local menu goes away on return.
  menu.exec(event->globalPos());
}

void THexEditor::mousePressEvent(QMouseEvent* event) {
  // Taking focus lets the caret and copy keys reach the view.
  setFocus(Qt::MouseFocusReason);
  const QPoint point = event->position().toPoint();
  // Only left clicks right of the offset column select.
  if (event->button() != Qt::LeftButton || point.x() <= FOffsetWidth) return;
  const int64_t byte = ByteAt(point);
  // Shift+click keeps the anchor and moves the caret to the clamped byte.
  if ((event->modifiers() & Qt::ShiftModifier) != 0 && FStream.Device() != nullptr && FStream.Size() > 0) {
    SelectFromAnchor(std::clamp<int64_t>(byte, 0, FStream.Size() - 1), true);
    return;
  }
  // Both setters also record anchor_ and caret_, so a plain click starts a new selection there.
  SetSelectionStart(byte);
  SetSelectionEnd(byte);
}

void THexEditor::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  viewport()->setCursor(point.x() > FOffsetWidth ? Qt::IBeamCursor : Qt::ArrowCursor);
  // Mouse tracking sends moves without a button too; only moves with the left button held select.
  if ((event->buttons() & Qt::LeftButton) == 0 || point.x() <= FOffsetWidth) return;
  if ((event->modifiers() & Qt::ShiftModifier) != 0 && FStream.Device() != nullptr && FStream.Size() > 0) {
    SelectFromAnchor(std::clamp<int64_t>(ByteAt(point), 0, FStream.Size() - 1), true);
    return;
  }
  // A drag moves only the end, so the end may lie before the start until the release.
  SetSelectionEnd(ByteAt(point));
}

void THexEditor::mouseReleaseEvent(QMouseEvent* /*event*/) {
  // The ends are swapped; the caret stays where the pointer left it.
  if (FSelectionEnd >= FSelectionStart) return;
  std::swap(FSelectionStart, FSelectionEnd);
  viewport()->update();
}

// A second click of a double click selects like the first.
void THexEditor::mouseDoubleClickEvent(QMouseEvent* event) {
  mousePressEvent(event);
}

// The wheel moves by lines, also on a scaled bar where one step of the bar stands for many rows.
void THexEditor::wheelEvent(QWheelEvent* event) {
  // Positive y, the wheel turned away from the user, scrolls up. Two events of 60 add up to one
  // notch of 120.
  wheelRemainder_ += event->angleDelta().y();
  const int notches = wheelRemainder_ / QWheelEvent::DefaultDeltasPerStep;
  // C++ % keeps the sign, so turning the wheel back first cancels a partial notch.
  wheelRemainder_ %= QWheelEvent::DefaultDeltasPerStep;
  const int lines = notches * QApplication::wheelScrollLines();
  // One request per line, so each step is one row and not one step of the bar.
  for (int i = 0; i < std::abs(lines); ++i) Scroll(lines > 0 ? HexScrollRequest::LineUp : HexScrollRequest::LineDown);
  event->accept();
}
