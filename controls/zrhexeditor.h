// Read-only hex view over any seekable byte stream: header row, rows of 16 bytes with offset, hex and
// characters, mouse selection, copy and save of the selection. It never holds a copy of the data: each
// repaint reads only the rows on screen.
#pragma once

#include <QAbstractScrollArea>
#include <QRect>
#include <QString>
#include <cstdint>
#include <vector>

#include "hex_byte_source.h"
#include "hex_scroll.h"
#include "hex_text.h"

class QIODevice;

class THexEditor : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit THexEditor(QWidget* parent = nullptr);

  // Stream: not owned; the caller keeps it alive while it is set. nullptr shows nothing.
  void SetStream(QIODevice* stream);
  [[nodiscard]] QIODevice* Stream() const { return FStream.Device(); }

  void SetOffset(int64_t offset);
  [[nodiscard]] int64_t Offset() const { return FOffset; }

  void SetSelectionStart(int64_t value);
  void SetSelectionEnd(int64_t value);
  [[nodiscard]] int64_t SelectionStart() const { return FSelectionStart; }
  [[nodiscard]] int64_t SelectionEnd() const { return FSelectionEnd; }
  void SelectAll();
  void SelectNone();

  // How the clipboard gets the selected bytes: as characters (Ctrl+C) or as hexadecimal digits
  // (Ctrl+Shift+C); the view's menu offers both.
  enum class CopyAs { Text, HexDigits };
  // Both report failure (a stream read error, a file that cannot be written) through the return value and
  // the error text, so the caller can show it.
  bool CopyToClipBoard(QString* error = nullptr, CopyAs form = CopyAs::Text);
  bool SaveSelection(const QString& fileName, QString* error = nullptr);

  void SetColumOffsetWidth(int value);
  void SetColumnHexSpacing(int value);
  void SetColumTextSpacing(int value);
  void SetColumTextHexSpacing(int value);
  [[nodiscard]] int ColumOffsetWidth() const { return FOffsetWidth; }
  [[nodiscard]] int ColumnHexSpacing() const { return FSpacing; }
  [[nodiscard]] int ColumTextSpacing() const { return FTextSpacing; }
  [[nodiscard]] int ColumTextHexSpacing() const { return FTextHexSpacing; }
  [[nodiscard]] int VisibleLines() const;

  // Scroll position and its largest value, in rows of 16 bytes.
  [[nodiscard]] uint64_t ScrollPosition() const { return nScrollPos64; }
  [[nodiscard]] uint64_t ScrollMax() const { return nScrollmax64; }
  // A vertical scroll request, as the scroll bar and the keys send them.
  void Scroll(HexScrollRequest request);
  // The data rows on screen, read from the stream as a repaint reads them.
  [[nodiscard]] std::vector<HexRow> VisibleRows() const;
  // Where a cell is drawn: row 0 is the header row, rows 1 on the data rows; the hex or character cell
  // of column 0 to 15.
  [[nodiscard]] QRect CellRect(int row, int column, bool character) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // Cell sizes measured with the control's font.
  struct Layout {
    int textHeight = 0;  // H
    int hexWidth = 0;    // W
    int charWidth = 0;
    int rowHeight = 0;  // H + spacing, also the header row
  };
  struct Range {
    int64_t low = 0;
    int64_t count = 0;
  };

  [[nodiscard]] Layout Measure() const;
  [[nodiscard]] int HexX(const Layout& layout, int column) const;
  [[nodiscard]] int CharX(const Layout& layout, int column) const;
  [[nodiscard]] int64_t ByteAt(QPoint point) const;
  // The selection as far as the stream reaches (a stream set after selecting may be shorter).
  [[nodiscard]] Range ReadableSelection() const;
  void ScrollBarAction(int action);
  // The keys that move the caret (the moving end of the selection); with extend the anchor stays.
  bool MoveCaretByKey(const QKeyEvent* event);
  void SelectFromAnchor(int64_t caret, bool extend);
  void ScrollToShow(int64_t byte);
  void CopyAndReport(CopyAs form);
  void UpdateScrollBar();
  void PaintHeader(QPainter& painter, const Layout& layout) const;
  void PaintRow(QPainter& painter, const Layout& layout, const HexRow& row, int y) const;

  HexByteSource FStream;
  int64_t FOffset = 0;
  int FSpacing = 5;
  int FOffsetWidth = 80;
  int64_t FSelectionEnd = 0;
  int64_t FSelectionStart = 0;
  int FTextHexSpacing = 10;
  int FTextSpacing = 0;
  uint64_t nScrollPos64 = 0;
  uint64_t nScrollmax64 = 0;
  // Wheel movement short of a notch, kept until it adds up to one.
  int wheelRemainder_ = 0;
  // The fixed end of a selection made with Shift and the end that moves.
  int64_t anchor_ = 0;
  int64_t caret_ = 0;
};
