#include "recycle_sources.h"

#include "fsengine/name_mask.h"

namespace recycle {

std::optional<QStringList> SplitDrivePath(const QString& path, QChar drive) {
  if (path.size() < 2 || path[0].toUpper() != drive.toUpper() || path[1] != u':') return std::nullopt;
  QStringList parts = path.mid(2).split(u'\\', Qt::SkipEmptyParts);
  // Names come from index files: one that could step out of its folder on Linux names nothing.
  for (const QString& part : parts) {
    if (part == u"." || part == u".." || part.contains(u'/') || part.contains(QChar(0))) return std::nullopt;
  }
  return parts;
}

QStringList FilterByMask(const QStringList& names, const QString& mask) {
  const auto compiled = fse::NameMask::Compile(mask.toStdU16String());
  if (!compiled) return {};
  QStringList matching;
  for (const QString& name : names) {
    if (name != u"." && name != u".." && compiled->Matches(name.toStdU16String())) matching.append(name);
  }
  return matching;
}

ReadStreamDevice::ReadStreamDevice(fse::ReadStream* stream) : stream_(stream) {
  open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 ReadStreamDevice::readData(char* data, qint64 maxSize) {
  const qint64 position = pos();
  if (position >= stream_->Size()) return 0;
  stream_->Seek(position, fse::SeekOrigin::Begin);
  const std::int64_t got = stream_->Read(data, maxSize);
  return got > 0 ? got : -1;  // before the end, nothing read is a read error
}

qint64 ReadStreamDevice::writeData(const char*, qint64) {
  return -1;
}

}  // namespace recycle
