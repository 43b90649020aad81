/*
 * Draws shapes, single pixels and bitmap copies on a bitmap, and publishes the properties of pen
 * and brush. The drawing verbs share one path: BeginDraw acquires the target and describes its
 * device pixels, clip and scale, a raster function draws with them, and EndDraw reports the
 * touched area through Changed. Verbs take canvas coordinates; clip_ and the reported areas are in
 * bitmap coordinates, origin_ lying between the two. A verb that returns before EndDraw has drawn
 * nothing and reports nothing.
 */
#include "Canvas.h"

#include <algorithm>
#include <limits>

#include "TypInfo.h"
#include "Raster.h"

namespace qtk {

namespace {

// Offsets are 64-bit because callers pass negated origins: minus INT_MIN does not fit an int. The
// sums are made in 64 bits too and clamped only at the end.
TRect Shifted(const TRect& r, std::int64_t dx, std::int64_t dy) {
  return {ClampToInt(r.Left + dx), ClampToInt(r.Top + dy), ClampToInt(r.Right + dx), ClampToInt(r.Bottom + dy)};
}

// Bounds of the pixels drawn between two corners, both included.
TRect Spanning(TPoint a, TPoint b) {
  // The 1 is added in 64 bits so that a corner at INT_MAX does not overflow. Corners (5, 2) and
  // (1, 2) give {1, 2, 6, 3}: a level line still has a height of 1 and is not taken for empty.
  return {std::min(a.X, b.X), std::min(a.Y, b.Y), ClampToInt(std::int64_t{std::max(a.X, b.X)} + 1),
          ClampToInt(std::int64_t{std::max(a.Y, b.Y)} + 1)};
}

// Takes the corners in either order; nothing is added, as right and bottom are excluded. (10, 10)
// and (4, 2) give {4, 2, 10, 10}.
TRect NormalizedBox(int x1, int y1, int x2, int y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// PixelOf reads only the three colour bytes, so whatever else a TColor can stand for must go
// through ColorToRGB first.
TPixel Resolved(TColor c) { return PixelOf(ColorToRGB(c)); }

// The names stand in the order of the enumerators in Canvas.h; a change to one list needs the same
// change in the other. The same holds for the two lists below.
const TEnumInfo kPenStyleInfo{
    "TPenStyle", {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"}};
const TEnumInfo kPenModeInfo{"TPenMode",
                             {"pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy", "pmMergePenNot",
                              "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge", "pmMask",
                              "pmNotMask", "pmXor", "pmNotXor"}};
const TEnumInfo kBrushStyleInfo{"TBrushStyle",
                                {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal",
                                 "bsCross", "bsDiagCross"}};

}  // namespace

// ---- pen and brush ----------------------------------------------------------------

const TClassInfo& TPen::StaticClass() {
  // Built on the first call, which also builds the parent's record first, whatever the order in
  // which files are initialised. The defaults repeat the member initialisers of TPen and must
  // change together with them.
  static const TClassInfo info(
      "TPen", &TPersistent::StaticClass(),
      {ColorProp<TPen>("Color", &TPen::Color, &TPen::SetColor).WithDefault(std::int64_t{clBlack}),
       EnumProp<TPen>("Mode", kPenModeInfo, &TPen::Mode, &TPen::SetMode)
           .WithDefault(std::int64_t{static_cast<int>(TPenMode::pmCopy)}),
       EnumProp<TPen>("Style", kPenStyleInfo, &TPen::Style, &TPen::SetStyle)
           .WithDefault(std::int64_t{static_cast<int>(TPenStyle::psSolid)}),
       IntProp<TPen>("Width", &TPen::Width, &TPen::SetWidth).WithDefault(std::int64_t{1})});
  return info;
}
const TClassInfo& TPen::ClassType() const { return StaticClass(); }

// Copies the fields directly: the width was already held to at least 1 by the other pen. A null
// source or one of another class falls through to TPersistent.
void TPen::Assign(const TPersistent* source) {
  if (const auto* pen = dynamic_cast<const TPen*>(source)) {
    color_ = pen->color_;
    style_ = pen->style_;
    mode_ = pen->mode_;
    width_ = pen->width_;
    return;
  }
  TPersistent::Assign(source);
}

const TClassInfo& TBrush::StaticClass() {
  static const TClassInfo info(
      "TBrush", &TPersistent::StaticClass(),
      {ColorProp<TBrush>("Color", &TBrush::Color, &TBrush::SetColor).WithDefault(std::int64_t{clWhite}),
       EnumProp<TBrush>("Style", kBrushStyleInfo, &TBrush::Style, &TBrush::SetStyle)
           .WithDefault(std::int64_t{static_cast<int>(TBrushStyle::bsSolid)})});
  return info;
}
const TClassInfo& TBrush::ClassType() const { return StaticClass(); }

void TBrush::Assign(const TPersistent* source) {
  if (const auto* brush = dynamic_cast<const TBrush*>(source)) {
    // Written past SetColor, so the copy of a clear brush stays clear.
    color_ = brush->color_;
    style_ = brush->style_;
    return;
  }
  TPersistent::Assign(source);
}

void TBrush::SetColor(TColor c) {
  color_ = c;
  // To get a clear brush of a given colour, set the colour first and bsClear after it; the other
  // way round ends solid. Hatched styles keep their style.
  if (style_ == TBrushStyle::bsClear) style_ = TBrushStyle::bsSolid;
}

// ---- canvas -------------------------------------------------------------------------

const TClassInfo& TCanvas::StaticClass() {
  static const TClassInfo info("TCanvas", &TPersistent::StaticClass(), {});
  return info;
}
const TClassInfo& TCanvas::ClassType() const { return StaticClass(); }

TCanvas::TCanvas() = default;

TCanvas::TCanvas(TBitmap* target) {
  if (target) SetTarget(target, {0, 0}, {0, 0, target->Width(), target->Height()});
}

TCanvas::~TCanvas() = default;

// Canvas point p lies at bitmap point p + origin. The bitmap is only pointed to, not owned. With
// origin (10, 20) and clip {0, 0, 50, 50} on a 40 x 40 bitmap, clip_ becomes {0, 0, 40, 40} and
// ClipRect answers {-10, -20, 30, 20}.
void TCanvas::SetTarget(TBitmap* target, TPoint origin, const TRect& clip) {
  target_ = target;
  origin_ = origin;
  clip_ = target ? clip.Intersected({0, 0, target->Width(), target->Height()}) : TRect{};
}

void TCanvas::ClearTarget() {
  target_ = nullptr;
  clip_ = {};
}

// Replaces the clip with the whole bitmap, so a narrower one set before is lost; the origin stays.
void TCanvas::TargetResized() {
  if (target_) clip_ = {0, 0, target_->Width(), target_->Height()};
}

bool TCanvas::BeginDraw(TSurface& s) {
  TDeviceScale scale;
  return BeginDraw(s, scale);
}

bool TCanvas::BeginDraw(TSurface& s, TDeviceScale& scale) {
  // An override may set target_ here, so it is tested only afterwards.
  RequireTarget();
  if (!target_) return false;
  // The target may have shrunk since SetTarget.
  const TRect clip = clip_.Intersected({0, 0, target_->Width(), target_->Height()});
  const TDeviceScale& device = target_->DeviceScale();
  // An empty bitmap has no row to point to; its clip comes out empty as well, so the caller gets
  // false and does not touch Pixels.
  s.Pixels = target_->Empty() ? nullptr : target_->ScanLine(0);
  s.Width = target_->DeviceWidth();
  s.Height = target_->DeviceHeight();
  s.Stride = target_->DeviceWidth();
  scale = device.At(origin_);
  if (device.IsUnit()) {
    s.Origin = origin_;
    // The surface clip counts from the canvas's (0, 0): bitmap clip {10, 20, 60, 70} with origin
    // (10, 20) becomes {0, 0, 50, 50}.
    s.Clip = clip.IsEmpty() ? TRect{} : Shifted(clip, -std::int64_t{origin_.X}, -std::int64_t{origin_.Y});
  } else {
    // Surface coordinates are device pixels counted from the one of the canvas's (0, 0).
    s.Origin = {device.X(origin_.X), device.Y(origin_.Y)};
    // Cut again after mapping, so that the clip cannot reach past the device pixels that s
    // describes.
    const TRect pixels = device.Map(clip).Intersected({0, 0, s.Width, s.Height});
    s.Clip = pixels.IsEmpty() ? TRect{} : Shifted(pixels, -std::int64_t{s.Origin.X}, -std::int64_t{s.Origin.Y});
  }
  return !s.Clip.IsEmpty();
}

// Works in logical pixels at any device scale. With origin (10, 20) and a clip starting there,
// area {-5, 0, 5, 5} moves to {5, 20, 15, 25} and is reported as {10, 20, 15, 25}.
void TCanvas::EndDraw(const TRect& area) {
  if (!target_) return;
  const TRect touched = Shifted(area, origin_.X, origin_.Y)
                            .Intersected(clip_)
                            .Intersected({0, 0, target_->Width(), target_->Height()});
  if (!touched.IsEmpty()) Changed(touched);
}

TRect TCanvas::ClipRect() {
  RequireTarget();
  if (!target_ || clip_.IsEmpty()) return {};
  return Shifted(clip_, -std::int64_t{origin_.X}, -std::int64_t{origin_.Y});
}

// Does not acquire the target, so it has to follow BeginDraw. Pixel and SetPixel use it to test
// points in logical coordinates.
TRect TCanvas::DrawnClip() const {
  if (!target_) return {};
  const TRect clip = clip_.Intersected({0, 0, target_->Width(), target_->Height()});
  return clip.IsEmpty() ? TRect{} : Shifted(clip, -std::int64_t{origin_.X}, -std::int64_t{origin_.Y});
}

TDeviceScale TCanvas::DeviceScaleAt(TPoint at) {
  RequireTarget();
  if (!target_) return {};
  return target_->DeviceScale().At({SatAdd(origin_.X, at.X), SatAdd(origin_.Y, at.Y)});
}

TRect TCanvas::DeviceRect(const TRect& r) {
  RequireTarget();
  if (!target_) return r;
  return target_->DeviceScale().At(origin_).Map(r);
}

bool TCanvas::WritePixels(const TRect& area, const std::function<void(const TSurface&)>& write) {
  TSurface s;
  TDeviceScale scale;
  // The copy mode is tested first, so with another mode the target is not even acquired.
  if (copyMode_ != TCopyMode::cmSrcCopy || !BeginDraw(s, scale)) return false;
  // Both rectangles count device pixels from the canvas's (0, 0), so they can be intersected
  // directly.
  s.Clip = s.Clip.Intersected(scale.Map(area));
  if (s.Clip.IsEmpty()) return false;
  write(s);
  EndDraw(area);
  return true;
}

void TCanvas::MoveTo(int x, int y) { penPos_ = {x, y}; }

void TCanvas::LineTo(int x, int y) {
  const TPoint from = penPos_;
  // Moved before any early return, so a clear pen or an empty clip still advances the position for
  // the next LineTo.
  penPos_ = {x, y};
  TSurface s;
  TDeviceScale scale;
  if (!BeginDraw(s, scale) || pen_.Style() == TPenStyle::psClear) return;
  qtk::Line(s, scale, from, {x, y}, Resolved(pen_.Color()), pen_.Mode());
  // The report includes the end pixel that the line leaves out: (0, 0) to (3, 0) reports {0, 0, 4,
  // 1}. A line of no length has no pixels and reports nothing.
  if (from != TPoint{x, y}) EndDraw(Spanning(from, {x, y}));
}

void TCanvas::FillRect(const TRect& r) {
  TSurface s;
  TDeviceScale scale;
  if (!BeginDraw(s, scale) || brush_.Style() == TBrushStyle::bsClear) return;
  qtk::FillRect(s, scale, r, Resolved(brush_.Color()));
  EndDraw(r);
}

namespace {
// The outline and fill colours of a shape; null where the pen or brush is clear.
struct TShapePaint {
  TPixel pen, brush;
  bool outline, fill;
  TShapePaint(const TPen& p, const TBrush& b)
      : pen(Resolved(p.Color())), brush(Resolved(b.Color())), outline(p.Style() != TPenStyle::psClear),
        fill(b.Style() != TBrushStyle::bsClear) {}
  // Points into this object, which must therefore outlive the raster call; the verbs keep it as a
  // local.
  const TPixel* Pen() const { return outline ? &pen : nullptr; }
  const TPixel* Brush() const { return fill ? &brush : nullptr; }
  bool Visible() const { return outline || fill; }
};
}  // namespace

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  TSurface s;
  TDeviceScale scale;
  if (!BeginDraw(s, scale)) return;
  const TShapePaint paint(pen_, brush_);
  if (!paint.Visible()) return;
  qtk::Rectangle(s, scale, {x1, y1, x2, y2}, paint.Pen(), pen_.Mode(), paint.Brush());
  // The corners may come reversed; they are put in order here so that the reported box is not
  // empty.
  EndDraw(NormalizedBox(x1, y1, x2, y2));
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  TSurface s;
  TDeviceScale scale;
  if (!BeginDraw(s, scale)) return;
  const TShapePaint paint(pen_, brush_);
  if (!paint.Visible()) return;
  qtk::Ellipse(s, scale, {x1, y1, x2, y2}, paint.Pen(), pen_.Mode(), paint.Brush());
  EndDraw(NormalizedBox(x1, y1, x2, y2));
}

void TCanvas::Polygon(std::span<const TPoint> points) {
  TSurface s;
  TDeviceScale scale;
  if (!BeginDraw(s, scale) || points.empty()) return;
  const TShapePaint paint(pen_, brush_);
  if (!paint.Visible()) return;
  qtk::Polygon(s, scale, points, paint.Pen(), pen_.Mode(), paint.Brush());
  // Each point counts as a whole pixel, so (2, 3), (8, 3), (5, 9) report {2, 3, 9, 10}. The check
  // for an empty span above is what makes points[0] valid.
  TRect bounds = Spanning(points[0], points[0]);
  for (TPoint pt : points) bounds = bounds.United(Spanning(pt, pt));
  EndDraw(bounds);
}

TColor TCanvas::Pixel(int x, int y) {
  TSurface s;
  TDeviceScale scale;
  if (!BeginDraw(s, scale)) return clNone;
  // The first device pixel of the logical one.
  const TPoint p{scale.X(x), scale.Y(y)};
  // The first test keeps the read inside the pixel memory, the second keeps the answer to logical
  // pixels within the clip, as a device position alone need not tell them apart.
  if (!s.Clip.Contains(p) || !DrawnClip().Contains({x, y})) return clNone;
  return ColorOfPixel(*s.At(p.X, p.Y));
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  TSurface s;
  TDeviceScale scale;
  // Passing this test also means x and y are below the clip's right and bottom edges, so x + 1 and
  // y + 1 cannot overflow.
  if (!BeginDraw(s, scale) || !DrawnClip().Contains({x, y})) return;
  qtk::FillRect(s, scale, {x, y, x + 1, y + 1}, Resolved(color));
  EndDraw({x, y, x + 1, y + 1});
}

namespace {
// The device pixels of `bitmap`, seen from its logical `origin`.
TSurface SourceOf(const TBitmap& bitmap, TPoint origin) {
  TSurface s;
  // Only read from: the copy never writes through a source surface.
  s.Pixels = bitmap.Empty() ? nullptr : const_cast<TPixel*>(bitmap.ScanLine(0));
  s.Width = bitmap.DeviceWidth();
  s.Height = bitmap.DeviceHeight();
  s.Stride = bitmap.DeviceWidth();
  s.Clip = {0, 0, bitmap.DeviceWidth(), bitmap.DeviceHeight()};
  // Surface coordinates are device pixels, so the logical origin is converted; CopyRect passes the
  // source canvas's origin to have src read in that canvas's coordinates.
  s.Origin = {bitmap.DeviceScale().X(origin.X), bitmap.DeviceScale().Y(origin.Y)};
  return s;
}
}  // namespace

// Rectangles of both sides become device pixels: the same numbers of them copy pixel for
// pixel, others stretch by nearest pixel (a bitmap of a lower ratio grows as pixel art).
void TCanvas::Draw(int x, int y, const TBitmap* bitmap) {
  TSurface s;
  TDeviceScale scale;
  if (!BeginDraw(s, scale) || !bitmap || bitmap->Empty()) return;
  const TRect dest{x, y, ClampToInt(std::int64_t{x} + bitmap->Width()), ClampToInt(std::int64_t{y} + bitmap->Height())};
  // Sized from dest, not from the bitmap: if the right edge was clamped, the source shrinks with
  // it and the copy is not squeezed. At x = 2147483640 a bitmap 20 wide leaves 7 columns on both
  // sides.
  const TRect src{0, 0, static_cast<int>(dest.Width()), static_cast<int>(dest.Height())};
  StretchCopy(s, scale.Map(dest), SourceOf(*bitmap, {0, 0}), bitmap->DeviceScale().Map(src),
              static_cast<std::uint32_t>(copyMode_), Resolved(brush_.Color()));
  EndDraw(dest);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& src) {
  TSurface s;
  TDeviceScale scale;
  if (!BeginDraw(s, scale) || !source) return;
  // The source gets no BeginDraw of its own, so its target has to be acquired here before it is
  // looked at.
  source->RequireTarget();
  if (!source->target_ || source->target_->Empty()) return;
  const TBitmap& from = *source->target_;
  StretchCopy(s, scale.Map(dest), SourceOf(from, source->origin_), from.DeviceScale().At(source->origin_).Map(src),
              static_cast<std::uint32_t>(copyMode_), Resolved(brush_.Color()));
  EndDraw(NormalizedBox(dest.Left, dest.Top, dest.Right, dest.Bottom));
}

}  // namespace qtk
