// libFuzzer target: the recycle bin's index files: a "$I" file, and an "INFO2" file walked record by
// record as the reader does.
#include <cstddef>
#include <cstdint>

#include "recycle_index.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const recycle::Bytes bytes(data, size);
  static_cast<void>(recycle::ParseIndexFile(bytes));
  const auto recordSize = recycle::Info2RecordSize(bytes);
  if (!recordSize) return 0;
  for (std::size_t at = recycle::kInfo2HeaderSize; at < size; at += *recordSize) {
    const auto record = recycle::ParseInfo2Record(bytes.subspan(at, std::min(*recordSize, size - at)));
    static_cast<void>(recycle::Info2ItemName(record));
  }
  return 0;
}
