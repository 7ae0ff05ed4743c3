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

class TArena {
 public:
  TArena() = default;
  TArena(const TArena&) = delete;
  TArena& operator=(const TArena&) = delete;

  void* Allocate(std::size_t bytes, std::size_t alignment) {
    std::size_t start = (FUsed + alignment - 1) / alignment * alignment;
    if (FBlocks.empty() || start + bytes > FBlockSize) {
      // Blocks grow from small to large: a single record parsed alone stays cheap, a whole volume
      // soon allocates in large blocks.
      const std::size_t size = std::max(FNextBlockBytes, bytes + alignment);
      FBlocks.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
      FBlockSize = size;
      FReserved += size;
      FNextBlockBytes = std::min(FNextBlockBytes * 2, kMaxBlockBytes);
      start = 0;
    }
    FUsed = start + bytes;
    return FBlocks.back().get() + start;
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
    FBlocks.clear();
    FUsed = 0;
    FBlockSize = 0;
    FReserved = 0;
    FNextBlockBytes = kFirstBlockBytes;
  }

  [[nodiscard]] std::size_t BytesReserved() const { return FReserved; }

 private:
  static constexpr std::size_t kFirstBlockBytes = 4 << 10;
  static constexpr std::size_t kMaxBlockBytes = 1 << 20;
  std::vector<std::unique_ptr<std::byte[]>> FBlocks;
  std::size_t FUsed = 0;
  std::size_t FBlockSize = 0;
  std::size_t FReserved = 0;
  std::size_t FNextBlockBytes = kFirstBlockBytes;
};

}  // namespace fse
