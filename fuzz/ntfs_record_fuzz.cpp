// libFuzzer target: one MFT record buffer through the update-sequence repair and the record parser,
// its attributes and their run lists.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ntfs/mft_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> record(data, data + size);
  if (!fse::HasFileSignature(record) || fse::FixUpRecord(record, 512) != fse::FixUpResult::Ok) return 0;
  fse::Arena arena;
  fse::DataRunPool runs;
  fse::ParseContext context{arena, runs, 1 << 20, true, nullptr, 4096};
  fse::TNTFS_MFT_Record* parsed = fse::TNTFS_MFT_Record::Create(context, record, 40);
  for (fse::TNTFS_ATTRIBUTE* a = parsed->FirstAttribute(); a != nullptr; a = a->Next()) {
    static_cast<void>(a->AttributeName());
    static_cast<void>(a->DataLen());
  }
  fse::TNTFS_MFT_Record::Destroy(parsed);
  return 0;
}
