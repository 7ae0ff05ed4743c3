// Bounds-checked little-endian reads from on-disk structures. A field that lies outside the buffer
// yields nothing instead of reading past it: callers treat that as damage.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>

namespace fse {

using ByteSpan = std::span<const std::uint8_t>;

[[nodiscard]] constexpr bool FitsIn(ByteSpan buffer, std::size_t offset, std::size_t length) noexcept {
  return offset <= buffer.size() && buffer.size() - offset >= length;
}

template <std::integral T>
[[nodiscard]] constexpr std::optional<T> ReadLE(ByteSpan buffer, std::size_t offset) noexcept {
  if (!FitsIn(buffer, offset, sizeof(T))) return std::nullopt;
  using U = std::make_unsigned_t<T>;
  U value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<U>(static_cast<U>(buffer[offset + i]) << (8 * i));
  return static_cast<T>(value);
}

// For structures whose size was checked once up front: a field outside the buffer reads as fallback.
template <std::integral T>
[[nodiscard]] constexpr T ReadLEOr(ByteSpan buffer, std::size_t offset, T fallback = 0) noexcept {
  return ReadLE<T>(buffer, offset).value_or(fallback);
}

// The part of buffer at offset with length bytes, or nothing when it does not fit.
[[nodiscard]] constexpr std::optional<ByteSpan> SubSpan(ByteSpan buffer, std::size_t offset,
                                                        std::size_t length) noexcept {
  if (!FitsIn(buffer, offset, length)) return std::nullopt;
  return buffer.subspan(offset, length);
}

// Writes value little-endian at offset; false when it does not fit (used by update-sequence repair).
template <std::integral T>
constexpr bool WriteLE(std::span<std::uint8_t> buffer, std::size_t offset, T value) noexcept {
  if (offset > buffer.size() || buffer.size() - offset < sizeof(T)) return false;
  using U = std::make_unsigned_t<T>;
  const auto bits = static_cast<U>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) buffer[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
  return true;
}

}  // namespace fse
