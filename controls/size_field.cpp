/*
 * A digits-only line edit for sizes, plus helpers that turn a count of a size unit into bytes.
 * Every text change emits valueChanged with the parsed value.
 */
#include "size_field.h"

#include <QRegularExpressionValidator>

#include <limits>
#include <optional>

namespace {

constexpr qint64 kLargest = std::numeric_limits<qint64>::max();

}  // namespace

SizeField::SizeField(QWidget* parent) : QLineEdit(parent) {
  // Nineteen digits can still exceed qint64, whose maximum has 19 digits, so value() needs its
  // overflow case.
  setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,19}")), this));
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setText(QStringLiteral("0"));
  connect(this, &QLineEdit::textChanged, this, [this] { emit valueChanged(value()); });
}

qint64 SizeField::value() const {
  bool ok = false;
  const qint64 number = text().toLongLong(&ok);
  if (ok) return number;
  // The validator admits digits only, so a failed parse of non-empty text can only be an overflow.
  return text().isEmpty() ? 0 : kLargest;
}

void SizeField::setValue(qint64 value) {
  setText(QString::number(std::max<qint64>(value, 0)));
}

qint64 SizeUnitFactor(int unit) {
  qint64 factor = 1;
  // Unit 2 gives 1024 × 1024 = 1,048,576. Unit 0 or a negative unit gives 1.
  for (int i = 0; i < unit; ++i) factor *= 1024;
  return factor;
}

std::optional<qint64> SizeInBytes(qint64 count, int unit) {
  const qint64 factor = SizeUnitFactor(unit);
  // Dividing first keeps the test itself from overflowing. For unit 4 (factor 2^40), counts above
  // 8,388,607 give nothing.
  if (count > kLargest / factor) return std::nullopt;
  return count * factor;
}
