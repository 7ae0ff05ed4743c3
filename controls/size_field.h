// A whole-number size field of the search windows: takes any count of the chosen unit that a 64-bit
// byte count can hold (digits only), so nothing typed is dropped without a word; the window checks the
// value against the volume and the other end of the range.
#pragma once

#include <QLineEdit>

#include <optional>

class SizeField : public QLineEdit {
  Q_OBJECT
 public:
  explicit SizeField(QWidget* parent = nullptr);

  // The number shown; 0 when empty, the largest 64-bit value when too long to hold.
  [[nodiscard]] qint64 value() const;
  void setValue(qint64 value);

 signals:
  void valueChanged(qint64 value);
};

// Bytes in one unit of the size lists: Byte, KB, MB, GB, TB.
[[nodiscard]] qint64 SizeUnitFactor(int unit);
// count units in bytes; nothing when that does not fit a 64-bit count.
[[nodiscard]] std::optional<qint64> SizeInBytes(qint64 count, int unit);
