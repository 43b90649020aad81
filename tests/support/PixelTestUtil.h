#pragma once
// Pixel-test helpers: painted bounds and painted-pixel counts against a background colour,
// and tiny pictures written inline as text rows.
//
//   EXPECT_EQ(PictureOf(bmp, Rect(0, 0, 4, 3)), Picture({"##..",
//                                                          "#.#.",
//                                                          "...."}));

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Bitmap.h"
#include "Types.h"

namespace qtk::test {

// The smallest rectangle holding every pixel that differs from `background`; empty when none.
inline TRect PaintedBounds(const TBitmap& bmp, TColor background = clWhite) {
  TRect r{bmp.Width(), bmp.Height(), 0, 0};
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x)
      if (bmp.PixelAt(x, y) != background) r = {std::min(r.Left, x), std::min(r.Top, y),
                                                 std::max(r.Right, x + 1), std::max(r.Bottom, y + 1)};
  return r.IsEmpty() ? TRect{} : r;
}

// Pixels of `area` (the whole bitmap by default) that differ from `background`.
inline int CountPainted(const TBitmap& bmp, TColor background = clWhite, TRect area = {0, 0, -1, -1}) {
  if (area.Right < 0) area = {0, 0, bmp.Width(), bmp.Height()};
  area = area.Intersected({0, 0, bmp.Width(), bmp.Height()});
  int n = 0;
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x) n += bmp.PixelAt(x, y) != background;
  return n;
}

// Characters of a picture: '.' is the background, every other character names one colour.
using TLegend = std::vector<std::pair<char, TColor>>;

// `area` of the bitmap as text rows joined by '\n'; a colour outside the legend shows '?'.
inline std::string PictureOf(const TBitmap& bmp, const TRect& area, const TLegend& legend = {{'#', clBlack}},
                             TColor background = clWhite) {
  std::string out;
  for (int y = area.Top; y < area.Bottom; ++y) {
    if (y > area.Top) out += '\n';
    for (int x = area.Left; x < area.Right; ++x) {
      const TColor c = bmp.PixelAt(x, y);
      char ch = '?';
      if (c == background) ch = '.';
      for (const auto& [sym, color] : legend)
        if (ch == '?' && color == c) ch = sym;
      out += ch;
    }
  }
  return out;
}

inline std::string Picture(std::initializer_list<std::string_view> rows) {
  std::string out;
  bool first = true;
  for (std::string_view row : rows) {
    if (!first) out += '\n';
    out += row;
    first = false;
  }
  return out;
}

}  // namespace qtk::test
