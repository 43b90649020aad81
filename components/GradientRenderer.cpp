#include "GradientRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

#include "Numerics.h"
#include "Raster.h"

namespace qtk {

const TEnumInfo& GradTypeInfo() {
  static const TEnumInfo info{"TGradType",
                              {"gtHoriz", "gtVert", "gtMidBandHoriz", "gtMidBandVert", "gtEllipticFull",
                               "gtEllipticFit", "gtRadial", "gtDiagGrid", "gtRect"}};
  return info;
}

const TEnumInfo& GridModeInfo() {
  static const TEnumInfo info{"TGridMode", {"gmNone", "gmHoriz", "gmVert", "gmBoth"}};
  return info;
}

// ---- colours and geometry --------------------------------------------------------

TColorRamp TColorRamp::Of(TColor first, TColor last) {
  const TColor a = ColorToRGB(first);
  const TColor b = ColorToRGB(last);
  TColorRamp ramp;
  ramp.R1 = GetRValue(a);
  ramp.G1 = GetGValue(a);
  ramp.B1 = GetBValue(a);
  ramp.DR = GetRValue(b) - ramp.R1;
  ramp.DG = GetGValue(b) - ramp.G1;
  ramp.DB = GetBValue(b) - ramp.B1;
  return ramp;
}

TColor TColorRamp::Last() const {
  return RGB(static_cast<std::uint8_t>(R1 + DR), static_cast<std::uint8_t>(G1 + DG),
             static_cast<std::uint8_t>(B1 + DB));
}

TColor StepColor(const TColorRamp& ramp, int i, int d) {
  if (d == 0) return ramp.First();
  auto channel = [&](std::uint8_t first, int difference) {
    return static_cast<std::uint8_t>((first + MulDiv(i, difference, d)) & 0xFF);
  };
  return RGB(channel(ramp.R1, ramp.DR), channel(ramp.G1, ramp.DG), channel(ramp.B1, ramp.DB));
}

int MidBandStep(int i, int n) { return i <= n / 2 ? i : n - i - 1; }

TSpan BandBounds(int i, int n, int length) { return {MulDiv(i, length, n), MulDiv(i + 1, length, n)}; }

int StepRadius(int i, int r0, int n) { return n <= 1 ? r0 : MulDiv(i, r0, n - 1); }

TPoint OutermostEllipseRadii(TGradType type, int w, int h) {
  const int cx = w / 2;
  const int cy = h / 2;
  if (type != TGradType::gtEllipticFull) return {cx, cy};
  const long double root2 = std::sqrt(2.0L);
  return {static_cast<int>(RoundToInt(root2 * cx)) + 1, static_cast<int>(RoundToInt(root2 * cy)) + 1};
}

int FanRadius(int w, int h) {
  const long double ww = w, hh = h;
  return static_cast<int>(RoundToInt(0.5L * std::sqrt(ww * ww + hh * hh)));
}

TPoint FanPoint(int k, int n, int r, TPoint centre) {
  const long double angle = (std::numbers::pi_v<long double> / n) * k;
  return {centre.X + static_cast<int>(RoundToInt(std::sin(angle) * r)),
          static_cast<int>(RoundToInt(std::cos(angle) * r)) + centre.Y};
}

// ---- rendering -------------------------------------------------------------------

namespace {

constexpr int kMaxSteps = 255;

int ClampSteps(int n) { return std::clamp(n, 1, kMaxSteps); }

// A pen colour as the canvas turns it into a pixel.
TPixel PenPixel(TColor color) { return PixelOf(ColorToRGB(color)); }

// The part of the picture that the image holds, addressed in picture coordinates.
class TPictureArea {
 public:
  TPictureArea(TBitmap& image, TPoint origin, int w, int h) : surface_(TSurface::Of(image)) {
    clip_ = Bounds(origin.X, origin.Y, image.Width(), image.Height()).Intersected(Rect(0, 0, w, h));
    if (clip_.IsEmpty()) clip_ = {};
    surface_.Origin = {-origin.X, -origin.Y};
    surface_.Clip = clip_;
  }

  const TRect& Clip() const { return clip_; }
  const TSurface& Surface() const { return surface_; }

  // Fills x1 <= x < x2 of row y, cut to the clip.
  void Span(int y, int x1, int x2, TPixel color) const { FillSpan(surface_, y, x1, x2, color, TPenMode::pmCopy); }
  // The pixels of row y from the clip's left edge on; y must lie inside the clip.
  TPixel* Row(int y) const { return surface_.At(clip_.Left, y); }
  void CopyRow(int from, int to) const {
    std::memcpy(Row(to), Row(from), static_cast<std::size_t>(clip_.Width()) * sizeof(TPixel));
  }

 private:
  TSurface surface_;
  TRect clip_;
};

// Bands tile the picture; vertical bands make one row that every other row copies.
void RenderBands(const TPictureArea& area, const TColorRamp& ramp, int n, bool horizontal, bool middle, int w,
                 int h) {
  const TRect& c = area.Clip();
  for (int i = 0; i < n; ++i) {
    const TSpan band = BandBounds(i, n, horizontal ? h : w);
    const TPixel color = PixelOf(middle ? StepColor(ramp, MidBandStep(i, n), n / 2) : StepColor(ramp, i, n));
    if (!horizontal) {
      area.Span(c.Top, band.Left, band.Right, color);
      continue;
    }
    for (int y = std::max(band.Left, c.Top); y < std::min(band.Right, c.Bottom); ++y)
      area.Span(y, c.Left, c.Right, color);
  }
  if (!horizontal)
    for (int y = c.Top + 1; y < c.Bottom; ++y) area.CopyRow(c.Top, y);
}

// Ellipses of one centre are nested, so each pixel takes the colour of the smallest one
// that covers it: per row, the inner span and then the rings outside it.
void RenderEllipses(const TPictureArea& area, const TColorRamp& ramp, int n, TGradType type, int w, int h) {
  const TRect& c = area.Clip();
  const int cx = w / 2;
  const int cy = h / 2;
  const TPoint r0 = OutermostEllipseRadii(type, w, h);
  std::array<TRect, kMaxSteps> boxes;
  std::array<TPixel, kMaxSteps> colors;
  for (int i = 0; i < n; ++i) {
    const int rx = StepRadius(i, r0.X, n);
    const int ry = StepRadius(i, r0.Y, n);
    boxes[i] = Rect(cx - rx, cy - ry, cx + rx, cy + ry);
    colors[i] = PixelOf(StepColor(ramp, i, n));
  }
  const bool fit = type == TGradType::gtEllipticFit;
  const TPixel last = PixelOf(ramp.Last());
  for (int y = c.Top; y < c.Bottom; ++y) {
    bool covered = false;
    int left = 0, right = 0;
    for (int i = 0; i < n; ++i) {
      if (y < boxes[i].Top || y >= boxes[i].Bottom) continue;
      const std::optional<TSpan> span = EllipseRowSpan(boxes[i], y);
      if (!span || span->Left >= span->Right) continue;
      if (!covered) {
        area.Span(y, span->Left, span->Right, colors[i]);
        left = span->Left;
        right = span->Right;
        covered = true;
        continue;
      }
      if (span->Left < left) {
        area.Span(y, span->Left, left, colors[i]);
        left = span->Left;
      }
      if (span->Right > right) {
        area.Span(y, right, span->Right, colors[i]);
        right = span->Right;
      }
    }
    if (!fit) continue;
    if (!covered) {
      area.Span(y, 0, w, last);
    } else {
      area.Span(y, 0, left, last);
      area.Span(y, right, w, last);
    }
  }
}

// Rectangle i covers |x - cx| <= rx(i), |y - cy| <= ry(i), so pixel (x, y) takes step
// max(first step reaching x, first step reaching y); rows with the same first step match.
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
  int builtRow = -1, builtStep = -1;
  for (int y = c.Top; y < c.Bottom; ++y) {
    const int step = static_cast<int>(std::lower_bound(ry.begin(), ry.begin() + n, std::abs(y - cy)) - ry.begin());
    if (step == n) continue;
    if (step == builtStep && builtRow == y - 1) {
      area.CopyRow(y - 1, y);
    } else {
      area.Span(y, cx - rx[step], cx + rx[step] + 1, colors[step]);
      for (int i = step + 1; i < n; ++i) {
        area.Span(y, cx - rx[i], cx - rx[i - 1], colors[i]);
        area.Span(y, cx + rx[i - 1] + 1, cx + rx[i] + 1, colors[i]);
      }
      builtStep = step;
    }
    builtRow = y;
  }
}

// The fan is the triangles themselves, each drawn only within the clip.
void RenderFan(const TPictureArea& area, const TColorRamp& ramp, int n, int w, int h) {
  const TRect& c = area.Clip();
  const TPoint centre{w / 2, h / 2};
  const int r = FanRadius(w, h);
  auto mirrored = [&](TPoint p) { return TPoint{centre.X - (p.X - centre.X), p.Y}; };
  auto draw = [&](TPoint a, TPoint b, TPixel color) {
    const TRect bounds{std::min({centre.X, a.X, b.X}), std::min({centre.Y, a.Y, b.Y}),
                       std::max({centre.X, a.X, b.X}) + 1, std::max({centre.Y, a.Y, b.Y}) + 1};
    if (bounds.Intersected(c).IsEmpty()) return;
    const std::array<TPoint, 3> points{centre, a, b};
    Polygon(area.Surface(), points, &color, TPenMode::pmCopy, &color);
  };
  TPoint from = FanPoint(0, n, r, centre);
  for (int i = 0; i < n; ++i) {
    const TPoint to = FanPoint(i + 1, n, r, centre);
    const TPixel color = PixelOf(StepColor(ramp, i, n));
    draw(from, to, color);
    draw(mirrored(from), mirrored(to), color);
    from = to;
  }
}

// Each row is one graded or half colour, crossed by the graded even columns.
void RenderDiagGrid(const TPictureArea& area, const TColorRamp& ramp, int w, int h) {
  const TRect& c = area.Clip();
  const int m = h / 4;
  const int m2 = w / 2;
  const TPixel first = PixelOf(ramp.First());
  const TPixel last = PixelOf(ramp.Last());
  std::vector<TPixel> columns(static_cast<std::size_t>(c.Width()));
  for (int x = c.Left; x < c.Right; ++x)
    if (x % 2 == 0) columns[x - c.Left] = PixelOf(StepColor(ramp, x / 2, m2));
  for (int y = c.Top; y < c.Bottom; ++y) {
    TPixel color = y < h / 2 ? first : last;
    if (y % 2 == 0 && y <= 2 * m)
      color = PixelOf(StepColor(ramp, y / 2, m));
    else if (y % 2 == 1 && y >= 2 * m - 1 && y <= 4 * m - 1)
      color = PixelOf(StepColor(ramp, (y - (2 * m - 1)) / 2, m));
    TPixel* row = area.Row(y);
    for (int x = c.Left; x < c.Right; ++x) row[x - c.Left] = x % 2 == 0 ? columns[x - c.Left] : color;
  }
}

void RenderGrid(const TPictureArea& area, TGridMode mode, TPixel color) {
  const TRect& c = area.Clip();
  if (mode == TGridMode::gmVert || mode == TGridMode::gmBoth) {
    const int x0 = c.Left + (c.Left & 1);
    for (int y = c.Top; y < c.Bottom; ++y) {
      TPixel* row = area.Row(y);
      for (int x = x0; x < c.Right; x += 2) row[x - c.Left] = color;
    }
  }
  if (mode == TGridMode::gmHoriz || mode == TGridMode::gmBoth)
    for (int y = c.Top + (c.Top & 1); y < c.Bottom; y += 2) area.Span(y, c.Left, c.Right, color);
}

// A canvas on the image that takes picture coordinates, clipped to the picture.
class TPictureCanvas final : public TCanvas {
 public:
  TPictureCanvas(TBitmap* image, TPoint origin, const TRect& clip) {
    SetTarget(image, {-origin.X, -origin.Y},
              {clip.Left - origin.X, clip.Top - origin.Y, clip.Right - origin.X, clip.Bottom - origin.Y});
  }
};

}  // namespace

void RenderGradient(TBitmap& image, TPoint origin, int w, int h, const TGradientSettings& settings) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  const TPictureArea area(image, origin, w, h);
  if (area.Clip().IsEmpty()) return;
  const int n = ClampSteps(settings.NrColors);
  const TColorRamp ramp = TColorRamp::Of(settings.ColorFirst, settings.ColorLast);
  switch (settings.FillType) {
    case TGradType::gtHoriz: RenderBands(area, ramp, n, true, false, w, h); break;
    case TGradType::gtVert: RenderBands(area, ramp, n, false, false, w, h); break;
    case TGradType::gtMidBandHoriz: RenderBands(area, ramp, n, true, true, w, h); break;
    case TGradType::gtMidBandVert: RenderBands(area, ramp, n, false, true, w, h); break;
    case TGradType::gtEllipticFull:
    case TGradType::gtEllipticFit: RenderEllipses(area, ramp, n, settings.FillType, w, h); break;
    case TGradType::gtRadial: RenderFan(area, ramp, n, w, h); break;
    case TGradType::gtDiagGrid: RenderDiagGrid(area, ramp, w, h); break;
    case TGradType::gtRect: RenderRects(area, ramp, n, w, h); break;
  }
  RenderGrid(area, settings.GridMode, PenPixel(settings.GridColor));
  if (settings.FrameStyle != TFrameStyle::fsNone) {
    TPictureCanvas canvas(&image, origin, area.Clip());
    DrawStandardFrame(&canvas, settings.FrameStyle, w, h);
  }
}

void PaintGradient(TCanvas* canvas, int w, int h, const TGradientSettings& settings) {
  const TRect part = canvas->ClipRect().Intersected(Rect(0, 0, std::max(w, 0), std::max(h, 0)));
  if (part.IsEmpty()) return;
  TBitmap image;
  image.SetWidth(static_cast<int>(part.Width()));
  image.SetHeight(static_cast<int>(part.Height()));
  RenderGradient(image, {part.Left, part.Top}, w, h, settings);
  canvas->Draw(part.Left, part.Top, &image);
}

}  // namespace qtk
