/*
 * Converts between UTF-16, UTF-8 and code points, turning lone surrogates and malformed UTF-8 into
 * U+FFFD instead of failing. It also reads little-endian UTF-16 from byte buffers and lowercases
 * text code point by code point for case-insensitive comparison.
 */
#include "fsengine/wide_string.h"

#include <clocale>
#include <cwctype>

#include <locale.h>  // NOLINT(modernize-deprecated-headers): newlocale, towlower_l

namespace fse {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// Writes c as UTF-8 at out; returns the end of what was written.
char* EncodeUtf8(char* out, char32_t c) {
  // Its only caller passes CodePointAt results, which are at most 0x10FFFF, so four bytes are
  // enough.
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// The character at text[i]; a surrogate pair advances i to its second half, a lone surrogate
// reads as the replacement character.
char32_t CodePointAt(std::u16string_view text, std::size_t& i) {
  const char16_t c = text[i];
  if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
    ++i;
    // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    return static_cast<char32_t>(0x10000 + ((c - 0xD800) << 10) + (text[i] - 0xDC00));
  }
  // This is tested after the pair check, so only an unpaired half becomes the replacement
  // character.
  return IsHighSurrogate(c) || IsLowSurrogate(c) ? kReplacement : c;
}

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    // Reverses CodePointAt: 0x1F600 - 0x10000 = 0xF600, which splits into 0xD800 + 0x3D and 0xDC00
    // + 0x200.
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

// Case mapping needs a Unicode character table; C.UTF-8 is built into glibc and independent of the
// user's locale, so matching behaves the same everywhere.
locale_t UnicodeLocale() {
  // The locale is created once, on first use. If newlocale fails, the value is a null locale and
  // ToLowerCodePoint leaves non-ASCII characters unchanged.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

std::u32string ToCodePoints(std::u16string_view text) {
  std::u32string out;
  out.reserve(text.size());
  // A surrogate pair advances i inside CodePointAt, so the loop's own ++i steps past its second
  // half.
  for (std::size_t i = 0; i < text.size(); ++i) out += CodePointAt(text, i);
  return out;
}

std::string ToUtf8(std::u16string_view text) {
  // Room for the longest result (three bytes a unit; a surrogate pair takes four of its six), then
  // written in place: names are converted for every file saved.
  std::size_t room = 0;
  for (const char16_t c : text) room += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
  std::string out(room, '\0');
  char* end = out.data();
  for (std::size_t i = 0; i < text.size(); ++i) {
    // ASCII is copied directly. Every other unit goes through CodePointAt, which may consume a
    // second unit.
    if (text[i] < 0x80) {
      *end++ = static_cast<char>(text[i]);
    } else {
      end = EncodeUtf8(end, CodePointAt(text, i));
    }
  }
  out.resize(static_cast<std::size_t>(end - out.data()));
  return out;
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string out;
  // Each input byte yields at most one UTF-16 unit (a four-byte sequence gives two), so this
  // reservation always suffices.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out += static_cast<char16_t>(lead);
      ++i;
      continue;
    }
    // The lead byte fixes how many continuation bytes follow and supplies the top bits of c.
    int extra = 0;
    char32_t c = 0;
    if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      c = lead & 0x07;
    } else {
      // A stray continuation byte, or a lead byte of 0xF8 or above, becomes one replacement
      // character.
      AppendUtf16(out, kReplacement);
      ++i;
      continue;
    }
    bool valid = true;
    for (int k = 1; valid && k <= extra; ++k) {
      if (i + k >= text.size()) {
        valid = false;
        break;
      }
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      c = (c << 6) | (next & 0x3F);
    }
    if (!valid || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      AppendUtf16(out, kReplacement);
      // Only the lead byte is consumed, so its followers are examined again. A truncated E2 82 at
      // the end therefore gives two replacement characters.
      ++i;
      continue;
    }
    AppendUtf16(out, c);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::optional<std::u16string> ReadUtf16LE(ByteSpan buffer, std::size_t offset, std::size_t count) {
  // The first test keeps count * 2 from overflowing before it is passed on.
  if (count > buffer.size() / 2 || !FitsIn(buffer, offset, count * 2)) return std::nullopt;
  std::u16string out(count, u'\0');
  for (std::size_t i = 0; i < count; ++i) {
    out[i] = static_cast<char16_t>(buffer[offset + 2 * i] | (buffer[offset + 2 * i + 1] << 8));
  }
  return out;
}

char32_t ToLowerCodePoint(char32_t c) {
  // ASCII is lowered without consulting the locale.
  if (c < 0x80) return (c >= U'A' && c <= U'Z') ? c + 32 : c;
  const locale_t locale = UnicodeLocale();
  if (locale == static_cast<locale_t>(nullptr)) return c;
  return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale));
}

std::u16string ToLowerUnicode(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (const char32_t c : ToCodePoints(text)) AppendUtf16(out, ToLowerCodePoint(c));
  return out;
}

bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b) {
  // Texts of different lengths may still match, because the comparison is of the lowered texts.
  if (a.size() != b.size()) {
    return ToLowerUnicode(a) == ToLowerUnicode(b);
  }
  // Identical texts return true without lowering. At the first differing unit, both texts are
  // lowered and compared.
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return ToLowerUnicode(a) == ToLowerUnicode(b);
  }
  return true;
}

}  // namespace fse
