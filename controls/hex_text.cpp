/*
 * Turns bytes into what the hex view draws and copies: offsets, two-digit hex, one character per
 * byte and rows of 16 cells. The view shows each byte as its Latin-1 character, while the
 * clipboard text maps 0x80 to 0x9F through the Windows-1252 table.
 */
#include "hex_text.h"

namespace {

// Windows-1252 for the bytes 0x80 to 0x9F; the five bytes the code page leaves undefined keep their number.
constexpr std::array<char16_t, 32> kWindows1252High{0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The C0 range and 0x80 to 0x9F, both shown as '.'.
bool IsControl(char16_t c) {
  return c < 32 || (c >= 128 && c <= 159);
}

QString HexByteText(uint8_t byte) {
  return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

QString HexOffsetText(int64_t offset) {
  return QStringLiteral("%1").arg(static_cast<qulonglong>(offset), 8, 16, QLatin1Char('0')).toUpper();
}

QChar HexCharacter(uint8_t byte) {
  return IsControl(byte) ? QLatin1Char('.') : QChar(char16_t{byte});
}

QString HexClipboardText(const QByteArray& bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char raw : bytes) {
    const auto byte = static_cast<uint8_t>(raw);
    // A table entry that keeps its own number still lies in 0x80 to 0x9F, so it turns into '.' as
    // well; of the control characters only CR and LF are kept.
    const char16_t c = byte >= 0x80 && byte <= 0x9F ? kWindows1252High[byte - 0x80] : char16_t{byte};
    *out++ = IsControl(c) && c != u'\r' && c != u'\n' ? QLatin1Char('.') : QChar(c);
  }
  return text;
}

QString HexDigitsText(const QByteArray& bytes) {
  QString text;
  text.reserve(bytes.size() * 3);
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    // A newline before every 16th byte and a space otherwise: 20 bytes give a line of 16 and a
    // line of 4.
    if (i > 0) text.append(i % 16 == 0 ? QLatin1Char('\n') : QLatin1Char(' '));
    text.append(QStringLiteral("%1").arg(static_cast<uint8_t>(bytes.at(i)), 2, 16, QLatin1Char('0')).toUpper());
  }
  return text;
}

std::vector<HexRow> BuildHexRows(int64_t firstOffset, const QByteArray& bytes, int64_t low, int64_t high) {
  std::vector<HexRow> rows;
  const int64_t n = bytes.size();
  // Rows start 16 bytes apart: 20 bytes at 0x100 give rows at 0x100 and 0x110, and no bytes give
  // no rows.
  for (int64_t drawn = 0; drawn < n; drawn += 16) {
    HexRow& row = rows.emplace_back();
    row.offset = firstOffset + drawn;
    row.offsetText = HexOffsetText(row.offset);
    for (int k = 0; k < 16; ++k) {
      HexCell& cell = row.cells[static_cast<size_t>(k)];
      const int64_t index = drawn + k;
      const int64_t offset = row.offset + k;
      if (index < n) {
        // low and high are absolute offsets, and both are inclusive.
        cell.selected = offset >= low && offset <= high;
        const auto byte = static_cast<uint8_t>(bytes[static_cast<qsizetype>(index)]);
        cell.hex = HexByteText(byte);
        cell.character = HexCharacter(byte);
      } else {
        // Cells past the data get blank text, so the last row still has 16 cells.
        cell.hex = QStringLiteral(" ");
        cell.character = QLatin1Char(' ');
      }
    }
  }
  return rows;
}
