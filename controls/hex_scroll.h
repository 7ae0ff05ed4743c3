// Scrolling of the hex view in rows of 16 bytes. Row positions are 64-bit, the scroll bar holds int
// positions: past 2,147,483,647 rows the bar runs from 0 to 32,767 and each of its steps stands for
// many rows.
#pragma once

#include <cstdint>

enum class HexScrollRequest { LineUp, LineDown, PageUp, PageDown, Top, Bottom, Thumb, Other };

// The position after a request, with p the position, m the largest position and v the visible rows
// (Thumb and Other leave p as it is: the thumb's position is read back from the bar).
uint64_t NextScrollPosition(HexScrollRequest request, uint64_t p, uint64_t m, int v);

struct HexScrollBar {
  int maximum = 0;  // the largest value the bar's thumb can take
  int pageStep = 0;
  int value = 0;
};

// The bar for position p of 0 to m with v visible rows. Its range is the one a bar gets whose end is m
// and whose page is v: the thumb stops where the last row is at the bottom of the page.
HexScrollBar ToScrollBar(uint64_t p, uint64_t m, int v);
// The row position of thumb value t on a bar with page g; on a scaled bar the thumb at the bottom
// stands for m - g + 1, the position that shows the last row at the bottom.
uint64_t FromScrollBar(int t, int g, uint64_t m);
