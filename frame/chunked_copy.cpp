/*
 * Copies a device into a new file in fixed chunks, reporting progress after each chunk. The target
 * is removed again if a read or write fails or the callback asks to stop.
 */
#include "chunked_copy.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <vector>

namespace frame {
namespace {

constexpr qint64 kChunkSize = qint64{256} * 1024;

// An empty error marks the result as Cancelled, and any message marks it as Failed.
CopyResult Fail(QFile& target, CopyResult result, const QString& error) {
  target.close();
  target.remove();
  result.status = error.isEmpty() ? CopyResult::Cancelled : CopyResult::Failed;
  result.error = error;
  return result;
}

}  // namespace

CopyResult CopyWithProgress(QIODevice& source, const QString& target, const CopyProgress& progress) {
  CopyResult result;
  QFile out(target);
  // NewOnly: a file that appeared since the name was chosen is never overwritten.
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    // Nothing was created, so nothing is removed, and status keeps its default of Failed.
    result.error = out.errorString();
    return result;
  }
  // A sequential device has no known size, so total is 0, which ProgressPercent shows as complete.
  const qint64 total = source.isSequential() ? 0 : source.size();
  if (!source.isSequential() && !source.seek(0)) return Fail(out, result, source.errorString());
  std::vector<char> buffer(kChunkSize);
  for (;;) {
    const qint64 got = source.read(buffer.data(), kChunkSize);
    if (got < 0) return Fail(out, result, source.errorString());
    if (got == 0) break;
    if (out.write(buffer.data(), got) != got) return Fail(out, result, out.errorString());
    result.bytesCopied += got;
    if (progress && progress(result.bytesCopied, total)) return Fail(out, result, {});
  }
  // An empty source still reports progress once, so the caller can stop it.
  if (progress && result.bytesCopied == 0 && progress(0, total)) return Fail(out, result, {});
  if (!out.flush()) return Fail(out, result, out.errorString());
  out.close();
  result.status = CopyResult::Copied;
  return result;
}

QString UniqueFileName(const QString& path) {
  if (!QFileInfo::exists(path)) return path;
  const QFileInfo info(path);
  const QString name = info.fileName();
  // A dot at index 0 is not an extension, so ".profile" becomes ".profile(1)".
  const qsizetype dot = name.lastIndexOf('.');
  const QString stem = dot > 0 ? name.left(dot) : name;
  const QString extension = dot > 0 ? name.mid(dot) : QString();
  const QString folder = path.left(path.size() - name.size());
  for (int n = 1;; ++n) {
    QString candidate = folder + stem + QStringLiteral("(%1)").arg(n) + extension;
    if (!QFileInfo::exists(candidate)) return candidate;
  }
}

int ProgressPercent(qint64 done, qint64 total) {
  if (total <= 0) return 100;
  // nearbyint ties to even in the default rounding mode, so 1 of 8 gives 12.5 and then 12. The
  // clamp pins done above total to 100.
  const double percent = std::nearbyint(static_cast<double>(done) * 100.0 / static_cast<double>(total));
  return static_cast<int>(std::clamp(percent, 0.0, 100.0));
}

}  // namespace frame
