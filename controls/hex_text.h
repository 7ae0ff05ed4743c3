// What the hex view writes: offsets, hex digits, the character column and the clipboard text, and the
// rows of 16 cells built from the bytes on screen. Kept apart from drawing so the rules stand alone.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// Upper-case hexadecimal with at least 8 digits; offsets of 2^32 and beyond get more.
QString HexOffsetText(int64_t offset);
// The character column: the byte as the Unicode character of the same number; control characters
// (below 32 and 128 to 159) as ".".
QChar HexCharacter(uint8_t byte);
// The clipboard text of selected bytes: decoded as Windows-1252; control characters other than carriage
// return and line feed, and the characters 128 to 159 that remain, as ".".
QString HexClipboardText(const QByteArray& bytes);
// The bytes as hexadecimal digits for the clipboard: "4D 5A 90", sixteen bytes a line.
QString HexDigitsText(const QByteArray& bytes);

struct HexCell {
  QString hex;  // two digits, or a space past the end of the data
  QChar character;
  bool selected = false;
};

struct HexRow {
  int64_t offset = 0;
  QString offsetText;
  std::array<HexCell, 16> cells;
};

// The rows that show bytes read from firstOffset on; cells of the last row past the data show spaces.
// A cell with data is selected when its stream offset lies in [low, high].
std::vector<HexRow> BuildHexRows(int64_t firstOffset, const QByteArray& bytes, int64_t low, int64_t high);
