#include "GradientRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <vector>

#include "GradientRows.h"
#include "GradientWorkers.h"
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

using namespace gradient;

// A canvas on the image that takes picture coordinates, clipped to the picture.
class TPictureCanvas final : public TCanvas {
 public:
  TPictureCanvas(TBitmap* image, TPoint origin, const TRect& clip) {
    SetTarget(image, {-origin.X, -origin.Y},
              {clip.Left - origin.X, clip.Top - origin.Y, clip.Right - origin.X, clip.Bottom - origin.Y});
  }
};

// A band of rows worth a thread of its own, in pixels of the picture's part: below this,
// waking another thread costs more than it saves (a sleeping worker takes some 15 us to
// start). The fan steps each spoke that crosses a row and fills a run per step, and the
// ellipses take a root per ellipse on half the rows, so the demo's window (429 x 291) is
// worth seven threads to the fan and three to the ellipses; beyond those, more threads
// only add CPU time there. The fills of plain rows (bands, rectangles, the diagonal grid)
// only write memory, which one thread does about as fast as two until the picture
// outgrows the caches.
std::int64_t PixelsPerThread(TGradType type) {
  switch (type) {
    case TGradType::gtRadial: return std::int64_t{1} << 14;
    case TGradType::gtEllipticFull:
    case TGradType::gtEllipticFit: return std::int64_t{1} << 15;
    default: return std::int64_t{1} << 22;
  }
}

// The fills of plain rows are bound by the memory they write from two threads on; the
// ellipses and the fan use every CPU the process may run on, as Qt's own pool does.
int MostThreads(TGradType type) {
  switch (type) {
    case TGradType::gtEllipticFull:
    case TGradType::gtEllipticFit:
    case TGradType::gtRadial: return TBandWorkers::Threads();
    default: return 2;
  }
}

// The cost of drawing the rows from the centre row to `y` rows past it (negative above
// it), in units of a row that every spoke or ellipse crosses. A row costs a little, plus
// its crossings: acos(d / r) for the fan's spokes, and 1 - d / r for the ellipses, d rows
// from the centre row and r the outermost radius.
double RowsCost(TGradType type, double y, double r) {
  constexpr double kRow = 0.1;
  const double d = std::abs(y), u = r < 1 ? 1 : std::min(d / r, 1.0);
  const double crossings = type == TGradType::gtRadial ? r * (u * std::acos(u) - std::sqrt(1 - u * u) + 1)
                                                       : r * (u - u * u / 2) * (std::numbers::pi / 2);
  return std::copysign(crossings + kRow * d, y);
}

// Where each of `parts` bands of the drawn rows starts, and where the last ends, as
// indices of the drawn rows: the rows of `above`, then those of `below`. The bands cost
// about alike, so those near the centre row are the narrower.
std::vector<int> BandCuts(TGradType type, int parts, TSpan above, TSpan below, int centreRow, double r) {
  const int na = above.Right - above.Left, count = na + below.Right - below.Left;
  std::vector<int> cuts(static_cast<std::size_t>(parts) + 1, count);
  cuts[0] = 0;
  const bool even = type != TGradType::gtRadial && type != TGradType::gtEllipticFull && type != TGradType::gtEllipticFit;
  auto at = [&](int y) { return RowsCost(type, static_cast<double>(y) - centreRow, r); };
  auto cost = [&](int i) {  // of drawn rows 0 .. i - 1
    if (even) return static_cast<double>(i);
    if (i <= na) return at(above.Left + i) - at(above.Left);
    return at(above.Right) - at(above.Left) + at(below.Left + i - na) - at(below.Left);
  };
  const double all = cost(count);
  for (int t = 1; t < parts; ++t) {
    const double want = all * t / parts;
    int lo = 0, hi = count;  // cost(lo) < want <= cost(hi)
    while (hi - lo > 1) {
      const int mid = lo + (hi - lo) / 2;
      (cost(mid) < want ? lo : hi) = mid;
    }
    cuts[t] = std::max(hi, cuts[t - 1]);
  }
  return cuts;
}

// The row that row y copies in a picture whose rows mirror about a centre line (row y
// equals row Sum - y), or no mirror.
std::optional<int> MirrorSum(TGradType type, int h) {
  switch (type) {
    case TGradType::gtEllipticFull:
    case TGradType::gtEllipticFit: return 2 * (h / 2) - 1;
    case TGradType::gtRect: return 2 * (h / 2);
    default: return std::nullopt;
  }
}

// From this many pixels on (16 MiB of them, a 3840 x 2160 picture) rows are written past
// the caches.
constexpr std::int64_t kStreamedPixels = std::int64_t{1} << 22;

// The bands draw the grid themselves.
bool IsBandFill(TGradType type) {
  return type == TGradType::gtHoriz || type == TGradType::gtVert || type == TGradType::gtMidBandHoriz ||
         type == TGradType::gtMidBandVert;
}

// The gradient on picture rows `rows` of the area, which no other call touches; with
// `whiten`, the pixels it leaves uncovered are made white (only the fan and the full
// ellipses leave any). `finish` is called with each row once it is drawn; the bands are
// drawn with their grid and call nothing.
void RenderShapeRows(const TSurface& picture, int w, int h, const TGradientSettings& settings, TSpan rows,
                     bool whiten, const TRowDone& finish) {
  const TPictureArea area(picture, w, h, rows);
  if (area.Clip().IsEmpty()) return;
  const TRect& c = area.Clip();
  const int n = ClampSteps(settings.NrColors);
  const TColorRamp ramp = TColorRamp::Of(settings.ColorFirst, settings.ColorLast);
  const TGridMode grid = settings.GridMode;
  const TPixel gridColor = PenPixel(settings.GridColor);
  // A large picture's rows go past the caches, which it would only flush.
  const TRect whole = picture.Clip.Intersected(Rect(0, 0, w, h));
  const bool stream = whole.Width() * whole.Height() >= kStreamedPixels;
  switch (settings.FillType) {
    case TGradType::gtHoriz: RenderBands(area, ramp, n, true, false, w, h, grid, gridColor, stream); return;
    case TGradType::gtVert: RenderBands(area, ramp, n, false, false, w, h, grid, gridColor, stream); return;
    case TGradType::gtMidBandHoriz: RenderBands(area, ramp, n, true, true, w, h, grid, gridColor, stream); return;
    case TGradType::gtMidBandVert: RenderBands(area, ramp, n, false, true, w, h, grid, gridColor, stream); return;
    case TGradType::gtEllipticFull:
    case TGradType::gtEllipticFit:
      // Each row of these is finished while it is still in the cache.
      RenderEllipses(area, ramp, n, settings.FillType, w, h, whiten, finish);
      return;
    case TGradType::gtRadial: RenderFan(area, ramp, n, w, h, whiten, settings.GridMode, finish); return;
    case TGradType::gtDiagGrid: RenderDiagGrid(area, ramp, w, h); break;
    case TGradType::gtRect: RenderRects(area, ramp, n, w, h); break;
  }
  for (int y = c.Top; y < c.Bottom; ++y) finish(y);
}

// Beyond this size the geometry would leave 32-bit coordinates.
constexpr int kMaxSide = 1 << 28;

// The picture on `picture` (in picture coordinates, within its clip), without the frame.
// Where `whiten` is false the surface must be white; where it is true, every pixel of the
// clip is written, each once but where the fan or the ellipses leave white, on all cores.
void DrawPicture(const TSurface& picture, int w, int h, const TGradientSettings& settings, bool whiten) {
  w = std::clamp(w, 0, kMaxSide);
  h = std::clamp(h, 0, kMaxSide);
  const TPictureArea area(picture, w, h);
  const TRect clip = area.Clip();
  if (clip.IsEmpty()) return;

  // Every row's pixels depend on the settings alone, so a large picture is drawn in bands
  // of rows on the machine's cores; the paint still ends only when all bands are done.
  // (A band costs the fan a walk to its first row, so there is one band per thread.)
  const std::int64_t pixels = std::int64_t{clip.Width()} * clip.Height();
  const int parts = static_cast<int>(std::clamp<std::int64_t>(
      pixels / PixelsPerThread(settings.FillType), 1, std::min(TBandWorkers::Threads(), MostThreads(settings.FillType))));
  // Rows that equal an earlier row of the clip (row sum - y) are copied from it rather
  // than drawn, by the band that draws it, so that the bands share the drawing evenly.
  const std::optional<int> sum = MirrorSum(settings.FillType, h);
  TSpan copied{clip.Bottom, clip.Bottom};
  if (sum) copied = {std::clamp(*sum / 2 + 1, clip.Top, clip.Bottom), std::clamp(*sum - clip.Top + 1, clip.Top, clip.Bottom)};
  copied.Right = std::max(copied.Left, copied.Right);
  auto isCopied = [&](int y) { return y >= copied.Left && y < copied.Right; };
  const int drawnAbove = copied.Left - clip.Top;
  const TPixel gridColor = PenPixel(settings.GridColor);
  const TGridMode grid = settings.GridMode;
  const bool bands = IsBandFill(settings.FillType);
  // A drawn row takes the grid's columns, which its copy shares; a row of the grid is the
  // grid colour alone, and goes on a drawn row only once its copy is made.
  const TRowDone finish = [&](int y) {
    if (GridHasColumns(grid)) GridColumns(area, y, gridColor);
    if (!sum || !isCopied(*sum - y)) return;
    if (IsGridRow(grid, *sum - y))
      area.Span(*sum - y, clip.Left, clip.Right, gridColor);
    else
      area.CopyRow(y, *sum - y);
  };
  // The rows above and below the copied ones, as one run of rows split into bands that
  // cost about alike.
  const TGradType type = settings.FillType;
  const double radius = type == TGradType::gtRadial ? FanRadius(w, h) : OutermostEllipseRadii(type, w, h).Y;
  const std::vector<int> cuts =
      BandCuts(type, parts, {clip.Top, copied.Left}, {copied.Right, clip.Bottom}, h / 2, radius);
  TBandWorkers::Run(parts, [&](int t) {
    const TSpan band{cuts[t], cuts[t + 1]};
    const auto drawn = [&](int a, int b) {
      RenderShapeRows(picture, w, h, settings, {a, b}, whiten, finish);
      if (GridHasRows(grid) && !bands)
        for (int y = a; y < b; ++y)
          if (IsGridRow(grid, y)) area.Span(y, clip.Left, clip.Right, gridColor);
    };
    if (band.Left < drawnAbove) drawn(clip.Top + band.Left, clip.Top + std::min(band.Right, drawnAbove));
    if (band.Right > drawnAbove)
      drawn(copied.Right + std::max(band.Left - drawnAbove, 0), copied.Right + band.Right - drawnAbove);
  });
}

// The image's device pixels in picture coordinates: its pixel (0, 0) is the picture's
// `origin`.
TSurface PictureSurface(TBitmap& image, TPoint origin) {
  TSurface s = TSurface::Of(image);
  s.Origin = {-origin.X, -origin.Y};
  s.Clip = Bounds(origin.X, origin.Y, image.DeviceWidth(), image.DeviceHeight());
  return s;
}

// The picture of a w x h control with its frame on `image`, whose logical pixel (0, 0) is
// the picture's `origin`, white where `whiten` is false. At another ratio than 1 the
// renderer draws the picture of the device pixels the control covers, and the frame's
// lines are as wide as their logical pixel's device pixels.
void DrawFramedPicture(TBitmap& image, TPoint origin, int w, int h, const TGradientSettings& settings, bool whiten) {
  const TDeviceScale& scale = image.DeviceScale();
  if (scale.IsUnit()) {
    DrawPicture(PictureSurface(image, origin), w, h, settings, whiten);
  } else {
    const std::int64_t cw = std::clamp(w, 0, kMaxSide), ch = std::clamp(h, 0, kMaxSide);
    const TRect control = scale.Map(TRect{ClampToInt(-std::int64_t{origin.X}), ClampToInt(-std::int64_t{origin.Y}),
                                          ClampToInt(cw - origin.X), ClampToInt(ch - origin.Y)});
    DrawPicture(PictureSurface(image, {ClampToInt(-std::int64_t{control.Left}), ClampToInt(-std::int64_t{control.Top})}),
                static_cast<int>(control.Width()), static_cast<int>(control.Height()), settings, whiten);
  }
  if (settings.FrameStyle == TFrameStyle::fsNone) return;
  const TRect clip = Bounds(origin.X, origin.Y, image.Width(), image.Height())
                         .Intersected(Rect(0, 0, std::clamp(w, 0, kMaxSide), std::clamp(h, 0, kMaxSide)));
  if (clip.IsEmpty()) return;
  TPictureCanvas canvas(&image, origin, clip);
  DrawStandardFrame(&canvas, settings.FrameStyle, w, h);
}

}  // namespace

void RenderGradient(TBitmap& image, TPoint origin, int w, int h, const TGradientSettings& settings) {
  DrawFramedPicture(image, origin, w, h, settings, false);
}

void PaintGradient(TCanvas* canvas, int w, int h, const TGradientSettings& settings) {
  const TRect part = canvas->ClipRect().Intersected(Rect(0, 0, std::max(w, 0), std::max(h, 0)));
  if (part.IsEmpty()) return;
  // The picture of the device pixels the control covers (the control's own at a ratio of 1).
  const TRect device = canvas->DeviceRect(Rect(0, 0, std::max(w, 0), std::max(h, 0)));
  const int dw = static_cast<int>(device.Width()), dh = static_cast<int>(device.Height());
  // Straight onto the canvas's pixels where it copies plainly: no image to keep, no copy.
  if (canvas->WritePixels(part, [&](const TSurface& s) { DrawPicture(s, dw, dh, settings, true); })) {
    if (settings.FrameStyle == TFrameStyle::fsNone) return;
    // The frame's lines leave the pen as it was, for OnPaint handlers.
    TPen* pen = canvas->Pen();
    const TColor color = pen->Color();
    const TPenStyle style = pen->Style();
    const TPenMode mode = pen->Mode();
    const TPoint at = canvas->PenPos();
    pen->SetStyle(TPenStyle::psSolid);
    pen->SetMode(TPenMode::pmCopy);
    DrawStandardFrame(canvas, settings.FrameStyle, w, h);
    pen->SetColor(color);
    pen->SetStyle(style);
    pen->SetMode(mode);
    canvas->SetPenPos(at);
    return;
  }
  // Another copy mode: a new white image of the part, on the canvas's device grid, copied
  // through it.
  TBitmap image;
  image.SetDeviceScale(canvas->DeviceScaleAt({part.Left, part.Top}));
  image.SetSize(static_cast<int>(part.Width()), static_cast<int>(part.Height()));
  DrawFramedPicture(image, {part.Left, part.Top}, w, h, settings, false);
  canvas->Draw(part.Left, part.Top, &image);
}

}  // namespace qtk

