// libFuzzer target: one FAT directory cluster through the record parsers, as the directory walk takes
// it (long-name parts gathered, short records tested, named and dated), in normal and strict mode.
#include <cstddef>
#include <cstdint>

#include "fat/dir_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fse::ByteSpan cluster(data, size);
  fse::FatGeometry geometry;
  geometry.bytesPerSector = 512;
  geometry.sectorsPerCluster = 8;
  geometry.bytesPerCluster = 4096;
  geometry.firstDataSector = 1000;
  geometry.clusterCount = 100000;
  geometry.sectorCount = 801000;
  geometry.fatType = fse::dfst_FAT32;
  for (const bool strict : {false, true}) {
    fse::LongNameCollector names;
    std::size_t next = 0;
    for (;;) {
      const std::size_t i = fse::NextCandidateRecord(cluster, next, strict);
      const auto record = fse::SubSpan(cluster, i * fse::kDirRecordSize, fse::kDirRecordSize);
      if (!record) break;
      if (i != next) names.Clear();  // records passed over end a long name
      next = i + 1;
      if (fse::IsLongNameEntry(*record)) {
        names.Add(*record);
        continue;
      }
      const auto decoded = fse::DecodeShortRecord(*record);
      if (decoded && fse::IsValidDirEntry(*decoded, strict, geometry)) {
        (void)names.NameFor(decoded->IsDeleted());
        (void)fse::ShortFileNameText(*decoded);
        (void)decoded->IsDotRecord();
        (void)fse::DosDateTimeToFileTime(decoded->writeDate, decoded->writeTime);
      }
      names.Clear();
    }
  }
  return 0;
}
