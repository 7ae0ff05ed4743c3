// UTF-16 text as the volumes and the library boundary carry it, and its conversions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fsengine/le_reader.h"

namespace fse {

// Invalid UTF-16 (a lone surrogate) becomes U+FFFD.
[[nodiscard]] std::string ToUtf8(std::u16string_view text);
// Invalid UTF-8 becomes U+FFFD.
[[nodiscard]] std::u16string ToUtf16(std::string_view text);

// count UTF-16 code units stored little-endian at offset; nothing when they do not fit.
[[nodiscard]] std::optional<std::u16string> ReadUtf16LE(ByteSpan buffer, std::size_t offset, std::size_t count);

// Lower case for all of Unicode (simple case mapping, code point by code point).
[[nodiscard]] std::u16string ToLowerUnicode(std::u16string_view text);
[[nodiscard]] char32_t ToLowerCodePoint(char32_t c);

// Case-insensitive equality in the sense of ToLowerUnicode.
[[nodiscard]] bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b);

// Decodes UTF-16 into code points (lone surrogates become U+FFFD).
[[nodiscard]] std::u32string ToCodePoints(std::u16string_view text);

}  // namespace fse
