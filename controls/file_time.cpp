#include "file_time.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include "fsengine/filetime.h"
#include "help.h"

namespace {

// Dates follow the language of the user interface, not the system's locale: the German interface shows
// German dates also on a system set to English or to the C locale (whose month names are English).
QLocale InterfaceLocale() {
  if (frame::CurrentLanguageCode().compare(QLatin1String("DE"), Qt::CaseInsensitive) == 0) {
    return QLocale(QLocale::German, QLocale::Germany);
  }
  return {};
}

}  // namespace

QDateTime FileTimeToDateTime(qint64 fileTime) {
  if (fileTime <= 0) return {};
  const QDateTime time = QDateTime::fromMSecsSinceEpoch(fse::FileTimeToUnixMilliseconds(fileTime), QTimeZone::utc());
  return time.isValid() && time.date().year() <= 9999 ? time : QDateTime();
}

qint64 DateTimeToFileTime(const QDateTime& time) {
  const QDate date = time.date();
  const QTime clock = time.time();
  const auto fileTime = fse::CalendarToFileTime(
      {date.year(), date.month(), date.day(), clock.hour(), clock.minute(), clock.second(), clock.msec()});
  return fileTime.value_or(-1);
}

QString FileTimeText(qint64 fileTime) {
  const QDateTime time = FileTimeToDateTime(fileTime);
  if (!time.isValid()) return {};
  const QLocale locale = InterfaceLocale();
  QString timeFormat = locale.timeFormat(QLocale::LongFormat);
  timeFormat.remove(QRegularExpression(QStringLiteral("\\s*t+")));
  return locale.toString(time.date(), QLocale::ShortFormat) + ' ' + locale.toString(time.time(), timeFormat.trimmed());
}
