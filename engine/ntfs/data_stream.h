// The read stream of one NTFS data attribute, as previews and saving read it.
#pragma once

#include "fsengine/read_stream.h"
#include "ntfs/attribute.h"

namespace fse {

class TDataStream : public ReadStream {
 public:
  explicit TDataStream(TNTFS_ATTRIBUTE* attribute) : FAttribute(attribute) {}
  [[nodiscard]] std::int64_t Size() const override { return FAttribute->DataLen(); }
  [[nodiscard]] TNTFS_ATTRIBUTE* Attribute() const { return FAttribute; }

 protected:
  std::int64_t ReadAt(std::int64_t position, std::span<std::uint8_t> out) override {
    const std::int64_t got = FAttribute->ReadData(position, out);
    if (got < std::ssize(out)) NoteReadError();
    return got;
  }

 private:
  TNTFS_ATTRIBUTE* FAttribute;
};

}  // namespace fse
