// SHA-256 of bytes and files: the hashes of a recovery report, and the tests' checks of recovered bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace fse {

class Sha256 {
 public:
  Sha256();
  void Update(std::span<const std::uint8_t> data);
  // Lower-case hex digest; the object is spent afterwards.
  std::string HexDigest();

 private:
  void Block(const std::uint8_t* block);
  std::uint32_t state_[8];
  std::uint8_t buffer_[64];
  std::size_t buffered_ = 0;
  std::uint64_t length_ = 0;
};

std::string Sha256Hex(std::span<const std::uint8_t> data);
// Empty when the file cannot be read.
std::string Sha256OfFile(const std::filesystem::path& path);

}  // namespace fse
