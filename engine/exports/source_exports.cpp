// The source of a drive as a whole: its media data hashed, and the hashes an image stored.
#include <algorithm>
#include <cstring>
#include <string>

#include "fsengine/error_codes.h"
#include "fsengine/fsengine_api.h"
#include "platform/drive_table.h"
#include "source/image_source.h"
#include "source/media_hash.h"

namespace {

// N is the array's own size, so at most N-1 bytes are copied and a terminator always fits.
template <std::size_t N>
void CopyAscii(const std::string& text, char (&field)[N]) {
  const std::size_t size = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), size);
  field[size] = 0;
}

}  // namespace

FSE_EXPORT int32_t FSE_CALL HashDriveSource(char16 letter, _SourceHashes* hashes, TOnProgressCallback callback,
                                            void* userData) {
  if (hashes == nullptr) return fse::kErrorOpenVolume;
  *hashes = {};
  try {
    const auto drive = fse::DriveTable::Instance().Find(letter);
    std::string error;
    const auto source = drive ? fse::OpenImageSource(drive->path, error) : nullptr;
    if (!source) return fse::kErrorOpenVolume;
    const fse::StoredHashes stored = source->Stored();
    // compare is true when the image stored at least one of an MD5 and a SHA-1.
    const bool compare = !stored.md5.empty() || !stored.sha1.empty();
    const auto result = fse::HashMedia(*source, compare, [&](std::int64_t done, std::int64_t total) {
      // Sends status 0 with empty text. The lambda returns true only when the caller's callback
      // returned nonzero, so without a callback it always returns false.
      return callback != nullptr && callback(0, u"", done, total, userData) != 0;
    });
    CopyAscii(source->Kind(), hashes->kind);
    hashes->mediaBytes = result.bytes;
    hashes->unreadBytes = result.unreadBytes;
    // A stopped hash still reports the kind and byte counts, but every hash field stays empty from
    // the clearing at the start.
    if (result.stopped) return fse::kErrorCancelled;
    CopyAscii(result.sha256, hashes->sha256);
    CopyAscii(result.md5, hashes->md5);
    CopyAscii(result.sha1, hashes->sha1);
    CopyAscii(stored.md5, hashes->storedMd5);
    CopyAscii(stored.sha1, hashes->storedSha1);
    return fse::kErrorNone;
  } catch (...) {
    *hashes = {};
    // Any exception clears the output and gives the same code as a drive that could not be opened.
    return fse::kErrorOpenVolume;
  }
}
