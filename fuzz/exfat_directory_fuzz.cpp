// libFuzzer target: bytes through the exFAT parsers a scan meets before any geometry is trusted: the
// boot sector and its region checksum, the up-case table, and a directory's entry sets as the walk
// takes them (set by set, names hashed, times converted).
#include <cstddef>
#include <cstdint>

#include "boot/exfat_boot_region.h"
#include "exfat/entry_set.h"
#include "exfat/upcase_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fse::ByteSpan bytes(data, size);
  std::string why;
  (void)fse::ParseExfatBootSector(bytes, why);
  (void)fse::BootRegionChecks(bytes, 512);
  const fse::UpcaseTable table(bytes);
  for (std::size_t at = 0; at + fse::kExfatEntrySize <= size;) {
    const auto set = fse::DecodeEntrySet(bytes.subspan(at));
    if (!set) {
      at += fse::kExfatEntrySize;
      continue;
    }
    (void)table.NameHash(set->name);
    (void)fse::ExfatTimeToLocalFileTime(set->created);
    (void)fse::ExfatTimeToUtcFileTime(set->modified);
    at += set->EntryCount() * fse::kExfatEntrySize;
  }
  return 0;
}
