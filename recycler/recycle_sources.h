// Pieces shared by the recycle-bin sources: Windows-style paths taken apart, name masks, and a QIODevice
// over a volume entry's read stream.
#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <optional>

#include "fsengine/read_stream.h"

namespace recycle {

// The components of a path on the drive ("E:\a\b\" gives a, b); nothing when it names another drive
// or holds a component that is not a plain name ("..", one with "/").
[[nodiscard]] std::optional<QStringList> SplitDrivePath(const QString& path, QChar drive);

// The names that match the mask ("*", "$I*"), case-insensitively, in their order.
[[nodiscard]] QStringList FilterByMask(const QStringList& names, const QString& mask);

// Reads an entry's stream at the device's own position, so that several devices may share one stream.
class ReadStreamDevice : public QIODevice {
 public:
  explicit ReadStreamDevice(fse::ReadStream* stream);
  [[nodiscard]] bool isSequential() const override { return false; }
  [[nodiscard]] qint64 size() const override { return stream_->Size(); }

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char* data, qint64 maxSize) override;

 private:
  fse::ReadStream* stream_;
};

}  // namespace recycle
