/*
 * Turns the library's progress reports into a percentage and a rate line. ScanProgressPercent maps
 * the two phases onto one 0–100 scale. ScanRate keeps the current pass's state between calls to
 * Text, which start from Start(). DurationText words the seconds left.
 */
#include "scan_progress.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <cmath>

int ScanProgressPercent(int status, qint64 done, qint64 total) {
  if (status != 0 && status != 1) return 0;
  const int base = status == 1 ? 50 : 0;
  if (total == 0) return base;
  // done 37 of total 200 gives 18.5, which rounds to 18 (ties to even); 18 / 2 = 9, plus 50 in
  // phase 1 makes 59.
  const double percent = std::nearbyint(static_cast<double>(done) * 100.0 / static_cast<double>(total));
  return static_cast<int>(percent) / 2 + base;
}

void ScanRate::Start() {
  *this = ScanRate();
}

QString ScanRate::Text(int status, qint64 done, qint64 total, qint64 elapsed) {
  // A new pass begins: its rate is measured from this call's count and time, not from Start().
  if (status != status_ || total != total_ || done < lastDone_) {
    status_ = status;
    total_ = total;
    passDone_ = done;
    passStart_ = elapsed;
  }
  lastDone_ = done;
  const qint64 running = elapsed - passStart_;
  // done <= passDone_ keeps perSecond above zero for the division below. Example: 100 MiB more
  // than at the pass start after 2000 ms is 50 MiB/s, and 400 MiB left gives ceil(8) = 8 s.
  if (running < kSettleMilliseconds || done <= passDone_ || total <= 0) return {};
  const double perSecond = static_cast<double>(done - passDone_) * 1000.0 / static_cast<double>(running);
  const auto left = static_cast<qint64>(std::ceil(static_cast<double>(std::max<qint64>(total - done, 0)) / perSecond));
  const QString timeLeft = QCoreApplication::translate("ScanRate", "about %1 left").arg(DurationText(left));
  // In phase 1 the counts are not bytes of the volume, so only the time left is shown.
  if (status != 0) return QStringLiteral(" – ") + timeLeft;
  const QString rate =
      QCoreApplication::translate("ScanRate", "%1 MB/s").arg(QLocale().toString(perSecond / 1048576.0, 'f', 1));
  return QStringLiteral(" – ") + rate + QStringLiteral(", ") + timeLeft;
}

QString DurationText(qint64 seconds) {
  if (seconds < 60) return QCoreApplication::translate("ScanRate", "%1 s").arg(seconds);
  if (seconds < 3600) return QCoreApplication::translate("ScanRate", "%1 min %2 s").arg(seconds / 60).arg(seconds % 60);
  return QCoreApplication::translate("ScanRate", "%1 h %2 min").arg(seconds / 3600).arg(seconds % 3600 / 60);
}
