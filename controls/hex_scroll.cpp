/*
 * Maps the view's 64-bit row positions to the int range of a scroll bar and back, and moves the
 * position for line, page and end requests. Up to 2,147,483,647 rows one bar value is one row;
 * above that each bar step covers m / 32,767 rows.
 */
#include "hex_scroll.h"

#include <algorithm>

namespace {

constexpr uint64_t kLargestUnscaled = 2147483647;
constexpr int kScaledMaximum = 32767;

bool Scaled(uint64_t m) {
  return m > kLargestUnscaled;
}

}  // namespace

uint64_t NextScrollPosition(HexScrollRequest request, uint64_t p, uint64_t m, int v) {
  const auto page = static_cast<uint64_t>(std::max(v, 0));
  switch (request) {
    case HexScrollRequest::LineUp: return p > 0 ? p - 1 : p;
    case HexScrollRequest::LineDown: return p < m ? p + 1 : p;
    case HexScrollRequest::PageUp: return p >= page ? p - page : 0;
    case HexScrollRequest::PageDown: return p + page <= m ? p + page : m;
    case HexScrollRequest::Top: return 0;
    case HexScrollRequest::Bottom: return m;
    case HexScrollRequest::Thumb:
    case HexScrollRequest::Other: return p;
  }
  return p;
}

HexScrollBar ToScrollBar(uint64_t p, uint64_t m, int v) {
  HexScrollBar bar;
  bar.pageStep = std::max(v, 0);
  int end = 0;
  if (Scaled(m)) {
    end = kScaledMaximum;
    // m = 4,294,967,296 gives 131,076 rows per step.
    bar.value = static_cast<int>(std::min<uint64_t>(p / (m / kScaledMaximum), kScaledMaximum));
  } else {
    end = static_cast<int>(m);
    bar.value = static_cast<int>(p);
  }
  bar.maximum = std::max(end - std::max(bar.pageStep - 1, 0), 0);
  bar.value = std::min(bar.value, bar.maximum);
  return bar;
}

uint64_t FromScrollBar(int t, int g, uint64_t m) {
  if (t < 0) return 0;
  if (!Scaled(m)) return std::min<uint64_t>(static_cast<uint64_t>(t), m);
  // The thumb at the bar's maximum, 32,768 - g, maps to m - g + 1, so the last row is reached
  // although the step size is rounded down.
  if (t == kScaledMaximum + 1 - g) return m - static_cast<uint64_t>(g) + 1;
  return std::min<uint64_t>(static_cast<uint64_t>(t) * (m / kScaledMaximum), m);
}
