// The scan wizards' progress: the library reports two phases, shown as 0-50 % and 50-100 %.
#pragma once

#include <QtGlobal>

// Round(done / total x 100) div 2, plus 50 in phase 1; rounding to the nearest with ties to even; a
// total of 0 gives the phase's start.
int ScanProgressPercent(int status, qint64 done, qint64 total);
