// The grid's columns, and the diagonal grid fill.

#include "GradientRows.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace qtk::gradient {

namespace {

// The even columns from p on (p an even column) up to end. Eight pixels a turn are read,
// blended and written back: one wide store in place of four narrow ones, which bound
// this loop. Cloned here alone, as callers in other files cannot reach the clones.
__attribute__((target_clones("avx2", "default"))) void EvenColumns(TPixel* p, TPixel* const end, TPixel color) {
  typedef std::uint32_t TPixel8 __attribute__((vector_size(32)));
  const TPixel8 even = {~0u, 0, ~0u, 0, ~0u, 0, ~0u, 0};
  const TPixel8 grid = (TPixel8{} + color) & even;
  for (; end - p >= 8; p += 8) {
    TPixel8 eight;
    std::memcpy(&eight, p, sizeof eight);
    eight = (eight & ~even) | grid;
    std::memcpy(p, &eight, sizeof eight);
  }
  for (; p < end; p += 2) *p = color;
}

}  // namespace

// The grid's even columns on row y.
void GridColumns(const TPictureArea& area, int y, TPixel color) {
  const TRect& c = area.Clip();
  EvenColumns(area.Row(y) + (c.Left % 2 != 0 ? 1 : 0), area.Row(y) + c.Width(), color);
}

// Each row is one graded or half colour, crossed by the graded even columns; rows of the
// same colour are equal, so each graded colour's second row and the plain rows of either
// half copy an earlier row.
void RenderDiagGrid(const TPictureArea& area, const TColorRamp& ramp, int w, int h) {
  const TRect& c = area.Clip();
  const int m = h / 4;
  const int m2 = w / 2;
  const TPixel first = PixelOf(ramp.First());
  const TPixel last = PixelOf(ramp.Last());
  std::vector<TPixel> columns(static_cast<std::size_t>(c.Width()));
  for (int x = c.Left; x < c.Right; ++x)
    if (x % 2 == 0) columns[x - c.Left] = PixelOf(StepColor(ramp, x / 2, m2));
  int firstRow = -1, lastRow = -1;  // a drawn row in the first or in the last colour
  for (int y = c.Top; y < c.Bottom; ++y) {
    int* plain = nullptr;
    int twin = -1;
    TPixel color = 0;
    if (y % 2 == 0 && y <= 2 * m) {
      color = PixelOf(StepColor(ramp, y / 2, m));
    } else if (y % 2 == 1 && y >= 2 * m - 1 && y <= 4 * m - 1) {
      twin = y - (2 * m - 1);  // the even row of the same step
      color = PixelOf(StepColor(ramp, twin / 2, m));
    } else {
      plain = y < h / 2 ? &firstRow : &lastRow;
      twin = *plain;
      color = y < h / 2 ? first : last;
    }
    if (twin >= c.Top) {
      area.CopyRow(twin, y);
      continue;
    }
    if (plain) *plain = y;
    TPixel* row = area.Row(y);
    int x = c.Left;
    if (x % 2 == 1) row[x++ - c.Left] = color;
    // An even and an odd pixel per store.
    for (; x + 1 < c.Right; x += 2) {
      const TPixel pair[2] = {columns[x - c.Left], color};
      std::memcpy(row + (x - c.Left), pair, sizeof pair);
    }
    if (x < c.Right) row[x - c.Left] = columns[x - c.Left];
  }
}

}  // namespace qtk::gradient
