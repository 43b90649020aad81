// Text on the canvas, drawn by Qt's font engine straight into the bitmap's memory.
#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTextLayout>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Canvas.h"
#include "QtConvert.h"
#include "Raster.h"

namespace qtk {

// What the text verbs read of a canvas.
class TCanvasAccess {
 public:
  static TBitmap* Target(const TCanvas& c) { return c.target_; }
  static TPoint Origin(const TCanvas& c) { return c.origin_; }
  // The clip rectangle cut to the bitmap, which may have shrunk since it was set.
  static TRect Clip(const TCanvas& c) {
    return c.target_ ? c.clip_.Intersected({0, 0, c.target_->Width(), c.target_->Height()}) : TRect{};
  }
  static const TFont& Font(const TCanvas& c) { return c.font_; }
  static const TBrush& Brush(const TCanvas& c) { return c.brush_; }
};

namespace {

// Building a QFont resolves the face through fontconfig; consecutive texts mostly share
// one font, often turned to another angle, which the QFont does not carry.
const QFont& FontFor(LOGFONTA record) {
  record.lfEscapement = record.lfOrientation = 0;
  thread_local LOGFONTA last{};
  thread_local QFont font;
  thread_local bool valid = false;
  if (!valid || std::memcmp(&last, &record, sizeof record) != 0) {
    font = QFontFromLogFont(record);
    last = record;
    valid = true;
  }
  return font;
}

int WrapAdd(int a, int b) {
  return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// The rectangle of whole pixels that covers `box` (bitmap coordinates), cut to `clip`.
TRect CoverInside(const QRectF& box, const TRect& clip) {
  auto floorTo = [](double v, int lo, int hi) {
    return static_cast<int>(std::clamp(std::floor(v), static_cast<double>(lo), static_cast<double>(hi)));
  };
  auto ceilTo = [](double v, int lo, int hi) {
    return static_cast<int>(std::clamp(std::ceil(v), static_cast<double>(lo), static_cast<double>(hi)));
  };
  return TRect{floorTo(box.left(), clip.Left, clip.Right), floorTo(box.top(), clip.Top, clip.Bottom),
               ceilTo(box.right(), clip.Left, clip.Right), ceilTo(box.bottom(), clip.Top, clip.Bottom)};
}

// Everything one piece of text covers, in the text's own frame (baseline along +x, the
// cell's top-left corner at the origin), and its glyphs once it is first drawn.
struct TTextLayout {
  QFont Font;
  QString Text;
  double Angle = 0;  // degrees counter-clockwise on the screen
  int Width = 0;
  int Ascent = 0;
  int Height = 0;
  QRectF Extent;  // the cell united with the glyphs' ink, with room for anti-aliasing

  TTextLayout(const LOGFONTA& record, std::string_view text)
      : Font(FontFor(record)), Text(ToQString(text)), Angle((record.lfEscapement % 3600) / 10.0) {
    const QFontMetrics m(Font);
    Width = m.horizontalAdvance(Text);
    Ascent = m.ascent();
    Height = m.ascent() + m.descent();
    QRectF ink = m.boundingRect(Text);
    ink.translate(0, Ascent);
    Extent = QRectF(0, 0, Width, Height).united(ink).adjusted(-2, -2, 2, 2);
  }

  // The text shaped once: its glyphs with their places on one line whose baseline lies at
  // `BaselineShift` + Ascent, as the painter places the glyphs of the text itself.
  const QList<QGlyphRun>& Glyphs() const {
    if (!shaped_) {
      QTextLayout line(Text, Font);
      QTextOption option;
      option.setWrapMode(QTextOption::NoWrap);
      line.setTextOption(option);
      line.beginLayout();
      QTextLine only = line.createLine();
      line.endLayout();
      runs_ = line.glyphRuns();
      shift_ = only.isValid() ? Ascent - only.ascent() : 0;
      shaped_ = true;
    }
    return runs_;
  }
  double BaselineShift() const { return shift_; }

  // The text as drawn with `pen` over a field of `ground`, in a picture of its whole extent,
  // its cell's corner at `corner` of the picture; null when the texts' pictures of this
  // thread hold too much already. The picture's pixels are those the text gives over that
  // colour anywhere: its glyphs fall the same whole pixels apart wherever it goes.
  const QImage* PictureOver(TPixel ground, QRgb pen, QPoint corner, QSize size) const;

  ~TTextLayout();
  // Draws the text with its cell's corner at the painter's origin.
  void Draw(QPainter& painter) const;

 private:
  mutable bool shaped_ = false;
  mutable QList<QGlyphRun> runs_;
  mutable double shift_ = 0;
  struct TPicture {
    TPixel Ground;
    QRgb Pen;
    QImage Image;
  };
  mutable std::vector<TPicture> pictures_;
};

// What the pictures of texts of this thread may hold together, and what they hold.
constexpr qsizetype kPictureBytes = qsizetype{8} << 20;
thread_local qsizetype gPictureBytes = 0;

TTextLayout::~TTextLayout() {
  for (const TPicture& p : pictures_) gPictureBytes -= p.Image.sizeInBytes();
}

// The glyphs shaped once, but for lines along the text, which only the painter draws as
// its text would have them.
void TTextLayout::Draw(QPainter& painter) const {
  if (Font.underline() || Font.strikeOut() || Font.overline()) {
    painter.setFont(Font);
    painter.drawText(QPointF(0, Ascent), Text);
    return;
  }
  for (const QGlyphRun& run : Glyphs()) painter.drawGlyphRun(QPointF(0, BaselineShift()), run);
}

const QImage* TTextLayout::PictureOver(TPixel ground, QRgb pen, QPoint corner, QSize size) const {
  for (const TPicture& p : pictures_)
    if (p.Ground == ground && p.Pen == pen && p.Image.size() == size) return &p.Image;
  // A text keeps its two latest pictures (a control's colour and its highlight, say).
  if (pictures_.size() >= 2) {
    gPictureBytes -= pictures_.front().Image.sizeInBytes();
    pictures_.erase(pictures_.begin());
  }
  const qsizetype bytes = qsizetype{4} * size.width() * size.height();
  if (gPictureBytes + bytes > kPictureBytes) return nullptr;
  QImage image(size, QImage::Format_RGB32);
  image.fill(ground);
  {
    QPainter painter(&image);
    const bool smooth = !(Font.styleStrategy() & QFont::NoAntialias);
    painter.setRenderHint(QPainter::Antialiasing, smooth);
    painter.setRenderHint(QPainter::TextAntialiasing, smooth);
    QTransform place;
    place.translate(corner.x(), corner.y());
    place.rotate(-Angle);
    painter.setTransform(place);
    painter.setPen(QColor::fromRgb(pen));
    Draw(painter);
  }
  gPictureBytes += image.sizeInBytes();
  pictures_.push_back({ground, pen, std::move(image)});
  return &pictures_.back().Image;
}

// Measuring shapes the text: a control that measures and draws the same few texts in every
// paint finds their layouts here, keyed by the whole record (angle included) and the text.
// It holds the texts of many controls at once, and forgets them all when it is full.
class TLayoutCache {
 public:
  const TTextLayout& For(const LOGFONTA& record, std::string_view text) {
    const TKeyView key{record, text};
    if (auto it = layouts_.find(key); it != layouts_.end()) return *it->second;
    if (layouts_.size() >= kMaxEntries) layouts_.clear();
    return *layouts_.emplace(TKey{record, std::string(text)}, std::make_unique<TTextLayout>(record, text))
                .first->second;
  }

 private:
  static constexpr std::size_t kMaxEntries = 1024;
  struct TKey {
    LOGFONTA Record;
    std::string Text;
  };
  struct TKeyView {
    const LOGFONTA& Record;
    std::string_view Text;
  };
  struct THash {
    using is_transparent = void;
    static std::size_t Of(const LOGFONTA& record, std::string_view text) {
      const std::string_view bytes(reinterpret_cast<const char*>(&record), sizeof record);
      return std::hash<std::string_view>{}(bytes) * 31 + std::hash<std::string_view>{}(text);
    }
    std::size_t operator()(const TKey& k) const { return Of(k.Record, k.Text); }
    std::size_t operator()(const TKeyView& k) const { return Of(k.Record, k.Text); }
  };
  struct TEqual {
    using is_transparent = void;
    static bool Same(const LOGFONTA& a, std::string_view at, const LOGFONTA& b, std::string_view bt) {
      return at == bt && std::memcmp(&a, &b, sizeof a) == 0;
    }
    bool operator()(const TKey& a, const TKey& b) const { return Same(a.Record, a.Text, b.Record, b.Text); }
    bool operator()(const TKeyView& a, const TKey& b) const { return Same(a.Record, a.Text, b.Record, b.Text); }
    bool operator()(const TKey& a, const TKeyView& b) const { return Same(a.Record, a.Text, b.Record, b.Text); }
  };
  std::unordered_map<TKey, std::unique_ptr<TTextLayout>, THash, TEqual> layouts_;
};

const TTextLayout& LayoutFor(const LOGFONTA& record, std::string_view text) {
  thread_local TLayoutCache cache;
  return cache.For(record, text);
}

// A QImage over a bitmap's device pixels keeps its paint engine from one text to the next;
// making one per text costs more than drawing a short text. Rebuilt when the memory or size
// differs. Its own ratio is 1: the drawing maps logical coordinates itself.
QImage& ImageOf(TBitmap& bitmap) {
  thread_local QImage image;
  thread_local const void* bits = nullptr;
  const int w = bitmap.DeviceWidth(), h = bitmap.DeviceHeight();
  if (bits != bitmap.ScanLine(0) || image.width() != w || image.height() != h) {
    image = QImage(reinterpret_cast<uchar*>(bitmap.ScanLine(0)), w, h, static_cast<qsizetype>(w) * 4,
                   QImage::Format_RGB32);
    bits = bitmap.ScanLine(0);
  }
  return image;
}

QRect ToQRect(const TRect& r) {
  return QRect(r.Left, r.Top, static_cast<int>(r.Width()), static_cast<int>(r.Height()));
}

// Whether every pixel of `area` (within the bitmap) is `pixel`: a row at a time, four
// pixels a step.
bool AllOf(const TBitmap& bitmap, const TRect& area, TPixel pixel) {
  const TPixel4 four = {pixel, pixel, pixel, pixel};
  const std::ptrdiff_t n = area.Right - area.Left;
  for (int y = area.Top; y < area.Bottom; ++y) {
    const TPixel* row = bitmap.ScanLine(y) + area.Left;
    TPixel4 differs = {0, 0, 0, 0};
    std::ptrdiff_t x = 0;
    for (; x + 4 <= n; x += 4) {
      TPixel4 p;
      std::memcpy(&p, row + x, sizeof p);
      differs |= p ^ four;
    }
    TPixel rest = differs[0] | differs[1] | differs[2] | differs[3];
    for (; x < n; ++x) rest |= row[x] ^ pixel;
    if (rest != 0) return false;
  }
  return true;
}

// At a ratio of 1, text over a field of one colour is a copy of its picture over that colour
// (lines along it, which the painter draws as shapes, not quite so: those are drawn).
bool CopyPicture(TBitmap& target, const TTextLayout& layout, const QTransform& toBitmap, std::int64_t left,
                 std::int64_t top, const TRect& area, QRgb pen) {
  if (layout.Font.underline() || layout.Font.strikeOut() || layout.Font.overline()) return false;
  const TPixel ground = target.ScanLine(area.Top)[area.Left];
  if (!AllOf(target, area, ground)) return false;
  constexpr int kFar = 1 << 29;
  const TRect whole = CoverInside(toBitmap.mapRect(layout.Extent), TRect{-kFar, -kFar, kFar, kFar});
  if (whole.IsEmpty() || whole.Width() * whole.Height() > (std::int64_t{1} << 20)) return false;
  const QImage* picture =
      layout.PictureOver(ground, pen, QPoint(static_cast<int>(left - whole.Left), static_cast<int>(top - whole.Top)),
                         QSize(static_cast<int>(whole.Width()), static_cast<int>(whole.Height())));
  if (!picture) return false;
  for (int y = area.Top; y < area.Bottom; ++y)
    std::memcpy(target.ScanLine(y) + area.Left,
                reinterpret_cast<const TPixel*>(picture->constScanLine(y - whole.Top)) + (area.Left - whole.Left),
                static_cast<std::size_t>(area.Width()) * sizeof(TPixel));
  return true;
}

// Draws `layout` with the cell's top-left corner at (x, y) of the canvas, clipped to `clip`
// (bitmap coordinates, within the bitmap); a solid brush fills the unrotated cell first.
// Returns the area touched.
TRect DrawText(const TCanvas& canvas, const TTextLayout& layout, int x, int y, const TRect& clip, bool opaque) {
  if (clip.IsEmpty() || layout.Text.isEmpty()) return {};
  const TPoint origin = TCanvasAccess::Origin(canvas);
  TBitmap& target = *TCanvasAccess::Target(canvas);
  const TDeviceScale& scale = target.DeviceScale();
  const std::int64_t left = std::int64_t{x} + origin.X, top = std::int64_t{y} + origin.Y;
  QTransform toBitmap;
  toBitmap.translate(static_cast<double>(left), static_cast<double>(top));
  toBitmap.rotate(-layout.Angle);
  const TRect area = CoverInside(toBitmap.mapRect(layout.Extent), clip);
  if (area.IsEmpty()) return {};

  const QColor ground = ToQColor(TCanvasAccess::Brush(canvas).Color());
  const QColor pen = ToQColor(TCanvasAccess::Font(canvas).Color());
  if (scale.IsUnit()) {
    if (opaque && layout.Angle == 0)
      FillRect(TSurface::Of(target),
               TRect{ClampToInt(left), ClampToInt(top), ClampToInt(left + layout.Width), ClampToInt(top + layout.Height)}
                   .Intersected(clip),
               ground.rgb());
    if (CopyPicture(target, layout, toBitmap, left, top, area, pen.rgb())) return area;
  }

  QPainter painter(&ImageOf(target));
  // Without NoAntialias the font engine smooths as the font or the desktop asks.
  const bool smooth = !(layout.Font.styleStrategy() & QFont::NoAntialias);
  painter.setRenderHint(QPainter::Antialiasing, smooth);
  painter.setRenderHint(QPainter::TextAntialiasing, smooth);
  if (scale.IsUnit()) {
    painter.setClipRect(ToQRect(clip));
    painter.setTransform(toBitmap);
  } else {
    // The glyphs drawn by the font engine at the device size, the cell's corner on the
    // device pixel where its logical corner lies.
    painter.setClipRect(ToQRect(scale.Map(clip)));
    if (opaque && layout.Angle == 0)
      painter.fillRect(ToQRect(scale.Map(TRect{ClampToInt(left), ClampToInt(top), ClampToInt(left + layout.Width),
                                               ClampToInt(top + layout.Height)})),
                       ground);
    QTransform toDevice;
    toDevice.translate(scale.X(left), scale.Y(top));
    toDevice.scale(scale.Ratio, scale.Ratio);
    toDevice.rotate(-layout.Angle);
    painter.setTransform(toDevice);
  }
  painter.setPen(pen);
  layout.Draw(painter);
  return area;
}

bool SolidBrush(const TCanvas& canvas) { return TCanvasAccess::Brush(canvas).Style() != TBrushStyle::bsClear; }

}  // namespace

void TCanvas::TextOut(int x, int y, std::string_view text) {
  RequireTarget();
  const TTextLayout& layout = LayoutFor(font_.LogFont(), text);
  const double radians = layout.Angle * std::acos(-1.0) / 180.0;
  // The pen ends where the baseline ends.
  penPos_ = {WrapAdd(x, static_cast<int>(std::lrint(layout.Width * std::cos(radians)))),
             WrapAdd(y, -static_cast<int>(std::lrint(layout.Width * std::sin(radians))))};
  if (!target_) return;
  const TRect area = DrawText(*this, layout, x, y, TCanvasAccess::Clip(*this), SolidBrush(*this));
  if (!area.IsEmpty()) Changed(area);
}

void TCanvas::TextRect(const TRect& r, int x, int y, std::string_view text) {
  RequireTarget();
  if (!target_) return;
  auto shift = [](int v, int by) {
    return static_cast<int>(std::clamp(std::int64_t{v} + by, std::int64_t{INT32_MIN}, std::int64_t{INT32_MAX}));
  };
  const TRect box = TRect{shift(r.Left, origin_.X), shift(r.Top, origin_.Y), shift(r.Right, origin_.X),
                          shift(r.Bottom, origin_.Y)}
                        .Intersected(TCanvasAccess::Clip(*this));
  if (box.IsEmpty()) return;
  TRect area;
  if (SolidBrush(*this)) {
    QPainter(&ImageOf(*target_)).fillRect(ToQRect(target_->DeviceScale().Map(box)), ToQColor(brush_.Color()));
    area = box;
  }
  const TTextLayout& layout = LayoutFor(font_.LogFont(), text);
  area = area.United(DrawText(*this, layout, x, y, box, false));
  if (!area.IsEmpty()) Changed(area);
}

int TCanvas::TextWidth(std::string_view text) {
  RequireTarget();
  if (text.empty()) return 0;
  return LayoutFor(font_.LogFont(), text).Width;
}

int TCanvas::TextHeight(std::string_view text) {
  RequireTarget();
  (void)text;  // the cell height is the font's, whatever the characters
  return LayoutFor(font_.LogFont(), {}).Height;
}

}  // namespace qtk
