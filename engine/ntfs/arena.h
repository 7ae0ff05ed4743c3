// A bump allocator for the objects of one scan (records, attributes, names). A volume with a million
// MFT records makes several million small objects; one heap block each would cost more in allocator
// overhead than the objects themselves. Objects made here are destroyed by their owners; the memory is
// released all at once with the arena.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

namespace fse {

class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  void* Allocate(std::size_t bytes, std::size_t alignment) {
    std::size_t start = (used_ + alignment - 1) / alignment * alignment;
    if (blocks_.empty() || start + bytes > blockSize_) {
      // Blocks grow from small to large: a single record parsed alone stays cheap, a whole volume
      // soon allocates in large blocks.
      const std::size_t size = std::max(nextBlockBytes_, bytes + alignment);
      blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
      blockSize_ = size;
      reserved_ += size;
      nextBlockBytes_ = std::min(nextBlockBytes_ * 2, kMaxBlockBytes);
      start = 0;
    }
    used_ = start + bytes;
    return blocks_.back().get() + start;
  }

  template <typename T, typename... Args>
  T* New(Args&&... args) {
    return new (Allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
  }

  // A zero-terminated copy of text; the arena owns it.
  char16_t* CopyString(std::u16string_view text) {
    auto* copy = static_cast<char16_t*>(Allocate((text.size() + 1) * sizeof(char16_t), alignof(char16_t)));
    std::memcpy(copy, text.data(), text.size() * sizeof(char16_t));
    copy[text.size()] = 0;
    return copy;
  }

  void Clear() {
    blocks_.clear();
    used_ = 0;
    blockSize_ = 0;
    reserved_ = 0;
    nextBlockBytes_ = kFirstBlockBytes;
  }

  [[nodiscard]] std::size_t BytesReserved() const { return reserved_; }

 private:
  static constexpr std::size_t kFirstBlockBytes = 4 << 10;
  static constexpr std::size_t kMaxBlockBytes = 1 << 20;
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::size_t used_ = 0;
  std::size_t blockSize_ = 0;
  std::size_t reserved_ = 0;
  std::size_t nextBlockBytes_ = kFirstBlockBytes;
};

}  // namespace fse
