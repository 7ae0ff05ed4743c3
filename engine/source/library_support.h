// What the container sources share: the text of an error handed out by a container library (which
// owns it until freed), reading a container file directly, big-endian fields, and where the parent of
// a differencing image lies.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>

#include "fsengine/le_reader.h"

namespace fse {

template <typename Error, typename Released>
std::string TakeLibraryError(Error*& error, int (*backtrace)(Error*, char*, std::size_t),
                             Released (*release)(Error**)) {
  if (error == nullptr) return "unknown error";
  std::array<char, 1024> text{};
  backtrace(error, text.data(), text.size());
  release(&error);
  error = nullptr;
  std::string message(text.data());
  while (!message.empty() && (message.back() == '\n' || message.back() == '.')) message.pop_back();
  // The libraries name the whole call chain, the cause first.
  if (const auto cut = message.find('\n'); cut != std::string::npos) message.resize(cut);
  return message;
}

// A big-endian field, as the VHD and QCOW2 headers and tables store them.
template <std::integral T>
[[nodiscard]] constexpr std::optional<T> ReadBE(ByteSpan buffer, std::size_t offset) noexcept {
  if (!FitsIn(buffer, offset, sizeof(T))) return std::nullopt;
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) value = value << 8 | buffer[offset + i];
  return static_cast<T>(value);
}

// pread of length bytes at offset until all arrived; false at the file's end or on an error.
[[nodiscard]] bool PreadAll(int fd, std::uint8_t* out, std::int64_t length, std::int64_t offset);

// The parent file of a differencing image as the child names it (a Windows or POSIX path, or a bare
// name): the path itself when it exists, else that name in the child's folder. Empty when neither
// exists; missing then says which file was looked for.
[[nodiscard]] std::string ResolveParentPath(const std::string& child, const std::string& stored, std::string& missing);

}  // namespace fse
