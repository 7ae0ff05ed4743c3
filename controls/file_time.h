// File times (100-nanosecond units since 1601-01-01) as the lists show and the filters take them. The
// library's times are local already: they are shown and made as they stand, without a zone shift.
#pragma once

#include <QDateTime>
#include <QString>

// Invalid for 0, negative or unrepresentable values.
QDateTime FileTimeToDateTime(qint64 fileTime);
// The date-time's calendar fields as a file time; -1 (no bound) for a date the file times cannot hold.
qint64 DateTimeToFileTime(const QDateTime& time);
// Short date and long time (the zone left out: the value has none) in the interface's language: German
// for the German interface, else the user's locale; empty when the value cannot be converted.
QString FileTimeText(qint64 fileTime);
