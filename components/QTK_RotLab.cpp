#include "QTK_RotLab.h"

#include <cmath>
#include <numbers>

#include "Numerics.h"

namespace qtk {

namespace {
constexpr std::uint32_t kMeasureOnly = 0x400;  // the platform label's size request

long Nearest(long double v) { return RoundToInt(v); }
}  // namespace

// Finds the top-left corner of the unrotated text box after turning, so that the anchor lies on
// the text's middle line at its start, end or centre. For text 80 x 20 centred on (100, 100),
// angle 0 gives (60, 90); at 90 degrees the text runs upwards and starts at (90, 140). An unknown
// alignment gives no point.
std::optional<TPoint> RotLabTextOrigin(int textAngle, TAlignment alignment, TPoint anchor, int textWidth,
                                       int textHeight) {
  const long double phi = (static_cast<long double>(textAngle) / 180.0L) * std::numbers::pi_v<long double>;
  const long double s = std::sin(phi);
  const long double c = std::cos(phi);
  // The halves are whole pixels, so a width of 101 counts as 100 in the offsets.
  const long double w = textWidth / 2;
  const long double h = textHeight / 2;
  long dx = 0;
  long dy = 0;
  switch (alignment) {
    case TAlignment::taLeftJustify:
      // Left-justified text moves only across its own direction, by half its height: straight up
      // at 0 degrees, straight left at 90. Rounding also removes the tiny remainder that the
      // cosine of 90 degrees leaves.
      dx = Nearest(s * -h);
      dy = Nearest(c * -h);
      break;
    case TAlignment::taRightJustify:
      // The full width is taken back along the text's direction, so the text ends at the anchor:
      // at 90 degrees, 80 pixels of text start 80 pixels below it.
      dx = Nearest(c * (-2 * w) - s * h);
      dy = Nearest(s * (2 * w) - c * h);
      break;
    case TAlignment::taCenter:
      dx = Nearest(c * -w - s * h);
      dy = Nearest(s * w - c * h);
      break;
    default:
      return std::nullopt;
  }
  // An anchor far out keeps the text far out: the sum stops at the edge of 32 bits.
  return TPoint{ClampToInt(std::int64_t{anchor.X} + dx), ClampToInt(std::int64_t{anchor.Y} + dy)};
}

const TClassInfo& TRotLab::StaticClass() {
  using C = TRotLab;
  auto always = [](const TPersistent&) { return true; };
  // Built once, on the first call. Two properties depend on state when stored: Color only when it
  // is not taken from the parent, Transparent only when TransparentSet says so.
  static const TClassInfo info(
      "TRotLab", &TCustomLabel::StaticClass(),
      {
          ControlProp("Align"),
          EnumProp<C>("Alignment", AlignmentInfo(), &C::Alignment, &C::SetAlignment).StoredIf(always),
          ControlProp("Anchors"),
          BoolProp<C>("AntiAlias", &C::AntiAlias, &C::SetAntiAlias).StoredIf(always),
          BoolProp<C>("AutoCenter", &C::AutoCenter, &C::SetAutoCenter).StoredIf(always),
          ControlProp("Caption"),
          ColorProp<C>("Color", &C::Color, &C::SetColor)
              .StoredIf([](const TPersistent& p) { return !As<TControl>(p).ParentColor(); }),
          ControlProp("Constraints"),
          ControlProp("DragCursor"),
          ControlProp("DragKind"),
          ControlProp("DragMode"),
          ControlProp("Enabled"),
          ControlProp("Font"),
          EnumProp<C>("FrameStyle", FrameStyleInfo(), &C::FrameStyle, &C::SetFrameStyle).StoredIf(always),
          ControlProp("ParentColor"),
          ControlProp("ParentFont"),
          ControlProp("ParentShowHint"),
          ControlProp("PopupMenu"),
          ControlProp("ShowHint"),
          IntProp<C>("PosX", &C::PosX, &C::SetPosX).StoredIf(always),
          IntProp<C>("PosY", &C::PosY, &C::SetPosY).StoredIf(always),
          IntProp<C>("TextAngle", &C::TextAngle, &C::SetTextAngle).StoredIf(always),
          BoolProp<C>("Transparent", &C::Transparent, &C::SetTransparent)
              .StoredIf([](const TPersistent& p) { return As<C>(p).TransparentSet(); }),
          ControlProp("Visible"),
          ControlProp("OnClick"),
          ControlProp("OnContextPopup"),
          ControlProp("OnDblClick"),
          ControlProp("OnDragDrop"),
          ControlProp("OnDragOver"),
          ControlProp("OnEndDock"),
          ControlProp("OnEndDrag"),
          ControlProp("OnMouseDown"),
          ControlProp("OnMouseMove"),
          ControlProp("OnMouseUp"),
          ControlProp("OnMouseEnter"),
          ControlProp("OnMouseLeave"),
          ControlProp("OnStartDock"),
          ControlProp("OnStartDrag"),
      },
      ComponentFactory<TRotLab>());
  return info;
}
const TClassInfo& TRotLab::ClassType() const { return StaticClass(); }

TRotLab::TRotLab(TComponent* owner) : TCustomLabel(owner) {
  // The fields are written directly, since the setters would trigger repaints of a label that is
  // still being built.
  autoCenter_ = true;
  textAngle_ = 0;
  antiAlias_ = true;
  transparent_ = true;
  color_ = clBtnFace;
  posX_ = 10;
  posY_ = 10;
  alignment_ = TAlignment::taCenter;
  frameStyle_ = TFrameStyle::fsLowered;
  Font()->SetName("Arial");
  Font()->SetSize(11);
  SetWidth(200);
  SetHeight(200);
  // The anchor is not centred yet: the first resize or move does it.
  OnResize = TNotifyEvent([this](TObject*) { ResizeHandler(); });
}

void TRotLab::SetTextAngle(int degrees) {
  if (degrees == textAngle_) return;
  textAngle_ = degrees;
  RepaintLabel();
  AngleChanged(this, degrees);
}

void TRotLab::SetPosX(int x) {
  if (x == posX_) return;
  if (autoCenter_)
    Recenter();
  else
    PlaceAnchor(x, posY_);
  RepaintLabel();
}

void TRotLab::SetPosY(int y) {
  if (y == posY_) return;
  if (autoCenter_)
    Recenter();
  else
    PlaceAnchor(posX_, y);
  RepaintLabel();
}

void TRotLab::SetAntiAlias(bool on) {
  if (on == antiAlias_) return;
  antiAlias_ = on;
  RepaintLabel();
}

void TRotLab::SetAutoCenter(bool on) {
  if (on == autoCenter_) return;
  autoCenter_ = on;
  // Switching on moves the anchor at once; switching off leaves it at its last position as the
  // starting point for PosX and PosY.
  if (on) Recenter();
  RepaintLabel();
}

void TRotLab::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  // The label keeps its own copy for the comparison above and passes the colour on, so both have
  // to change together.
  TControl::SetColor(color);
  RepaintLabel();
}

void TRotLab::SetTransparent(bool on) {
  // A file stores Transparent only once the platform label has been handed one (see-through
  // after False and True); reading the value hands it over again, or a saved see-through
  // label would read back painting its background.
  if (on == transparent_ && IsLoading()) {
    TCustomLabel::SetTransparent(on);
    return;
  }
  if (on == transparent_) return;
  transparent_ = on;
  TCustomLabel::SetTransparent(on);
  RepaintLabel();
}

void TRotLab::SetAlignment(TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  RepaintLabel();
}

void TRotLab::SetFrameStyle(TFrameStyle style) {
  if (style == frameStyle_) return;
  frameStyle_ = style;
  RepaintLabel();
}

void TRotLab::PlaceAnchor(int x, int y) {
  if (x == posX_ && y == posY_) return;
  posX_ = x;
  posY_ = y;
  AnchorMoved(this, TPoint{x, y});
}

void TRotLab::Recenter() {
  PlaceAnchor(Width() / 2, Height() / 2);
  // The bounds read so far need not be the final ones (a file may give Width after PosX,
  // and the form's scaling comes last).
  if (IsLoading()) recenteredWhileLoading_ = true;
}

// A centre taken from bounds that reading changed afterwards could not be written back: the
// writer's PosX would recentre on the final bounds when read.
void TRotLab::Loaded() {
  TCustomLabel::Loaded();
  if (recenteredWhileLoading_ && autoCenter_) Recenter();
  recenteredWhileLoading_ = false;
}

void TRotLab::TextChanged() {
  TCustomLabel::TextChanged();
  CaptionChanged(this);
}

void TRotLab::RepaintLabel() {
  if (transparent_)
    Invalidate();
  else
    PaintNow();
}

void TRotLab::ResizeHandler() {
  // A label without a parent has nothing to be drawn on yet, so it is neither centred nor
  // repainted.
  if (Parent() && autoCenter_) {
    Recenter();
    RepaintLabel();
  }
}

void TRotLab::ScaleContent(int m, int d) {
  // Auto-centred while reading: either still the constructor's anchor, which a file cannot
  // hold scaled, or recentred, which Loaded does again on the scaled bounds.
  if (autoCenter_ && IsLoading()) return;
  PlaceAnchor(MulDivClamped(posX_, m, d), MulDivClamped(posY_, m, d));
}

void TRotLab::Assign(const TPersistent* source) {
  if (const auto* src = dynamic_cast<const TRotLab*>(source)) {
    autoCenter_ = src->autoCenter_;
    frameStyle_ = src->frameStyle_;
    const bool turned = textAngle_ != src->textAngle_;
    textAngle_ = src->textAngle_;
    antiAlias_ = src->antiAlias_;
    PlaceAnchor(src->posX_, src->posY_);
    Invalidate();
    if (turned) AngleChanged(this, textAngle_);
    return;
  }
  TCustomLabel::Assign(source);
}

void TRotLab::AssignTo(TPersistent* dest) const {
  auto* target = dynamic_cast<TRotLab*>(dest);
  // Hands over to Assign only when this object's class is the target's class or derives from it.
  if (target && InheritsFrom(target->ClassType())) {
    target->Assign(this);
    return;
  }
  TCustomLabel::AssignTo(dest);
}

void TRotLab::Paint() {
  // Needed because RepaintLabel can call Paint directly, even for a hidden label.
  if (!Visible()) return;
  TCustomLabel::Paint();
  // The frame comes last so that long or turned text cannot cover it.
  DrawStandardFrame(Canvas(), frameStyle_, Width(), Height());
}

void TRotLab::DoDrawText(TRect& /*rect*/, std::uint32_t flags) {
  // The size request leaves the rectangle alone, so automatic sizing keeps the size.
  if (flags & kMeasureOnly) return;
  const std::string& text = Caption();
  TCanvas* canvas = Canvas();
  // Starts from the label's font on every call, so neither the previous rotation nor the grey of a
  // disabled label carries over.
  canvas->Font()->Assign(Font());

  LOGFONTA record{};
  GetObjectA(canvas->Font()->Handle(), sizeof(record), &record);
  // The font record counts in tenths of a degree, anticlockwise: 45 becomes 450. Escapement turns
  // the line and orientation the glyphs; Windows expects them equal in its default graphics mode.
  record.lfEscapement = WrapMul(textAngle_, 10);
  record.lfOrientation = record.lfEscapement;
  record.lfCharSet = DEFAULT_CHARSET;
  record.lfOutPrecision = OUT_DEFAULT_PRECIS;
  record.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  // Off draws plain glyphs: the default quality would follow the desktop, which smooths too.
  record.lfQuality = antiAlias_ ? ANTIALIASED_QUALITY : NONANTIALIASED_QUALITY;
  record.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  canvas->Font()->SetHandle(CreateFontIndirectA(record));
  // A clear brush leaves the text's background unpainted, so only the glyphs cover what is there.
  canvas->Brush()->SetStyle(TBrushStyle::bsClear);

  // Measured after the new font is set, so the size belongs to the glyphs that are drawn.
  const std::optional<TPoint> at =
      RotLabTextOrigin(textAngle_, alignment_, {posX_, posY_}, canvas->TextWidth(text), canvas->TextHeight(text));
  if (!Enabled()) {
    // A disabled caption looks engraved: a light copy one pixel to the right and down goes first,
    // and the grey text drawn below then lies over it.
    canvas->Font()->SetColor(clBtnHighlight);
    if (at) canvas->TextOut(SatAdd(at->X, 1), SatAdd(at->Y, 1), text);
    canvas->Font()->SetColor(clGrayText);  // the shadow of a dark desktop would vanish in its face
  }
  if (at) canvas->TextOut(at->X, at->Y, text);
}

}  // namespace qtk
