#include "file_time.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

constexpr qint64 kTicksPerMillisecond = 10000;
constexpr qint64 kUnixEpochMilliseconds = 11644473600000LL;  // 1601-01-01 to 1970-01-01

}  // namespace

QDateTime FileTimeToDateTime(qint64 fileTime) {
  if (fileTime <= 0) return {};
  const QDateTime time =
      QDateTime::fromMSecsSinceEpoch(fileTime / kTicksPerMillisecond - kUnixEpochMilliseconds, QTimeZone::utc());
  return time.isValid() && time.date().year() <= 9999 ? time : QDateTime();
}

qint64 DateTimeToFileTime(const QDateTime& time) {
  const QDateTime fields(time.date(), time.time(), QTimeZone::utc());
  return (fields.toMSecsSinceEpoch() + kUnixEpochMilliseconds) * kTicksPerMillisecond;
}

QString FileTimeText(qint64 fileTime) {
  const QDateTime time = FileTimeToDateTime(fileTime);
  if (!time.isValid()) return {};
  const QLocale locale;
  QString timeFormat = locale.timeFormat(QLocale::LongFormat);
  timeFormat.remove(QRegularExpression(QStringLiteral("\\s*t+")));
  return locale.toString(time.date(), QLocale::ShortFormat) + ' ' + locale.toString(time.time(), timeFormat.trimmed());
}
