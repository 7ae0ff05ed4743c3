// The hex view on real streams: rows and scrolling, the character column and the clipboard, clicks and
// drags, offsets and the scroll bar of a stream past 32 GiB, what a repaint reads, copy and save of a
// selection that a new stream has made too long, and the failures they report.
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <memory>

#include "gui_test_support.h"
#include "support/test_images.h"
#include "zrhexeditor.h"

namespace {

// A stream whose bytes follow from their offset, so any size needs no storage. It counts what it
// delivers and can fail every read from a given offset on.
class GeneratedStream : public QIODevice {
 public:
  // The stream opens read-only and Unbuffered, so QIODevice keeps no read-ahead buffer and every
  // read by the editor reaches readData directly. This keeps delivered equal to the bytes the
  // editor asked for. A failFrom of -1 disables failing.
  explicit GeneratedStream(qint64 size, qint64 failFrom = -1) : size_(size), failFrom_(failFrom) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  }
  // Mixes low, middle and high offset bits into one byte, so distant positions can be told apart.
  // ByteAt(0x13) is 0x13, while ByteAt(0x100000013) is 0x13 ^ 0x08 = 0x1B, because 0x100000013 >>
  // 29 is 8 and >> 8 has a low byte of 0.
  static char ByteAt(qint64 offset) { return static_cast<char>((offset ^ (offset >> 8) ^ (offset >> 29)) & 0xFF); }
  // The stream is not sequential, so the editor may seek to any offset.
  [[nodiscard]] bool isSequential() const override { return false; }
  [[nodiscard]] qint64 size() const override { return size_; }
  // Counts the bytes handed out by readData since the last reset; repaintReadsOnlyVisibleRows
  // clears it before each repaint.
  qint64 delivered = 0;

 protected:
  // Each read starts at pos() and is cut at the end of the stream and, when failing is on, at
  // failFrom. A read that straddles failFrom returns the bytes before it, and the next read
  // returns -1. For example, with size 64 and failFrom 8, a 64-byte read at 0 returns 8 bytes. A
  // read at or past the end returns 0.
  qint64 readData(char* data, qint64 maxSize) override {
    const qint64 at = pos();
    if (failFrom_ >= 0 && at >= failFrom_) return -1;
    qint64 n = std::min(maxSize, size_ - at);
    if (failFrom_ >= 0) n = std::min(n, failFrom_ - at);
    for (qint64 i = 0; i < n; ++i) data[i] = ByteAt(at + i);
    delivered += std::max<qint64>(n, 0);
    return std::max<qint64>(n, 0);
  }
  qint64 writeData(const char* /*data*/, qint64 /*size*/) override { return -1; }

 private:
  qint64 size_;
  qint64 failFrom_;
};

// A read-only buffer that owns its bytes.
class ByteStream : public QBuffer {
 public:
  // setBuffer points at the member bytes_, which lives as long as the stream, so the caller's
  // array need not outlive the constructor.
  explicit ByteStream(QByteArray bytes) : bytes_(std::move(bytes)) {
    setBuffer(&bytes_);
    open(QIODevice::ReadOnly);
  }

 private:
  QByteArray bytes_;
};

// Letters from first on, wrapping every 26 bytes: Counting(40, 'a') is a..z followed by a..n, and
// byte 30 of Counting(n, 'A') is 'E'.
QByteArray Counting(int size, char first) {
  QByteArray bytes;
  for (int i = 0; i < size; ++i) bytes.append(static_cast<char>(first + i % 26));
  return bytes;
}

// Joins the cells with '|' so that the empty cells of a short last row still show as positions.
QString HexCells(const HexRow& row) {
  QStringList cells;
  for (const HexCell& cell : row.cells) cells.append(cell.hex);
  return cells.join(QLatin1Char('|'));
}

QString CharacterCells(const HexRow& row) {
  QString text;
  for (const HexCell& cell : row.cells) text.append(cell.character);
  return text;
}

QString ReadFile(const QString& path) {
  QFile file(path);
  // "<missing>" marks a file that could not be opened, as distinct from an empty file.
  return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QStringLiteral("<missing>");
}

// A shown hex view of 700 x 500 in a window of its own, as the preview holds it.
struct ShownEditor {
  // Zero margins let the editor fill the window. Waiting for exposure makes the editor's size and
  // line count final before a test reads them.
  ShownEditor() {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    editor = new THexEditor(&window);
    layout->addWidget(editor);
    window.resize(700, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
  }
  // In CellRect, row 0 is the header row above the first data row, as the clicks rows expect.
  // character chooses the character column over the hex column.
  QPoint Center(int row, int column, bool character) const { return editor->CellRect(row, column, character).center(); }
  void Click(QPoint at) const { QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, at); }
  QWidget window;
  THexEditor* editor = nullptr;
};

}  // namespace

class HexViewTest : public QObject {
  Q_OBJECT

 private slots:
  void rowsAndScrolling_data();
  void rowsAndScrolling();
  void newStreamStartsAtTheTop();
  void charactersAndClipboard_data();
  void charactersAndClipboard();
  void clicks_data();
  void clicks();
  void dragSwapsOnRelease();
  void streamPast32GiB();
  void scrollBarMapping_data();
  void scrollBarMapping();
  void repaintReadsOnlyVisibleRows();
  void selectionClampedToStream_data();
  void selectionClampedToStream();
  void failuresAreReported_data();
  void failuresAreReported();
  void keysAndShiftExtendTheSelection();
  void copyAsHexDigits();
  void screenshot();
};

void HexViewTest::rowsAndScrolling_data() {
  QTest::addColumn<int>("size");
  QTest::addColumn<int>("rows");
  QTest::addColumn<qulonglong>("scrollMax");
  QTest::addColumn<QString>("lastHex");
  QTest::addColumn<QString>("lastCharacters");
  QTest::addColumn<qint64>("offsetAfterDown");
  // Eight empty cells joined by '|'; together with the "|" after 27 they complete the 16 cells of
  // the row.
  const QString blank8 = QStringLiteral(" | | | | | | | ");
  // The expected scroll maximum is size / 16 - 1, floored at 0: 40 bytes give 2 - 1 = 1, 32 give 1
  // and 10 give 0. One row down moves the offset by 16 only where that maximum is above 0.
  QTest::newRow("40 bytes: third row half full")
      << 40 << 3 << 1ULL << QStringLiteral("20|21|22|23|24|25|26|27|") + blank8 << QStringLiteral(" !\"#$%&'        ")
      << qint64(16);
  QTest::newRow("10 bytes: nothing to scroll")
      << 10 << 1 << 0ULL << QStringLiteral("00|01|02|03|04|05|06|07|08|09| | | | | | ")
      << QStringLiteral("..........      ") << qint64(0);
  QTest::newRow("32 bytes: two full rows")
      << 32 << 2 << 1ULL << QStringLiteral("10|11|12|13|14|15|16|17|18|19|1A|1B|1C|1D|1E|1F")
      << QStringLiteral("................") << qint64(16);
  QTest::newRow("empty: header only") << 0 << 0 << 0ULL << QString() << QString() << qint64(0);
}

void HexViewTest::rowsAndScrolling() {
  QFETCH(int, size);
  QFETCH(int, rows);
  QFETCH(qulonglong, scrollMax);
  QFETCH(QString, lastHex);
  QFETCH(QString, lastCharacters);
  QFETCH(qint64, offsetAfterDown);
  QByteArray bytes;
  // Byte i holds the value i, so each cell's hex text is its own offset.
  for (int i = 0; i < size; ++i) bytes.append(static_cast<char>(i));
  ByteStream stream(bytes);
  ShownEditor shown;
  shown.editor->SetStream(&stream);

  // At 500 pixels more than three lines fit, so every row of these small streams is on the page at
  // once.
  QVERIFY(shown.editor->VisibleLines() > 3);
  const std::vector<HexRow> visible = shown.editor->VisibleRows();
  QCOMPARE(static_cast<int>(visible.size()), rows);
  QCOMPARE(shown.editor->ScrollMax(), scrollMax);
  if (rows > 0) {
    QCOMPARE(HexCells(visible.back()), lastHex);
    QCOMPARE(CharacterCells(visible.back()), lastCharacters);
    // The offset text is the row's first byte offset as eight zero-padded hex digits; row 2 of the
    // 40-byte stream gives "00000020".
    QCOMPARE(visible.back().offsetText, QStringLiteral("%1").arg(16 * (rows - 1), 8, 16, QLatin1Char('0')));
  }
  QTest::keyClick(shown.editor, Qt::Key_Down);
  QCOMPARE(shown.editor->Offset(), offsetAfterDown);
  // For each of these small sizes, PageDown reaches the scroll maximum and PageUp returns to
  // offset 0.
  QTest::keyClick(shown.editor, Qt::Key_PageDown);
  QCOMPARE(shown.editor->ScrollPosition(), scrollMax);
  QTest::keyClick(shown.editor, Qt::Key_PageUp);
  QCOMPARE(shown.editor->Offset(), qint64(0));
}

void HexViewTest::newStreamStartsAtTheTop() {
  // 16 MiB of generated bytes gives room to scroll far before the small stream replaces it.
  GeneratedStream large(1 << 24);
  ByteStream small(Counting(40, 'a'));
  ShownEditor shown;
  shown.editor->SetStream(&large);
  for (int i = 0; i < 5; ++i) QTest::keyClick(shown.editor, Qt::Key_PageDown);
  // Offset 0x800000 is row 0x800000 / 16 = 0x80000.
  shown.editor->SetOffset(0x800000);
  QCOMPARE(shown.editor->ScrollPosition(), 0x80000ULL);
  QVERIFY(shown.editor->verticalScrollBar()->value() > 0);

  // The new stream must reset the offset, the row position and the bar's value, rather than keep
  // the old position, which lies past the end of the 40-byte stream.
  shown.editor->SetStream(&small);
  QCOMPARE(shown.editor->Offset(), qint64(0));
  QCOMPARE(shown.editor->ScrollPosition(), 0ULL);
  QCOMPARE(shown.editor->verticalScrollBar()->value(), 0);
  const std::vector<HexRow> rows = shown.editor->VisibleRows();
  QCOMPARE(rows.size(), size_t{3});
  QCOMPARE(rows.front().offsetText, QStringLiteral("00000000"));
  QCOMPARE(rows.front().cells[0].hex, QStringLiteral("61"));
}

void HexViewTest::charactersAndClipboard_data() {
  QTest::addColumn<int>("byte");
  QTest::addColumn<QString>("column");
  QTest::addColumn<QString>("clipboard");
  // Control bytes and 0x80–0x9F show as '.' in the character column. On the clipboard, CR and LF
  // pass through, 0x80–0x9F map through Windows-1252 where it defines them, and undefined bytes,
  // tab and zero become '.'.
  QTest::newRow("carriage return kept on the clipboard") << 0x0D << QStringLiteral(".") << QStringLiteral("\r");
  QTest::newRow("line feed kept on the clipboard") << 0x0A << QStringLiteral(".") << QStringLiteral("\n");
  QTest::newRow("tab") << 0x09 << QStringLiteral(".") << QStringLiteral(".");
  QTest::newRow("zero") << 0x00 << QStringLiteral(".") << QStringLiteral(".");
  QTest::newRow("space") << 0x20 << QStringLiteral(" ") << QStringLiteral(" ");
  QTest::newRow("0x7F as itself") << 0x7F << QString(QChar(0x7F)) << QString(QChar(0x7F));
  QTest::newRow("0x85: dot, ellipsis in Windows-1252") << 0x85 << QStringLiteral(".") << QString(QChar(0x2026));
  QTest::newRow("0x80: dot, euro sign") << 0x80 << QStringLiteral(".") << QString(QChar(0x20AC));
  QTest::newRow("0x81: undefined in Windows-1252") << 0x81 << QStringLiteral(".") << QStringLiteral(".");
  QTest::newRow("0x9F: dot, Y with diaeresis") << 0x9F << QStringLiteral(".") << QString(QChar(0x0178));
  QTest::newRow("no-break space") << 0xA0 << QString(QChar(0xA0)) << QString(QChar(0xA0));
  QTest::newRow("e acute") << 0xE9 << QString(QChar(0xE9)) << QString(QChar(0xE9));
}

void HexViewTest::charactersAndClipboard() {
  QFETCH(int, byte);
  QFETCH(QString, column);
  QFETCH(QString, clipboard);
  // The byte under test sits between 'A' and 'Z', so it is cell 1 of the first row and the middle
  // of the copied text.
  ByteStream stream(QByteArray("A") + static_cast<char>(byte) + QByteArray("Z"));
  ShownEditor shown;
  shown.editor->SetStream(&stream);
  QCOMPARE(QString(shown.editor->VisibleRows().front().cells[1].character), column);

  QApplication::clipboard()->clear();
  shown.editor->SelectAll();
  // The selection end is inclusive, so three bytes end at index 2.
  QCOMPARE(shown.editor->SelectionEnd(), qint64(2));
  QTest::keyClick(shown.editor, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("A") + clipboard + QStringLiteral("Z"));
}

void HexViewTest::clicks_data() {
  QTest::addColumn<qint64>("top");
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("column");
  QTest::addColumn<bool>("character");
  QTest::addColumn<qint64>("selected");
  // The selected byte is top + (row - 1) * 16 + column: 0x200 + 2 * 16 + 7 = 0x227 for the hex
  // cell after scrolling. The header row gives top - 16 + column, so 0x100 - 16 + 3 = 0xF3, and at
  // top 0 it stops at byte 0.
  QTest::newRow("header row at the top: byte 0") << qint64(0) << 0 << 5 << false << qint64(0);
  QTest::newRow("header row further down: 16 before the first row") << qint64(0x100) << 0 << 3 << false << qint64(0xF3);
  QTest::newRow("first hex cell") << qint64(0) << 1 << 0 << false << qint64(0);
  QTest::newRow("last hex cell of the second row") << qint64(0) << 2 << 15 << false << qint64(31);
  QTest::newRow("hex cell after scrolling") << qint64(0x200) << 3 << 7 << false << qint64(0x227);
  QTest::newRow("first character cell") << qint64(0) << 1 << 0 << true << qint64(0);
  QTest::newRow("last character cell of the third row") << qint64(0) << 3 << 15 << true << qint64(47);
  QTest::newRow("character cell after scrolling") << qint64(0x200) << 2 << 9 << true << qint64(0x219);
}

void HexViewTest::clicks() {
  QFETCH(qint64, top);
  QFETCH(int, row);
  QFETCH(int, column);
  QFETCH(bool, character);
  QFETCH(qint64, selected);
  GeneratedStream stream(4096);
  ShownEditor shown;
  shown.editor->SetStream(&stream);
  shown.editor->SetOffset(top);
  // A click collapses the selection to one byte and gives the editor focus.
  shown.Click(shown.Center(row, column, character));
  QCOMPARE(shown.editor->SelectionStart(), selected);
  QCOMPARE(shown.editor->SelectionEnd(), selected);
  QVERIFY(shown.editor->hasFocus());

  // The offset column selects nothing.
  shown.Click(QPoint(shown.editor->ColumOffsetWidth() / 2, shown.Center(2, 0, false).y()));
  QCOMPARE(shown.editor->SelectionStart(), selected);
}

void HexViewTest::dragSwapsOnRelease() {
  ByteStream stream(Counting(40, 'a'));
  ShownEditor shown;
  shown.editor->SetStream(&stream);
  QWidget* area = shown.editor->viewport();
  // Row 3 column 4 is byte 36, and the move to row 1, character column 5, is byte 5. While the
  // button is down, the start stays at the press point and the end follows the mouse, even
  // backwards.
  QTest::mousePress(area, Qt::LeftButton, {}, shown.Center(3, 4, false));
  QMouseEvent move(QEvent::MouseMove, shown.Center(1, 5, true), area->mapToGlobal(shown.Center(1, 5, true)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(area, &move);
  QCOMPARE(shown.editor->SelectionStart(), qint64(36));
  QCOMPARE(shown.editor->SelectionEnd(), qint64(5));
  // The release puts the ends in order: start 5, end 36.
  QTest::mouseRelease(area, Qt::LeftButton, {}, shown.Center(1, 5, true));
  QCOMPARE(shown.editor->SelectionStart(), qint64(5));
  QCOMPARE(shown.editor->SelectionEnd(), qint64(36));

  // Dragging below the data ends the selection at the last byte.
  QTest::mousePress(area, Qt::LeftButton, {}, shown.Center(1, 2, false));
  // Row 9 lies below the three data rows of 40 bytes, so the end is clamped to byte 39.
  QMouseEvent below(QEvent::MouseMove, shown.Center(9, 2, false), area->mapToGlobal(shown.Center(9, 2, false)),
                    Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(area, &below);
  QTest::mouseRelease(area, Qt::LeftButton, {}, shown.Center(9, 2, false));
  QCOMPARE(shown.editor->SelectionStart(), qint64(2));
  QCOMPARE(shown.editor->SelectionEnd(), qint64(39));
}

void HexViewTest::streamPast32GiB() {
  // 32 GiB is 34,359,738,368 bytes; 32 more bytes make 2,147,483,650 rows, three past the int
  // maximum of 2,147,483,647, so row positions no longer fit the bar's range.
  constexpr qint64 kSize = 34359738400;  // 2,147,483,650 rows: past what the bar holds
  // Rows are numbered from 0, so the last row position is 2,147,483,649.
  constexpr qulonglong kMax = kSize / 16 - 1;
  GeneratedStream stream(kSize);
  ShownEditor shown;
  shown.editor->SetStream(&stream);
  QCOMPARE(shown.editor->ScrollMax(), kMax);
  const int v = shown.editor->VisibleLines();
  QScrollBar* bar = shown.editor->verticalScrollBar();
  // Scaled, the bar has 32767 - v + 1 steps, the same rule as an unscaled bar over 32767 rows.
  QCOMPARE(bar->maximum(), 32768 - v);
  QCOMPARE(bar->pageStep(), v);

  // Past 4 GiB the offsets get a ninth digit; the bytes are those of the stream there.
  shown.editor->SetOffset(0x100000000);
  // Each bar step stands for kMax / 32767 = 65,538 rows. Offset 4 GiB is row 0x10000000 =
  // 268,435,456, and 268,435,456 / 65,538 = 4095 by integer division.
  QCOMPARE(bar->value(), static_cast<int>(0x10000000 / (kMax / 32767)));
  std::vector<HexRow> rows = shown.editor->VisibleRows();
  QCOMPARE(rows.front().offsetText, QStringLiteral("100000000"));
  QCOMPARE(rows[1].offsetText, QStringLiteral("100000010"));
  // Cell 3 of the second row is byte 0x100000013, shown as two upper-case hex digits of ByteAt.
  QCOMPARE(rows[1].cells[3].hex,
           QStringLiteral("%1")
               .arg(static_cast<uchar>(GeneratedStream::ByteAt(0x100000013)), 2, 16, QLatin1Char('0'))
               .toUpper());

  // The wheel moves by lines there, not by steps of the bar.
  const QPoint inside = shown.Center(2, 2, false);
  // Two wheel notches downward. The expected move is twice the system's wheelScrollLines rows from
  // the exact position, not a jump of whole bar steps.
  QWheelEvent wheel(inside, shown.editor->viewport()->mapToGlobal(inside), {},
                    {0, -2 * QWheelEvent::DefaultDeltasPerStep}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                    false);
  QApplication::sendEvent(shown.editor->viewport(), &wheel);
  QCOMPARE(shown.editor->ScrollPosition(), 0x10000000ULL + 2 * QApplication::wheelScrollLines());

  // The thumb at the bottom shows the last row at the bottom of the page.
  bar->setSliderPosition(bar->maximum());
  // At the bar's maximum the top row is kMax - v + 1, so the page ends with row kMax at offset
  // kSize - 16 = 0x800000010, which has nine digits.
  QCOMPARE(shown.editor->ScrollPosition(), kMax - v + 1);
  QCOMPARE(shown.editor->Offset(), static_cast<qint64>((kMax - v + 1) * 16));
  rows = shown.editor->VisibleRows();
  QCOMPARE(static_cast<int>(rows.size()), v);
  QCOMPARE(rows.back().offsetText, QString::number(kSize - 16, 16).toUpper());
  QCOMPARE(rows.back().offsetText.size(), 9);

  // The thumb half way: its value times the rows each step stands for.
  bar->setSliderPosition(16000);
  // 16000 steps of 65,538 rows put the top row at 1,048,608,000.
  QCOMPARE(shown.editor->ScrollPosition(), 16000 * (kMax / 32767));
  QCOMPARE(bar->value(), 16000);

  // The keys go on from where the thumb left the view; line down at the last position stays there.
  QTest::keyClick(shown.editor, Qt::Key_Down);
  QCOMPARE(shown.editor->ScrollPosition(), 16000 * (kMax / 32767) + 1);
  // Unlike setSliderPosition at the maximum above, this bar action is expected to put the last row
  // at the top. One row then stays visible, and line down cannot move past it.
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  QCOMPARE(shown.editor->ScrollPosition(), kMax);
  QTest::keyClick(shown.editor, Qt::Key_Down);
  QCOMPARE(shown.editor->ScrollPosition(), kMax);
  QCOMPARE(shown.editor->VisibleRows().size(), size_t{1});
}

void HexViewTest::scrollBarMapping_data() {
  QTest::addColumn<qulonglong>("m");
  QTest::addColumn<int>("v");
  QTest::addColumn<qulonglong>("p");
  QTest::addColumn<int>("maximum");
  QTest::addColumn<int>("value");
  QTest::addColumn<int>("thumb");
  QTest::addColumn<qulonglong>("thumbPosition");
  constexpr qulonglong kScaled = 4294967295ULL;  // m div 32767 = 131,076
  // Each row gives m (scroll maximum), v (visible lines) and p (position), then the bar maximum
  // and value expected from ToScrollBar, and a thumb value with the position FromScrollBar should
  // return for it. Unscaled, the maximum is m - v + 1, floored at 0, and the value is p capped at
  // that maximum: 100 - 20 + 1 = 81.
  QTest::newRow("fits the page") << 1ULL << 20 << 0ULL << 0 << 0 << 0 << 0ULL;
  QTest::newRow("small: the thumb stops with the last row at the bottom")
      << 100ULL << 20 << 100ULL << 81 << 81 << 81 << 81ULL;
  // m = 2147483647 is the largest value that still maps row for row: 2147483647 - 30 + 1 =
  // 2147483618.
  QTest::newRow("largest unscaled") << 2147483647ULL << 30 << 5ULL << 2147483618 << 5 << 2147483618 << 2147483618ULL;
  QTest::newRow("unscaled: a thumb value that a scaled bottom would have is just a value")
      << 40000ULL << 30 << 32738ULL << 39971 << 32738 << 32738 << 32738ULL;
  // Scaled with v = 30, the bar has 32767 - 30 + 1 = 32738 steps, and the value is p / 131,076. A
  // thumb value t maps back to t * 131,076, except the bottom step, which maps to m - v + 1 so
  // that the last row ends the page.
  QTest::newRow("scaled: position divided")
      << kScaled << 30 << 131076ULL * 1000 << 32738 << 1000 << 1000 << 131076ULL * 1000;
  QTest::newRow("scaled: thumb at the bottom") << kScaled << 30 << kScaled << 32738 << 32738 << 32738 << kScaled - 29;
  // With v = 0 the bar keeps all 32767 steps, and the top step maps back by plain multiplication.
  QTest::newRow("scaled: no visible rows") << kScaled << 0 << 0ULL << 32767 << 0 << 32767 << 32767ULL * 131076;
}

void HexViewTest::scrollBarMapping() {
  QFETCH(qulonglong, m);
  QFETCH(int, v);
  QFETCH(qulonglong, p);
  QFETCH(int, maximum);
  QFETCH(int, value);
  QFETCH(int, thumb);
  QFETCH(qulonglong, thumbPosition);
  const HexScrollBar bar = ToScrollBar(p, m, v);
  QCOMPARE(bar.maximum, maximum);
  QCOMPARE(bar.value, value);
  QCOMPARE(bar.pageStep, v);
  QCOMPARE(FromScrollBar(thumb, v, m), thumbPosition);
}

void HexViewTest::repaintReadsOnlyVisibleRows() {
  // A 1 MiB stream with the view moved to its middle at 512 KiB, so there are rows above and below
  // the page.
  GeneratedStream stream(1 << 20);
  ShownEditor shown;
  shown.editor->SetStream(&stream);
  shown.editor->SetOffset(1 << 19);
  for (const int height : {500, 137, 900}) {
    shown.window.resize(700, height);
    QTRY_COMPARE(shown.editor->height(), height);
    // The count is cleared right before a synchronous repaint, so only that paint's reads are
    // counted; at most VisibleLines rows of 16 bytes may be read.
    stream.delivered = 0;
    shown.editor->viewport()->repaint();
    QVERIFY(stream.delivered > 0);
    QVERIFY2(
        stream.delivered <= qint64{shown.editor->VisibleLines()} * 16,
        qPrintable(QStringLiteral("%1 bytes for %2 rows").arg(stream.delivered).arg(shown.editor->VisibleLines())));
  }
}

void HexViewTest::selectionClampedToStream_data() {
  QTest::addColumn<qint64>("start");
  QTest::addColumn<qint64>("end");
  QTest::addColumn<int>("secondSize");
  QTest::addColumn<bool>("selectAll");
  QTest::addColumn<QString>("expected");
  // The first stream is Counting(100, 'a'), so bytes 10 to 20 inclusive are 'k' to 'u', eleven
  // letters. A secondSize of -1 keeps the first stream.
  QTest::newRow("inside the stream") << qint64(10) << qint64(20) << -1 << false << QStringLiteral("klmnopqrstu");
  QTest::newRow("reversed ends") << qint64(20) << qint64(10) << -1 << false << QStringLiteral("klmnopqrstu");
  // After a 40-byte second stream, the range 30..90 is cut to 30..39: byte 30 is 'A' + 30 % 26 =
  // 'E' and byte 39 is 'N'.
  QTest::newRow("past the end of a shorter new stream")
      << qint64(30) << qint64(90) << 40 << false << QStringLiteral("EFGHIJKLMN");
  // A selection lying wholly past the end collapses to the last byte, 39.
  QTest::newRow("wholly past the end: the last byte") << qint64(50) << qint64(60) << 40 << false << QStringLiteral("N");
  QTest::newRow("select all ends at the last byte")
      << qint64(0) << qint64(0) << 30 << true << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZABCD");
  QTest::newRow("empty new stream: nothing") << qint64(5) << qint64(7) << 0 << false << QString();
}

void HexViewTest::selectionClampedToStream() {
  QFETCH(qint64, start);
  QFETCH(qint64, end);
  QFETCH(int, secondSize);
  QFETCH(bool, selectAll);
  QFETCH(QString, expected);
  ByteStream first(Counting(100, 'a'));
  // max keeps the -1 that means "no second stream" from becoming a negative size.
  ByteStream second(Counting(std::max(secondSize, 0), 'A'));
  ShownEditor shown;
  shown.editor->SetStream(&first);
  // The selection is set on the first stream, so switching streams must then clamp it to the new
  // length.
  shown.editor->SetSelectionStart(start);
  shown.editor->SetSelectionEnd(end);
  if (secondSize >= 0) shown.editor->SetStream(&second);
  if (selectAll) {
    shown.editor->SelectAll();
    QCOMPARE(shown.editor->SelectionEnd(), qint64(secondSize - 1));
  }

  // The same clamped range is both saved and copied, and each must yield expected. The clipboard
  // is preset so that a copy which writes nothing would show.
  const QString target = QString::fromStdString((testsupport::ScratchDir("hex-save") / "selection.bin").string());
  QString error;
  QVERIFY2(shown.editor->SaveSelection(target, &error), qPrintable(error));
  QCOMPARE(ReadFile(target), expected);
  QApplication::clipboard()->setText(QStringLiteral("before"));
  QVERIFY2(shown.editor->CopyToClipBoard(&error), qPrintable(error));
  QCOMPARE(QApplication::clipboard()->text(), expected);
}

void HexViewTest::failuresAreReported_data() {
  QTest::addColumn<QString>("stream");
  QTest::addColumn<bool>("targetFolderExists");
  QTest::addColumn<bool>("copies");
  QTest::addColumn<bool>("saves");
  QTest::addColumn<QString>("fileAfter");
  // "none" leaves the device null, so the editor gets no stream. "failing" is 64 generated bytes
  // that fail from offset 8, inside the selected range. "huge" is 80 MiB.
  QTest::newRow("no stream") << QStringLiteral("none") << true << false << false << QStringLiteral("<missing>");
  QTest::newRow("target folder missing") << QStringLiteral("good") << false << true << false
                                         << QStringLiteral("<missing>");
  QTest::newRow("read error inside the selection") << QStringLiteral("failing") << true << false << false << QString();
  // The huge stream is saved with only its last 16 bytes selected, which succeeds, and copied with
  // all 80 MiB selected, which the editor refuses.
  QTest::newRow("too large for the clipboard") << QStringLiteral("huge") << true << false << true << QString();
}

void HexViewTest::failuresAreReported() {
  QFETCH(QString, stream);
  QFETCH(bool, targetFolderExists);
  QFETCH(bool, copies);
  QFETCH(bool, saves);
  QFETCH(QString, fileAfter);
  std::unique_ptr<QIODevice> device;
  if (stream == QLatin1String("good")) device = std::make_unique<ByteStream>(Counting(64, 'a'));
  if (stream == QLatin1String("failing")) device = std::make_unique<GeneratedStream>(64, 8);
  if (stream == QLatin1String("huge")) device = std::make_unique<GeneratedStream>(qint64{80} << 20);
  ShownEditor shown;
  shown.editor->SetStream(device.get());
  shown.editor->SelectAll();
  if (stream == QLatin1String("huge")) shown.editor->SetSelectionStart((qint64{80} << 20) - 16);

  const std::filesystem::path folder = testsupport::ScratchDir("hex-fail");
  const QString target =
      QString::fromStdString(((targetFolderExists ? folder : folder / "absent") / "selection.bin").string());
  QString error;
  // Success always goes with an empty error. A failed save on an existing stream must name the
  // target path in its error.
  QCOMPARE(shown.editor->SaveSelection(target, &error), saves);
  QCOMPARE(error.isEmpty(), saves);
  if (!saves && device != nullptr) QVERIFY2(error.contains(target), qPrintable(error));
  // The huge stream's saved file is not read back.
  if (stream != QLatin1String("huge")) QCOMPARE(ReadFile(target), fileAfter);

  if (stream == QLatin1String("huge")) shown.editor->SelectAll();
  // The clipboard is preset so that a refused copy can be seen to leave it untouched.
  QApplication::clipboard()->setText(QStringLiteral("before"));
  error.clear();
  QCOMPARE(shown.editor->CopyToClipBoard(&error), copies);
  QCOMPARE(error.isEmpty(), copies);
  if (!copies) QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
}

void HexViewTest::keysAndShiftExtendTheSelection() {
  const int size = 4096;
  ByteStream stream(Counting(size, 'A'));
  ShownEditor shown;
  THexEditor* editor = shown.editor;
  editor->SetStream(&stream);
  const auto selection = [editor] { return std::make_pair(editor->SelectionStart(), editor->SelectionEnd()); };
  using Range = std::pair<int64_t, int64_t>;

  // The hex cell at row 2 column 2 is byte 16 + 2 = 0x12, the anchor. The Shift+click on the
  // character cell at row 3 column 5 reaches 32 + 5 = 0x25.
  shown.Click(shown.Center(2, 2, false));  // byte 0x12
  QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::ShiftModifier, shown.Center(3, 5, true));
  QCOMPARE(selection(), Range(0x12, 0x25));
  QTest::keyClick(editor, Qt::Key_Right, Qt::ShiftModifier);
  QCOMPARE(selection(), Range(0x12, 0x26));
  // Shift+Down moves the moving end by one row: 0x26 + 16 = 0x36.
  QTest::keyClick(editor, Qt::Key_Down, Qt::ShiftModifier);
  QCOMPARE(selection(), Range(0x12, 0x36));
  // A Shift+click before the anchor turns the range round the anchor.
  QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::ShiftModifier, shown.Center(1, 4, false));
  // Row 1 column 4 is byte 4, below the anchor 0x12.
  QCOMPARE(selection(), Range(0x04, 0x12));
  // Home without Shift collapses the selection at the start of the moving end's row, byte 0. Left
  // at byte 0 stays there.
  QTest::keyClick(editor, Qt::Key_Home);
  QCOMPARE(selection(), Range(0x00, 0x00));
  QTest::keyClick(editor, Qt::Key_Left);
  QCOMPARE(selection(), Range(0x00, 0x00));
  // Shift+End extends to the end of that row, 0x0F. Right without Shift then collapses one byte
  // past it, at 0x10.
  QTest::keyClick(editor, Qt::Key_End, Qt::ShiftModifier);
  QCOMPARE(selection(), Range(0x00, 0x0F));
  QTest::keyClick(editor, Qt::Key_Right);
  QCOMPARE(selection(), Range(0x10, 0x10));

  // A page is the visible lines times 16 bytes.
  const int64_t page = int64_t{editor->VisibleLines()} * 16;
  QTest::keyClick(editor, Qt::Key_PageDown, Qt::ShiftModifier);
  QCOMPARE(selection(), Range(0x10, 0x10 + page));
  QVERIFY(editor->Offset() > 0);  // the moving end stays in view
  // Ctrl+End collapses the selection at the last byte and scrolls so that the last row ends the
  // page.
  QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
  QCOMPARE(selection(), Range(size - 1, size - 1));
  QCOMPARE(editor->ScrollPosition(), editor->ScrollMax() - static_cast<uint64_t>(editor->VisibleLines()) + 1);
  // The anchor stays at the last byte while the other end moves to 0, giving the ordered range
  // 0..size-1, and the view returns to the top.
  QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(selection(), Range(0, size - 1));
  QCOMPARE(editor->Offset(), qint64(0));
  // Shift+PageUp at byte 0 changes nothing.
  QTest::keyClick(editor, Qt::Key_PageUp, Qt::ShiftModifier);
  QCOMPARE(selection(), Range(0, size - 1));
  // Without Shift the vertical keys still scroll the view and leave the selection alone.
  QTest::keyClick(editor, Qt::Key_Down);
  QCOMPARE(editor->Offset(), qint64(16));
  QCOMPARE(selection(), Range(0, size - 1));
}

void HexViewTest::copyAsHexDigits() {
  // The bytes mix letters with 0x90, 0x00, CR and LF, so the text and hex copies differ visibly.
  ByteStream stream(QByteArray("MZ\x90\x00\r\n", 6) + Counting(20, 'a'));
  ShownEditor shown;
  shown.editor->SetStream(&stream);
  shown.editor->SetSelectionStart(0);
  shown.editor->SetSelectionEnd(17);
  QApplication::clipboard()->clear();
  // Bytes 0 to 17 inclusive are 18 bytes. The hex form writes 16 pairs per line, so it breaks
  // after "6A" and ends with "6B 6C".
  QTest::keyClick(shown.editor, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("4D 5A 90 00 0D 0A 61 62 63 64 65 66 67 68 69 6A\n6B 6C"));
  // In the text form, 0x90 and 0x00 become dots, while CR and LF pass through.
  QTest::keyClick(shown.editor, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("MZ..\r\nabcdefghijkl"));
  QString error;
  QVERIFY(shown.editor->CopyToClipBoard(&error, THexEditor::CopyAs::HexDigits));
  QVERIFY(QApplication::clipboard()->text().startsWith(QStringLiteral("4D 5A")));

  // The view's menu offers both forms.
  QStringList offered;
  // The check is queued before the event because offered must be filled by the time sendEvent
  // returns. That happens only if the menu runs its own event loop while it is open, during which
  // the timer fires, reads the action texts and closes the menu.
  QTimer::singleShot(0, shown.editor, [&offered] {
    QMenu* menu = nullptr;
    // If no popup appears within qWaitFor's default timeout, offered stays empty and the check
    // below fails, listing nothing.
    if (!QTest::qWaitFor(
            [&menu] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }))
      return;
    for (const QAction* action : menu->actions()) offered.append(action->text());
    menu->close();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, shown.Center(1, 1, false),
                          shown.editor->viewport()->mapToGlobal(shown.Center(1, 1, false)));
  QApplication::sendEvent(shown.editor->viewport(), &event);
  QVERIFY2(offered.contains(QStringLiteral("Copy as Text")) && offered.contains(QStringLiteral("Copy as Hex Digits")),
           qPrintable(offered.join(", ")));
}

void HexViewTest::screenshot() {
  REQUIRE_FIXTURE(image, "ntfs-basic");
  QFile file(QString::fromStdString(image.string()));
  QVERIFY(file.open(QIODevice::ReadOnly));
  ShownEditor shown;
  // The editor is expected to use the same font as its window.
  QCOMPARE(shown.editor->font(), shown.window.font());
  shown.editor->SetStream(&file);
  shown.editor->SetSelectionStart(3);
  shown.editor->SetSelectionEnd(0x27);
  // A stream longer than the page brings up the scroll bar.
  QTRY_VERIFY(shown.editor->verticalScrollBar()->isVisible());
  const QString path = guitest::SaveScreenshot(&shown.window, QStringLiteral("hexview"));
  QVERIFY(QFileInfo::exists(path));
  // A selection made with a click, Shift+click and Shift+arrows over three rows.
  shown.Click(shown.Center(1, 3, false));
  // Row 1 column 3 is byte 3. The Shift+click on the character cell at row 4 column 10 reaches 48
  // + 10 = 0x3A, and Shift+Right adds one more, 0x3B.
  QTest::mouseClick(shown.editor->viewport(), Qt::LeftButton, Qt::ShiftModifier, shown.Center(4, 10, true));
  QTest::keyClick(shown.editor, Qt::Key_Right, Qt::ShiftModifier);
  QCOMPARE(shown.editor->SelectionEnd(), qint64(0x3B));
  guitest::SaveScreenshot(&shown.window, QStringLiteral("hex-selection"));
  shown.editor->SetSelectionStart(3);
  shown.editor->SetSelectionEnd(0x27);
  QCOMPARE(shown.editor->VisibleRows().front().offsetText, QStringLiteral("00000000"));
  // Bytes 3 to 6 of an NTFS boot sector hold the text "NTFS", shown in the first row's character
  // column.
  QCOMPARE(CharacterCells(shown.editor->VisibleRows().front()).mid(3, 4), QStringLiteral("NTFS"));
}

RETRIEVO_GUI_TEST_MAIN(HexViewTest, "hex-view")
#include "hex_view_test.moc"
