// The validators of the carved types: each walks its file's own structure to the exact end.
#pragma once

#include "carve/carved_file.h"

namespace fse {

std::optional<CarveHit> ValidateJpeg(CarveSource& source, std::int64_t start, std::int64_t limit);
std::optional<CarveHit> ValidatePng(CarveSource& source, std::int64_t start, std::int64_t limit);
std::optional<CarveHit> ValidateGif(CarveSource& source, std::int64_t start, std::int64_t limit);
std::optional<CarveHit> ValidateBmp(CarveSource& source, std::int64_t start, std::int64_t limit);
// The hit's length is the furthest byte that any IFD, out-of-line value, strip, tile or JPEG block
// reaches. Files with CR at byte 8 get cr2.
std::optional<CarveHit> ValidateTiff(CarveSource& source, std::int64_t start, std::int64_t limit);
std::optional<CarveHit> ValidatePnm(CarveSource& source, std::int64_t start, std::int64_t limit);
std::optional<CarveHit> ValidatePdf(CarveSource& source, std::int64_t start, std::int64_t limit);
// The length runs through the end-of-central-directory comment. Bad member CRCs mark the end as
// guessed instead of rejecting the file. The extension and title come from member names and
// metadata.
std::optional<CarveHit> ValidateZip(CarveSource& source, std::int64_t start, std::int64_t limit);
std::optional<CarveHit> ValidateGzip(CarveSource& source, std::int64_t start, std::int64_t limit);
// The length is 32 plus the next header's offset and size, both CRC-checked; for example, offset
// 100 and size 50 give 182 bytes.
std::optional<CarveHit> ValidateSevenZip(CarveSource& source, std::int64_t start, std::int64_t limit);
// Dispatches on the 8-byte RAR 5 or 7-byte RAR 4 signature. The hit ends after the end-of-archive
// header.
std::optional<CarveHit> ValidateRar(CarveSource& source, std::int64_t start, std::int64_t limit);
// The length is page size times page count, for example 4096 × 10 = 40960; a page-size field of 1
// means 65536.
std::optional<CarveHit> ValidateSqlite(CarveSource& source, std::int64_t start, std::int64_t limit);
// The length is 8 plus the RIFF size, plus a pad byte when the size is odd and a zero follows,
// plus any AVIX chunks after an AVI.
std::optional<CarveHit> ValidateRiff(CarveSource& source, std::int64_t start, std::int64_t limit);
std::optional<CarveHit> ValidateMp3(CarveSource& source, std::int64_t start, std::int64_t limit);
std::optional<CarveHit> ValidateOgg(CarveSource& source, std::int64_t start, std::int64_t limit);
std::optional<CarveHit> ValidateFlac(CarveSource& source, std::int64_t start, std::int64_t limit);
std::optional<CarveHit> ValidateMp4(CarveSource& source, std::int64_t start, std::int64_t limit);
std::optional<CarveHit> ValidateMkv(CarveSource& source, std::int64_t start, std::int64_t limit);
std::optional<CarveHit> ValidateMpeg(CarveSource& source, std::int64_t start, std::int64_t limit);
std::optional<CarveHit> ValidateElf(CarveSource& source, std::int64_t start, std::int64_t limit);
std::optional<CarveHit> ValidatePe(CarveSource& source, std::int64_t start, std::int64_t limit);
// Marks its hit's end as guessed, since the text stops at the first NUL, stray control byte or
// broken UTF-8 sequence.
std::optional<CarveHit> ValidateText(CarveSource& source, std::int64_t start, std::int64_t limit);
// The length is the highest end of any header, property, pointer list or last tile reached while
// walking the layers and channels.
std::optional<CarveHit> ValidateXcf(CarveSource& source, std::int64_t start, std::int64_t limit);

}  // namespace fse
