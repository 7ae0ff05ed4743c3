// A read-only, seekable stream over the data of an entry found on a volume. Everything callers use is
// inline or virtual, so that a program that received the object from the library can read through it
// without linking the engine.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

namespace fse {

enum class SeekOrigin : std::uint8_t { Begin, Current, End };

class ReadStream {
 public:
  ReadStream() = default;
  ReadStream(const ReadStream&) = delete;
  ReadStream& operator=(const ReadStream&) = delete;
  virtual ~ReadStream() = default;

  [[nodiscard]] virtual std::int64_t Size() const = 0;

  [[nodiscard]] std::int64_t Position() const { return FPosition; }

  // New position, kept within 0..Size().
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) {
    const std::int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? FPosition : Size();
    FPosition = std::clamp<std::int64_t>(base + offset, 0, Size());
    return FPosition;
  }

  // Reads up to count bytes from the position and advances it. Returns the bytes really delivered:
  // fewer only at the end of the stream or where the volume could not be read.
  std::int64_t Read(void* buffer, std::int64_t count) {
    if (buffer == nullptr || count <= 0 || FPosition >= Size()) return 0;
    const std::int64_t wanted = std::min(count, Size() - FPosition);
    const std::int64_t got = ReadAt(
        FPosition, std::span<std::uint8_t>(static_cast<std::uint8_t*>(buffer), static_cast<std::size_t>(wanted)));
    FPosition += std::max<std::int64_t>(got, 0);
    return std::max<std::int64_t>(got, 0);
  }

  // Some bytes of the stream could not be read from the volume since the stream was made.
  [[nodiscard]] bool HadReadError() const { return readError_; }

 protected:
  // Fills out from the stream at position; returns how many bytes are valid from the start of out.
  virtual std::int64_t ReadAt(std::int64_t position, std::span<std::uint8_t> out) = 0;
  void NoteReadError() { readError_ = true; }

 private:
  std::int64_t FPosition = 0;
  bool readError_ = false;
};

// Whatever can give a read stream over its data: a FAT directory entry, an NTFS data attribute.
class StreamProvider {
 public:
  virtual ~StreamProvider() = default;
  // The provider keeps ownership; nullptr when the data cannot be read (no undelete support, no data).
  virtual ReadStream* GetReadStream() = 0;
};

// The read stream of one entry, whichever reader produced it. Owned by the entry it points back to.
class TCommonStream {
 public:
  [[nodiscard]] StreamProvider* FatEntry() const { return FFatEntry; }
  void SetFatEntry(StreamProvider* entry) { FFatEntry = entry; }
  [[nodiscard]] StreamProvider* NTFSAttribute() const { return FNTFSAtribute; }
  void SetNTFSAttribute(StreamProvider* attribute) { FNTFSAtribute = attribute; }

  // The stream, made on first use and cached.
  ReadStream* GetStream() {
    if (FStream == nullptr) {
      if (FFatEntry != nullptr) {
        FStream = FFatEntry->GetReadStream();
      } else if (FNTFSAtribute != nullptr) {
        FStream = FNTFSAtribute->GetReadStream();
      }
    }
    return FStream;
  }

 private:
  StreamProvider* FFatEntry = nullptr;
  StreamProvider* FNTFSAtribute = nullptr;
  ReadStream* FStream = nullptr;
};

}  // namespace fse
