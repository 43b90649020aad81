// Text on the canvas, drawn by Qt's font engine straight into the bitmap's memory.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Canvas.h"
#include "QtConvert.h"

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
// cell's top-left corner at the origin).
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
};

// Measuring shapes the text: a control that measures and draws the same few texts in every
// paint finds their layouts here. Keyed by the whole record (angle included) and the text.
const TTextLayout& LayoutFor(const LOGFONTA& record, std::string_view text) {
  struct Entry {
    LOGFONTA record;
    std::string text;
    std::unique_ptr<TTextLayout> layout;
  };
  constexpr std::size_t kEntries = 16;
  thread_local std::vector<Entry> entries;  // most recently used last
  for (auto it = entries.begin(); it != entries.end(); ++it)
    if (it->text == text && std::memcmp(&it->record, &record, sizeof record) == 0) {
      if (it + 1 != entries.end()) std::rotate(it, it + 1, entries.end());
      return *entries.back().layout;
    }
  if (entries.size() == kEntries) entries.erase(entries.begin());
  entries.push_back({record, std::string(text), std::make_unique<TTextLayout>(record, text)});
  return *entries.back().layout;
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

  QPainter painter(&ImageOf(target));
  // Without NoAntialias the font engine smooths as the font or the desktop asks.
  const bool smooth = !(layout.Font.styleStrategy() & QFont::NoAntialias);
  painter.setRenderHint(QPainter::Antialiasing, smooth);
  painter.setRenderHint(QPainter::TextAntialiasing, smooth);
  const QColor ground = ToQColor(TCanvasAccess::Brush(canvas).Color());
  if (scale.IsUnit()) {
    painter.setClipRect(ToQRect(clip));
    painter.setTransform(toBitmap);
    if (opaque && layout.Angle == 0) painter.fillRect(QRect(0, 0, layout.Width, layout.Height), ground);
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
  painter.setFont(layout.Font);
  painter.setPen(ToQColor(TCanvasAccess::Font(canvas).Color()));
  painter.drawText(QPointF(0, layout.Ascent), layout.Text);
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
