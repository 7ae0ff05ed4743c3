// The bytes behind the hex view: seeks and reads a caller's stream on demand and keeps nothing, so the
// view works on streams of any size. Drawing and input code never touch the stream itself.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

class QIODevice;

class HexByteSource {
 public:
  struct Chunk {
    QByteArray bytes;
    // False when the stream could not be positioned or reported an error before all bytes came; a
    // chunk that simply ends with the stream stays complete.
    bool readable = true;
  };

  void SetDevice(QIODevice* device) { device_ = device; }
  [[nodiscard]] QIODevice* Device() const { return device_; }
  // 0 without a stream, or when the stream is not open for reading.
  [[nodiscard]] int64_t Size() const;
  // Up to count bytes from offset; fewer at the end of the stream or after a read error.
  [[nodiscard]] Chunk Read(int64_t offset, int64_t count) const;
  // Exactly count bytes from offset, or false with a text when the stream cannot deliver them all.
  bool ReadExactly(int64_t offset, int64_t count, QByteArray& bytes, QString* error) const;
  // Copies count bytes from offset into target piece by piece; false with a text on a read or write fault
  // (what was written so far stays written).
  bool CopyTo(int64_t offset, int64_t count, QIODevice& target, QString* error) const;

 private:
  [[nodiscard]] bool Readable() const;
  bool Fill(int64_t offset, char* data, int64_t count, int64_t& got) const;
  static QString ReadErrorText(int64_t offset, int64_t count);

  QIODevice* device_ = nullptr;
};
