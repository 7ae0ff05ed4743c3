// The read stream of one NTFS data attribute, as previews and saving read it.
#pragma once

#include "fsengine/read_stream.h"
#include "ntfs/attribute.h"

namespace fse {

class TDataStream : public ReadStream {
 public:
  TDataStream(TNTFSVolume& volume, TNTFS_ATTRIBUTE* attribute) : volume_(volume), FAttribute(attribute) {}
  [[nodiscard]] std::int64_t Size() const override { return FAttribute->DataLen(); }
  [[nodiscard]] TNTFS_ATTRIBUTE* Attribute() const { return FAttribute; }

 protected:
  std::int64_t ReadAt(std::int64_t position, std::span<std::uint8_t> out) override {
    const std::int64_t got = FAttribute->ReadData(volume_, position, out);
    if (got < std::ssize(out)) NoteReadError();
    return got;
  }

 private:
  TNTFSVolume& volume_;
  TNTFS_ATTRIBUTE* FAttribute;
};

// What a listed entry's stream handle (TCommonStream) asks for the read stream: the volume makes the
// stream only when the entry is read.
class ListedStream : public StreamProvider {
 public:
  ListedStream(TNTFSVolume& volume, TNTFS_ATTRIBUTE* attribute) : volume_(volume), attribute_(attribute) {}
  ReadStream* GetReadStream() override;

 private:
  TNTFSVolume& volume_;
  TNTFS_ATTRIBUTE* attribute_;
};

}  // namespace fse
