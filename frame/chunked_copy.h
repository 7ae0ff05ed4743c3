// Copying a file out of a readable device in chunks, with progress and a way to stop: the recycle bin
// of an unmounted volume is read through the library, so the system's own file copy cannot be used.
#pragma once

#include <QIODevice>
#include <QString>

#include <functional>

namespace frame {

struct CopyResult {
  enum Status { Copied, Cancelled, Failed };
  Status status = Failed;
  qint64 bytesCopied = 0;
  // Why a failed copy failed, for the user.
  QString error;
};

// Called after every chunk with the bytes copied so far and the total; true asks to stop.
using CopyProgress = std::function<bool(qint64 copied, qint64 total)>;

// Copies the device from its start into a new file at target (which must not exist yet). A copy that
// fails or is stopped leaves no partial file behind.
CopyResult CopyWithProgress(QIODevice& source, const QString& target, const CopyProgress& progress);

// The first free name for a file at path: the path itself, else stem + "(n)" + extension for n = 1, 2 ...
// A number already in the name is not continued ("a(1).txt" becomes "a(1)(1).txt").
QString UniqueFileName(const QString& path);

// Percentage of done out of total, rounded to the nearest (ties to even); a total of 0 is complete.
int ProgressPercent(qint64 done, qint64 total);

}  // namespace frame
