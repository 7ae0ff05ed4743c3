/*
 * Serves the hex view's reads from a QIODevice by seeking and reading on each call, holding no
 * bytes between calls. Read, ReadExactly and CopyTo check the range against Size and read through
 * Fill; CopyTo repeats ReadExactly in pieces of 1 MiB.
 */
#include "hex_byte_source.h"

#include <QCoreApplication>
#include <QIODevice>

#include <algorithm>

namespace {

// Saving copies in pieces of this size, so a selection of any size needs only this much memory.
constexpr int64_t kCopyPiece = 1 << 20;

QString Tr(const char* text) {
  return QCoreApplication::translate("THexEditor", text);
}

}  // namespace

bool HexByteSource::Readable() const {
  return device_ != nullptr && device_->isOpen() && device_->isReadable();
}

int64_t HexByteSource::Size() const {
  return Readable() ? std::max<int64_t>(device_->size(), 0) : 0;
}

bool HexByteSource::Fill(int64_t offset, char* data, int64_t count, int64_t& got) const {
  got = 0;
  // A negative offset or a failed seek is a failure with got still 0.
  if (!Readable() || offset < 0 || !device_->seek(offset)) return false;
  while (got < count) {
    const qint64 n = device_->read(data + got, count - got);
    if (n < 0) return false;
    // A read of zero bytes means the stream has ended, which is not an error.
    if (n == 0) break;
    got += n;
  }
  return true;
}

HexByteSource::Chunk HexByteSource::Read(int64_t offset, int64_t count) const {
  Chunk chunk;
  // Clamped to the stream's end: 100 bytes at offset 950 of a 1000-byte stream become 50, and an
  // offset at or past the end gives an empty, readable chunk.
  const int64_t available = Size() - offset;
  count = std::min(count, available);
  if (count <= 0) return chunk;
  chunk.bytes.resize(count);
  int64_t got = 0;
  chunk.readable = Fill(offset, chunk.bytes.data(), count, got);
  // Only the bytes that arrived are kept, so after an error the size shows how far the data goes.
  chunk.bytes.truncate(got);
  return chunk;
}

bool HexByteSource::ReadExactly(int64_t offset, int64_t count, QByteArray& bytes, QString* error) const {
  bytes.clear();
  if (count <= 0) return true;
  if (offset < 0 || count > Size() - offset) {
    if (error != nullptr) *error = ReadErrorText(offset, count);
    return false;
  }
  bytes.resize(count);
  int64_t got = 0;
  if (!Fill(offset, bytes.data(), count, got) || got != count) {
    bytes.clear();
    if (error != nullptr) *error = ReadErrorText(offset, count);
    return false;
  }
  return true;
}

bool HexByteSource::CopyTo(int64_t offset, int64_t count, QIODevice& target, QString* error) const {
  QByteArray piece;
  while (count > 0) {
    const int64_t n = std::min(count, kCopyPiece);
    if (!ReadExactly(offset, n, piece, error)) return false;
    // A short write is a failure; 2.5 MiB are copied as 1, 1 and 0.5 MiB, so a fault in the last
    // piece leaves 2 MiB in target.
    if (target.write(piece) != n) {
      if (error != nullptr) *error = target.errorString();
      return false;
    }
    offset += n;
    count -= n;
  }
  return true;
}

// The range is inclusive: offset 100 with count 16 reads "Bytes 100 to 115".
QString HexByteSource::ReadErrorText(int64_t offset, int64_t count) {
  return QCoreApplication::translate("THexEditor", "Bytes %1 to %2 of the file could not be read.")
      .arg(offset)
      .arg(offset + count - 1);
}
