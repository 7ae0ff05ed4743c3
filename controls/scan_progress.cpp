#include "scan_progress.h"

#include <cmath>

int ScanProgressPercent(int status, qint64 done, qint64 total) {
  if (status != 0 && status != 1) return 0;
  const int base = status == 1 ? 50 : 0;
  if (total == 0) return base;
  const double percent = std::nearbyint(static_cast<double>(done) * 100.0 / static_cast<double>(total));
  return static_cast<int>(percent) / 2 + base;
}
