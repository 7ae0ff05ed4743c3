// Read-only hex view over any seekable byte stream: header row, rows of 16 bytes with offset, hex and
// characters, mouse selection, copy and save of the selection. It never holds a copy of the data: each
// repaint reads only the rows on screen.
#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <cstdint>

class QIODevice;

class THexEditor : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit THexEditor(QWidget* parent = nullptr);

  // Stream: not owned; the caller keeps it alive while it is set. nullptr shows nothing.
  void SetStream(QIODevice* stream);
  [[nodiscard]] QIODevice* Stream() const { return FStream; }

  void SetOffset(int64_t offset);
  [[nodiscard]] int64_t Offset() const { return FOffset; }

  void SetSelectionStart(int64_t value);
  void SetSelectionEnd(int64_t value);
  [[nodiscard]] int64_t SelectionStart() const { return FSelectionStart; }
  [[nodiscard]] int64_t SelectionEnd() const { return FSelectionEnd; }
  void SelectAll();
  void SelectNone();

  // Both report failure (a stream read error, a file that cannot be written) through the return value and
  // the error text, so the caller can show it.
  bool CopyToClipBoard(QString* error = nullptr);
  bool SaveSelection(const QString& fileName, QString* error = nullptr);

  void SetColumOffsetWidth(int value);
  void SetColumnHexSpacing(int value);
  void SetColumTextSpacing(int value);
  void SetColumTextHexSpacing(int value);
  [[nodiscard]] int VisibleLines() const;

 private:
  QIODevice* FStream = nullptr;
  int64_t FOffset = 0;
  int FSpacing = 5;
  int FOffsetWidth = 80;
  int64_t FSelectionEnd = 0;
  int64_t FSelectionStart = 0;
  int FTextHexSpacing = 10;
  int FTextSpacing = 0;
  uint64_t nScrollPos64 = 0;
  uint64_t nScrollmax64 = 0;
};
