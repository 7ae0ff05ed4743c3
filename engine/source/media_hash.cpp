/*
 * Streams the media in chunks of one MiB through SHA-256 and, when asked, MD5 and SHA-1, feeding
 * each chunk to every digest that started. A read that stops short inside a chunk is stepped past,
 * either to the end of the damage the source reported or by kSkip bytes, and the skipped bytes are
 * counted as unread. The progress callback runs after each chunk and can end the run early.
 */
#include "source/media_hash.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace fse {
namespace {

constexpr std::size_t kChunk = 1 << 20;
constexpr std::int64_t kSkip = 512;  // past an unreadable spot whose extent the source did not say

struct DigestFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Digest = std::unique_ptr<EVP_MD_CTX, DigestFree>;

Digest StartDigest(const EVP_MD* kind) {
  Digest digest(EVP_MD_CTX_new());
  // A context that fails to start becomes null; HashMedia then skips it, and FinishDigest returns
  // an empty string for it.
  if (digest && EVP_DigestInit_ex(digest.get(), kind, nullptr) != 1) digest.reset();
  return digest;
}

std::string FinishDigest(const Digest& digest) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> value{};
  unsigned int size = 0;
  if (!digest || EVP_DigestFinal_ex(digest.get(), value.data(), &size) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  // Each byte becomes two lowercase hex digits, high nibble first, so 0x3C gives "3c".
  for (unsigned int i = 0; i < size; ++i) {
    text += kHex[value[i] >> 4];
    text += kHex[value[i] & 0x0F];
  }
  return text;
}

}  // namespace

MediaHashes HashMedia(ImageSource& source, bool md5AndSha1,
                      const std::function<bool(std::int64_t, std::int64_t)>& progress) {
  MediaHashes result;
  std::vector<Digest> digests;
  digests.push_back(StartDigest(EVP_sha256()));
  if (md5AndSha1) {
    digests.push_back(StartDigest(EVP_md5()));
    digests.push_back(StartDigest(EVP_sha1()));
  }
  const std::int64_t size = source.MediaSize();
  std::vector<std::uint8_t> chunk(kChunk);
  std::vector<SourceDamage> damage;
  while (result.bytes < size) {
    const auto piece = static_cast<std::size_t>(std::min<std::int64_t>(kChunk, size - result.bytes));
    const std::span<std::uint8_t> part(chunk.data(), piece);
    // A damaged range reads as zeros; what follows it in the chunk is read on its own.
    std::size_t at = 0;
    while (at < piece) {
      damage.clear();
      // Read returns how many bytes it placed from at onward; a full read ends this inner loop.
      at += source.Read(result.bytes + static_cast<std::int64_t>(at), part.subspan(at), damage);
      if (at >= piece) break;
      // Without a damage record the read moves on 512 bytes; with one, it moves to the end of the
      // first reported range.
      const std::int64_t damagedEnd = damage.empty() ? result.bytes + static_cast<std::int64_t>(at) + kSkip
                                                     : damage.front().offset + damage.front().length;
      // The clamp keeps at least one byte past at, so the loop always advances, and stops at the
      // chunk's end, so damage reaching beyond it is met again with the next chunk; e.g. at 1000
      // with damage ending 200 bytes before the chunk's start gives 1001.
      const auto skipTo = static_cast<std::size_t>(std::clamp<std::int64_t>(
          damagedEnd - result.bytes, static_cast<std::int64_t>(at) + 1, static_cast<std::int64_t>(piece)));
      result.unreadBytes += static_cast<std::int64_t>(skipTo - at);
      at = skipTo;
    }
    for (const Digest& digest : digests) {
      if (digest) EVP_DigestUpdate(digest.get(), part.data(), part.size());
    }
    result.bytes += static_cast<std::int64_t>(piece);
    // Stopping returns before any digest is finished, so the hash strings stay empty and bytes
    // counts only the chunks hashed.
    if (progress && progress(result.bytes, size)) {
      result.stopped = true;
      return result;
    }
  }
  result.sha256 = FinishDigest(digests[0]);
  if (md5AndSha1) {
    result.md5 = FinishDigest(digests[1]);
    result.sha1 = FinishDigest(digests[2]);
  }
  return result;
}

}  // namespace fse
