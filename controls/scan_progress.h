// The scan wizards' progress: the library reports two phases, shown as 0-50 % and 50-100 %.
#pragma once

#include <QString>
#include <QtGlobal>

// Round(done / total x 100) div 2, plus 50 in phase 1; rounding to the nearest with ties to even; a
// total of 0 gives the phase's start.
int ScanProgressPercent(int status, qint64 done, qint64 total);

// How fast the running pass of a scan goes and how long it still takes. The library runs several
// passes (a pass starts when the phase or the total changes, or the count goes back); in phase 0 the
// counts are bytes of the volume, so a rate can be given, in phase 1 only the time left.
class ScanRate {
 public:
  // Milliseconds a pass must have run before its rate is trusted.
  static constexpr qint64 kSettleMilliseconds = 500;

  void Start();
  // " – 120.5 MB/s, about 35 s left" (empty until the pass has settled); elapsed is the time since
  // Start() in milliseconds.
  QString Text(int status, qint64 done, qint64 total, qint64 elapsed);

 private:
  int status_ = -1;
  qint64 total_ = -1;
  qint64 lastDone_ = 0;
  qint64 passDone_ = 0;
  qint64 passStart_ = 0;
};

// "35 s", "4 min 10 s", "2 h 5 min".
QString DurationText(qint64 seconds);
