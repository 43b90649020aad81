// Bands, middle bands and rectangles: fills of plain rows, most of them copies of a row
// drawn once.

#include "GradientRows.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace qtk::gradient {

// Bands tile the picture. A row of the grid is the grid colour alone; every other row of a
// band is the band's colour (vertical bands: the bands side by side) with the grid's
// columns over it, so the first such row of a band is drawn and the others copy it while
// it is in the cache: each pixel is written once.
void RenderBands(const TPictureArea& area, const TColorRamp& ramp, int n, bool horizontal, bool middle, int w, int h,
                 TGridMode grid, TPixel gridColor, bool stream) {
  const TRect& c = area.Clip();
  auto colorOf = [&](int i) {
    return PixelOf(middle ? StepColor(ramp, MidBandStep(i, n), n / 2) : StepColor(ramp, i, n));
  };
  int pattern = -1;      // the drawn row that the band's other rows copy
  int gridPattern = -1;  // a row of the grid, which the others copy when streaming
  auto drawRows = [&](int top, int bottom, const auto& drawPattern) {
    for (int y = top; y < bottom; ++y) {
      if (IsGridRow(grid, y)) {
        if (stream && gridPattern >= 0) {
          area.StreamRow(gridPattern, y);
        } else {
          area.Span(y, c.Left, c.Right, gridColor);
          gridPattern = y;
        }
      } else if (pattern < 0) {
        drawPattern(y);
        if (GridHasColumns(grid)) GridColumns(area, y, gridColor);
        pattern = y;
      } else if (stream) {
        area.StreamRow(pattern, y);
      } else {
        area.CopyRow(pattern, y);
      }
    }
  };
  struct TFence {
    bool on;
    ~TFence() {
      if (on) TPictureArea::Fence();
    }
  } fence{stream};
  if (!horizontal) {
    drawRows(c.Top, c.Bottom, [&](int y) {
      for (int i = 0; i < n; ++i) {
        const TSpan band = BandBounds(i, n, w);
        if (band.Left < c.Right && band.Right > c.Left) area.Span(y, band.Left, band.Right, colorOf(i));
      }
    });
    return;
  }
  // The bands' ends rise with i, so the first band that reaches the clip is found by halving.
  int i = 0;
  for (int hi = n; i < hi;) {
    const int mid = i + (hi - i) / 2;
    if (BandBounds(mid, n, h).Right <= c.Top)
      i = mid + 1;
    else
      hi = mid;
  }
  for (; i < n; ++i) {
    const TSpan band = BandBounds(i, n, h);
    if (band.Left >= c.Bottom) break;
    const int top = std::max(band.Left, c.Top), bottom = std::min(band.Right, c.Bottom);
    if (top >= bottom) continue;
    const TPixel color = colorOf(i);
    pattern = -1;
    drawRows(top, bottom, [&](int y) { area.Span(y, c.Left, c.Right, color); });
  }
}

// Rectangle i covers |x - cx| <= rx(i), |y - cy| <= ry(i), so pixel (x, y) takes step
// max(first step reaching x, first step reaching y). A row is thus its first step's
// pattern, equal for rows mirrored about cy, and a row nearer the centre is the row above
// it with the rings down to its own first step drawn over the middle.
void RenderRects(const TPictureArea& area, const TColorRamp& ramp, int n, int w, int h) {
  const TRect& c = area.Clip();
  const int cx = w / 2;
  const int cy = h / 2;
  std::array<int, kMaxSteps> rx, ry;
  std::array<TPixel, kMaxSteps> colors;
  for (int i = 0; i < n; ++i) {
    rx[i] = StepRadius(i, cx, n);
    ry[i] = StepRadius(i, cy, n);
    colors[i] = PixelOf(StepColor(ramp, i, n));
  }
  auto rings = [&](const TRowPainter& row, int first, int last) {
    row.Fill(cx - rx[first], cx + rx[first] + 1, colors[first]);
    for (int i = first + 1; i <= last; ++i) {
      row.Fill(cx - rx[i], cx - rx[i - 1], colors[i]);
      row.Fill(cx + rx[i - 1] + 1, cx + rx[i] + 1, colors[i]);
    }
  };
  int builtRow = c.Top - 1, builtStep = -1;
  for (int y = c.Top; y < c.Bottom; ++y) {
    const int step = static_cast<int>(std::lower_bound(ry.begin(), ry.begin() + n, std::abs(y - cy)) - ry.begin());
    if (step == n) continue;
    const int mirror = 2 * cy - y;
    const TRowPainter row(area, y);
    if (mirror >= c.Top && mirror < y) {
      area.CopyRow(mirror, y);
    } else if (builtRow == y - 1 && step <= builtStep) {
      area.CopyRow(y - 1, y);
      if (step < builtStep) rings(row, step, builtStep);
    } else {
      rings(row, step, n - 1);
    }
    builtRow = y;
    builtStep = step;
  }
}

}  // namespace qtk::gradient
