// Texts handed to callers in buffers they own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "fsengine/fileSystemDLLHeader.h"

namespace fse {

// Copies text into a buffer of capacity characters, cut when longer, always terminated. The buffer is
// written byte-wise: it may be a text field at an odd offset of a packed record.
inline void CopyText(std::u16string_view text, void* out, std::size_t capacity) {
  if (out == nullptr || capacity == 0) return;
  const std::size_t count = std::min(text.size(), capacity - 1);
  const char16 terminator = 0;
  std::memcpy(out, text.data(), count * sizeof(char16));
  std::memcpy(static_cast<char*>(out) + count * sizeof(char16), &terminator, sizeof terminator);
}

}  // namespace fse
