/*
 * Formats a byte count in the largest binary unit it strictly exceeds. The number has two decimals
 * in the current locale's format, and every pattern goes through translation.
 */
#include "size_text.h"

#include <QCoreApplication>
#include <QLocale>

namespace {

constexpr qint64 kKilo = 1024;
constexpr qint64 kMega = 1048576;
constexpr qint64 kGiga = 1073741824;

QString TwoDecimals(double value) {
  return QLocale().toString(value, 'f', 2);
}

}  // namespace

QString SizeText(qint64 bytes) {
  // The comparisons are strict: exactly 1,048,576 bytes shows as 1024.00 in KB, not as 1.00 MB.
  if (bytes > kGiga) {
    return QCoreApplication::translate("SizeText", "%1 GB").arg(TwoDecimals(static_cast<double>(bytes) / kGiga));
  }
  if (bytes > kMega) {
    return QCoreApplication::translate("SizeText", "%1 MB").arg(TwoDecimals(static_cast<double>(bytes) / kMega));
  }
  if (bytes > kKilo) {
    return QCoreApplication::translate("SizeText", "%1 KB").arg(TwoDecimals(static_cast<double>(bytes) / kKilo));
  }
  // Counts up to 1,024, and zero or negative ones, are shown whole; only exactly 1 takes the
  // singular.
  return (bytes == 1 ? QCoreApplication::translate("SizeText", "%1 byte")
                     : QCoreApplication::translate("SizeText", "%1 bytes"))
      .arg(bytes);
}
