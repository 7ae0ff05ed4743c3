// ELF: the file ends after the furthest of its section header table, its sections' data and its
// program segments.
#include <algorithm>

#include "carve/validators.h"

namespace fse {

// Finds where an ELF file ends from its own headers. After the magic, byte 4 (1 or 2, 32- or
// 64-bit) picks the field offsets and word size, and byte 5 (1 or 2) makes u read little- or
// big-endian. The end starts at the section header table's end (e.g. 64-bit, shoff 0x1000, 10
// entries of 64 bytes: 0x1280). It grows to each section's offset plus size, except type 8, and to
// each program segment's offset plus size when program entries are large enough to hold those
// fields. An end past limit - start rejects the file; otherwise that end becomes the hit's length.
std::optional<CarveHit> ValidateElf(CarveSource& source, std::int64_t start, std::int64_t limit) {
  if (!source.Matches(start,
                      "\x7F"
                      "ELF"))
    return std::nullopt;
  const auto cls = source.Byte(start + 4);
  const auto data = source.Byte(start + 5);
  if (!cls || !data || (*cls != 1 && *cls != 2) || (*data != 1 && *data != 2)) return std::nullopt;
  const bool wide = *cls == 2;
  auto u = [&](std::int64_t offset, int bytes) {
    return *data == 1 ? source.Le(start + offset, bytes) : source.Be(start + offset, bytes);
  };
  const int word = wide ? 8 : 4;
  const auto phoff = u(wide ? 32 : 28, word);
  const auto shoff = u(wide ? 40 : 32, word);
  const auto phentsize = u(wide ? 54 : 42, 2);
  const auto phnum = u(wide ? 56 : 44, 2);
  const auto shentsize = u(wide ? 58 : 46, 2);
  const auto shnum = u(wide ? 60 : 48, 2);
  if (!phoff || !shoff || !phentsize || !phnum || !shentsize || !shnum || *shnum == 0) return std::nullopt;
  if (*shentsize != (wide ? 64u : 40u)) return std::nullopt;
  std::uint64_t end = *shoff + *shnum * *shentsize;
  for (std::uint64_t i = 0; i < *shnum; ++i) {
    const auto section = static_cast<std::int64_t>(*shoff + i * *shentsize);
    const auto type = u(section + 4, 4);
    const auto offset = u(section + (wide ? 24 : 16), word);
    const auto size = u(section + (wide ? 32 : 20), word);
    if (!type || !offset || !size) return std::nullopt;
    if (*type != 8) end = std::max(end, *offset + *size);  // SHT_NOBITS occupies nothing
  }
  for (std::uint64_t i = 0; i < *phnum && *phentsize >= (wide ? 56u : 32u); ++i) {
    const auto segment = static_cast<std::int64_t>(*phoff + i * *phentsize);
    const auto offset = u(segment + (wide ? 8 : 4), word);
    const auto size = u(segment + (wide ? 32 : 16), word);
    if (!offset || !size) return std::nullopt;
    end = std::max(end, *offset + *size);
  }
  if (end > static_cast<std::uint64_t>(limit - start)) return std::nullopt;
  CarveHit hit{static_cast<std::int64_t>(end), kQualitySizeField};
  hit.extension = "elf";
  return hit;
}

}  // namespace fse
