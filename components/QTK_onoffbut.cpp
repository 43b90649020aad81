/*
 * Implements a two-state button drawn from a glyph of four cells with up to four texts around it,
 * together with its group behaviour. Choosing a style fetches the cells and sizes the glyph, and
 * painting composes a picture and a mask off screen from the current fields. A switch by mouse or
 * by SetOnOff repaints first, tells the group when the button went on, and raises OnOffChanged
 * last, so a handler finds the siblings already settled. Cells are shared between buttons and stay
 * unchanged; copies fitted to the screen belong to one button.
 */
#include "QTK_onoffbut.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "Numerics.h"

namespace qtk {

// ---- enumerations and strips -------------------------------------------------------------

const TEnumInfo& OnOffButStyleInfo() {
  static const TEnumInfo info{
      "TOnOffButStyle",
      {"oobsUser", "oobsCheckbox", "oobsRadioBut", "oobsSlideTB", "oobsSlideLR", "oobsColSlideTB", "oobsColSlideLR",
       "oobsLedRedGreen", "oobsArrowTopRgt", "oobsArrowUpDown", "oobsArrowLeftRight", "oobsTrafficLPed",
       "oobsBeveledLed", "oobsSmileyYellow", "oobsSmileyRedGrn", "oobsBulb", "oobsButLamp", "oobsHDLeft",
       "oobsHDRight", "oobsUser1", "oobsUser2", "oobsUser3", "oobsUser4", "oobsUser5"}};
  return info;
}

const TEnumInfo& OOButMouseActionInfo() {
  static const TEnumInfo info{"TOOButMouseAction", {"oomaNone", "oomaFocused", "oomaPlain"}};
  return info;
}

const TEnumInfo& OOButModeInfo() {
  static const TEnumInfo info{"TOOButMode", {"oobmNormalBut", "oobmSpeedBut"}};
  return info;
}

std::string_view GlyphStripName(TOnOffButStyle style) {
  static constexpr std::string_view kNames[] = {
      "",           "CHECKBOX",   "RADIOBUT",   "SLIDETOPBOT", "SLIDELFTRGT", "COLSLIDETB", "COLSLIDELR",
      "LEDREDGREEN", "ARROWTR",   "ARROWUD",    "ARROWLR",     "TRAFFICLGT",  "BEVELEDLED", "SMILEYS",
      "SMILEYRG",   "BULB",       "BUTLAMP",    "HDLEFT",      "HDRIGHT",     "USER1",      "USER2",
      "USER3",      "USER4",      "USER5"};
  // The enumerator's value is the index into the table, so both lists must keep the same order. A
  // negative value turns into a huge unsigned one and, like any value past the end, yields an
  // empty view.
  const auto i = static_cast<std::size_t>(style);
  return i < std::size(kNames) ? kNames[i] : std::string_view{};
}

// ---- glyphs at other sizes ------------------------------------------------------------

namespace {
// How much of each source pixel destination pixel i of d covers, over source pixels
// `from` onwards, in units of 1 / d of a source pixel: they sum to s for each i.
struct TCover {
  int from = 0;
  std::vector<std::int64_t> weights;
};
// Positions are counted in units of 1 / d of a source pixel, which keeps the arithmetic exact. For
// s = 3 and d = 2, destination pixel 0 spans 0 to 3 and gets weights 2 and 1 from source pixel 0;
// pixel 1 spans 3 to 6 and gets weights 1 and 2 from source pixel 1.
std::vector<TCover> Covers(int s, int d) {
  std::vector<TCover> out(static_cast<std::size_t>(d));
  for (int i = 0; i < d; ++i) {
    const std::int64_t lo = std::int64_t{i} * s, hi = std::int64_t{i + 1} * s;
    TCover& c = out[static_cast<std::size_t>(i)];
    c.from = static_cast<int>(lo / d);
    for (std::int64_t j = c.from; j * d < hi; ++j) c.weights.push_back(std::min(hi, (j + 1) * d) - std::max(lo, j * d));
  }
  return out;
}
}  // namespace

// Averages the source pixels under each destination pixel by covered area. The caller sizes dest
// beforehand; if either bitmap is empty, dest is left as it was.
void ResampleGlyph(const TBitmap& source, TBitmap& dest) {
  const int sw = source.DeviceWidth(), sh = source.DeviceHeight(), dw = dest.DeviceWidth(), dh = dest.DeviceHeight();
  if (sw == 0 || sh == 0 || dw == 0 || dh == 0) return;
  const TPixel key = PixelOf(kGlyphKeyColor);
  const std::vector<TCover> xs = Covers(sw, dw), ys = Covers(sh, dh);
  const std::int64_t whole = std::int64_t{sw} * sh;  // the weights of one destination pixel together
  for (int y = 0; y < dh; ++y) {
    const TCover& cy = ys[static_cast<std::size_t>(y)];
    TPixel* out = dest.ScanLine(y);
    for (int x = 0; x < dw; ++x) {
      const TCover& cx = xs[static_cast<std::size_t>(x)];
      std::int64_t a = 0, r = 0, g = 0, b = 0;
      for (std::size_t j = 0; j < cy.weights.size(); ++j) {
        const TPixel* row = source.ScanLine(cy.from + static_cast<int>(j)) + cx.from;
        for (std::size_t i = 0; i < cx.weights.size(); ++i) {
          const TPixel p = row[i];
          // Key pixels stand for transparency, so they add neither colour nor weight; otherwise
          // the key colour would bleed into the glyph's edges.
          if (p == key) continue;
          const std::int64_t w = cy.weights[j] * cx.weights[i];
          a += w;
          r += w * (p >> 16 & 0xFF);
          g += w * (p >> 8 & 0xFF);
          b += w * (p & 0xFF);
        }
      }
      TPixel p = key;
      // A pixel becomes opaque when at least half its area is covered. Shrinking 2 x 2 to one
      // pixel gives a whole of 4: two coloured pixels pass with 4 >= 4, one fails with 2 >= 4.
      // Passing also means that a is above zero, so the divisions below hold, and adding a / 2
      // rounds to the nearest value.
      if (2 * a >= whole) {
        p = 0xFF000000u | static_cast<TPixel>((r + a / 2) / a) << 16 | static_cast<TPixel>((g + a / 2) / a) << 8 |
            static_cast<TPixel>((b + a / 2) / a);
        if (p == key) p ^= 1;  // a mean that lands on the key must still show
      }
      out[x] = p;
    }
  }
}

namespace {
// The style's strip at `scale` device pixels to each pixel, read once for the program; null
// where the library holds none.
const TBitmap* LargerStrip(std::string_view name, int scale) {
  static std::map<std::string, std::unique_ptr<TBitmap>, std::less<>> strips;  // the GUI thread's
  // The scale is part of the resource name, so CHECKBOX at scale 2 is looked up as CHECKBOX@2x.
  const std::string key = std::string(name) + "@" + std::to_string(scale) + "x";
  auto it = strips.find(key);
  if (it == strips.end()) {
    auto strip = std::make_unique<TBitmap>();
    try {
      strip->LoadFromResourceName(key);
    } catch (const Exception&) {
      // The null is stored in the map as well, so a set that could not be loaded is not tried
      // again at later paints.
      strip.reset();
    }
    it = strips.emplace(key, std::move(strip)).first;
  }
  return it->second.get();
}

// Where cell `index` (OnOff * 2 + enabled) lies in a strip: left column on, right column
// off; top row enabled, bottom row disabled.
TPoint CellPlace(int index) {
  // Index 3, on and enabled, gives column 0 and row 0; index 0, off and disabled, gives column 1
  // and row 1.
  static constexpr TPoint kPlaces[] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}};
  return kPlaces[index];
}

// Cell `index` of `strip` into `cell` (the strip's device pixels, halved each way).
void CutCell(const TBitmap& strip, int index, TBitmap& cell) {
  // Halving rounds down, so in a strip of odd width or height the last column or row belongs to no
  // cell.
  const int w = strip.DeviceWidth() / 2, h = strip.DeviceHeight() / 2;
  const TPoint at = CellPlace(index);
  cell.SetSize(w, h);
  for (int y = 0; y < h; ++y) std::copy_n(strip.ScanLine(at.Y * h + y) + at.X * w, w, cell.ScanLine(y));
}

// A glyph may show at most this much larger than its cells.
constexpr double kMaxGlyphZoom = 8;
}  // namespace

// One style's four cells, indexed as CellPlace describes, with the size they have in common.
// Buttons hold it through a pointer to const, since one set may serve many of them.
struct TOnOffBut::TGlyphCells {
  std::array<TBitmap, 4> Cells;
  int Width = 0, Height = 0;

  explicit TGlyphCells(const TBitmap& strip) : Width(strip.DeviceWidth() / 2), Height(strip.DeviceHeight() / 2) {
    for (int i = 0; i < 4; ++i) CutCell(strip, i, Cells[i]);
  }
  // oobsUser's own set: a cross when off, a small circle when on, white when disabled.
  TGlyphCells() : Width(20), Height(20) {
    for (TBitmap& cell : Cells) cell.SetSize(20, 20);
    // Only the two enabled cells are drawn on: 1 is off and 3 is on. Cells 0 and 2 stay as SetSize
    // leaves them.
    TCanvas* off = Cells[1].Canvas();
    off->MoveTo(0, 0);
    off->LineTo(20, 20);
    off->MoveTo(0, 20);
    off->LineTo(20, 0);
    Cells[3].Canvas()->Ellipse(5, 5, 15, 15);
  }

  // The cells of a style's strip, read once for the program (a strip is the program's own
  // and never changes); a strip that is not there raises as reading it would.
  static std::shared_ptr<const TGlyphCells> OfStrip(std::string_view name) {
    static std::map<std::string, std::shared_ptr<const TGlyphCells>, std::less<>> read;  // the GUI thread's
    if (const auto it = read.find(name); it != read.end()) {
      // A cached name is checked against the resources again, so asking for a missing strip raises
      // whether or not it was read before.
      if (!HasResource(name)) throw EResNotFound(Fmt(SResNotFound, {name}));
      return it->second;
    }
    TBitmap strip;
    strip.LoadFromResourceName(name);
    // The entry is made only after loading succeeded, so a load that raises leaves nothing behind
    // in the map.
    return read.emplace(std::string(name), std::make_shared<const TGlyphCells>(strip)).first->second;
  }
  static std::shared_ptr<const TGlyphCells> OfUser() {
    static const auto drawn = std::make_shared<const TGlyphCells>();
    return drawn;
  }
};

// ---- text layout --------------------------------------------------------------------------

namespace {
// Text origins far outside the button draw nothing; keep them where small offsets stay in range.
int Far(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -(1 << 30), 1 << 30)); }
}  // namespace

// Gives the top left corner of a text of size w by h beside the glyph. Sums are made in 64 bits
// and limited only at the end, so extreme spaces cannot overflow. Centred on the right with W =
// 100, L = 40, GW = 20 and w = 10, x is (100 - 40 - 20 - 10) / 2 + 40 + 20 + 1 = 76. A text wider
// than its room gets a start that overlaps the glyph or leaves the button.
TPoint OnOffTextOrigin(TOnOffTextSide side, TAlignment alignment, int w, int h, const TOnOffLayout& g) {
  const std::int64_t W = g.Width, L = g.LeftSpace, T = g.TopSpace, GW = g.GlyphWidth, GH = g.GlyphHeight;
  // Side texts are centred on the glyph's height, not the button's: T = 15, GH = 20 and h = 13
  // give 15 + 3 = 18.
  const int besideY = Far(T + (GH - h) / 2);
  switch (side) {
    case TOnOffTextSide::Left:
      switch (alignment) {
        case TAlignment::taLeftJustify: return {4, besideY};
        case TAlignment::taRightJustify: return {Far(L - w - 3), besideY};
        default: return {Far((L - w) / 2), besideY};
      }
    case TOnOffTextSide::Right:
      switch (alignment) {
        case TAlignment::taLeftJustify: return {Far(L + GW + 4), besideY};
        case TAlignment::taRightJustify: return {Far(W - w - 4), besideY};
        default: return {Far((W - L - GW - w) / 2 + L + GW + 1), besideY};
      }
    case TOnOffTextSide::Top:
    case TOnOffTextSide::Bottom: {
      // Above and below, a gap of 4 separates text and glyph. Left and right alignment refer to
      // the button's edges here, while centring refers to the glyph, so a centred text follows the
      // glyph when that moves.
      const int y = Far(side == TOnOffTextSide::Top ? T - h - 4 : T + GH + 4);
      switch (alignment) {
        case TAlignment::taLeftJustify: return {4, y};
        case TAlignment::taRightJustify: return {Far(W - w - 4), y};
        default: return {Far(L + (GW - w) / 2), y};
      }
    }
  }
  // Reached only with a side outside the enumeration.
  return {};
}

// ---- published properties ---------------------------------------------------------------

namespace {
// LeftSpace or TopSpace, always stored, as a form file keeps it (TOnOffBut::StoredSpaces).
TPropInfo StoredSpace(TPropInfo p, bool left) {
  // Replaces just the getter; the setter that IntProp installed stays, so reading a form still
  // goes through SetLeftSpace or SetTopSpace.
  p.Get = [left](const TPersistent& o) {
    const TPoint spaces = As<TOnOffBut>(o).StoredSpaces();
    return TPropValue(std::int64_t{left ? spaces.X : spaces.Y});
  };
  return std::move(p).StoredIf([](const TPersistent&) { return true; });
}
}  // namespace

const TClassInfo& TOnOffBut::StaticClass() {
  using C = TOnOffBut;
  auto always = [](const TPersistent&) { return true; };
  const std::string empty;
  static const TClassInfo info(
      "TOnOffBut", &TGraphicControl::StaticClass(),
      {
          BoolProp<C>("AllowAllOff", &C::AllowAllOff, &C::SetAllowAllOff).StoredIf(always),
          BoolProp<C>("AutoCenter", &C::AutoCenter, &C::SetAutoCenter).StoredIf(always),
          StringProp<C>("BottomText", &C::BottomText, &C::SetBottomText).WithDefault(empty),
          EnumProp<C>("BottomTextAlignment", AlignmentInfo(), &C::BottomTextAlignment, &C::SetBottomTextAlignment)
              .StoredIf(always),
          EnumProp<C>("ButtonStyle", OnOffButStyleInfo(), &C::ButtonStyle, &C::SetButtonStyle).StoredIf(always),
          ColorProp<C>("ColorBackgnd", &C::ColorBackgnd, &C::SetColorBackgnd).StoredIf(always),
          EnumProp<C>("ColorScheme", ColorSchemeInfo(), &C::ColorScheme, &C::SetColorScheme).StoredIf(always),
          ColorProp<C>("ColorText", &C::ColorText, &C::SetColorText).StoredIf(always),
          BoolProp<C>("Enabled", &C::Enabled, &C::SetEnabled).WithDefault(std::int64_t{1}),
          EnumProp<C>("FrameStyle", FrameStyleInfo(), &C::FrameStyle, &C::SetFrameStyle).StoredIf(always),
          IntProp<C>("GroupIndex", &C::GroupIndex, &C::SetGroupIndex).WithDefault(std::int64_t{0}),
          StoredSpace(IntProp<C>("LeftSpace", &C::LeftSpace, &C::SetLeftSpace), true),
          StringProp<C>("LeftText", &C::LeftText, &C::SetLeftText).WithDefault(empty),
          EnumProp<C>("LeftTextAlignment", AlignmentInfo(), &C::LeftTextAlignment, &C::SetLeftTextAlignment)
              .StoredIf(always),
          EnumProp<C>("Mode", OOButModeInfo(), &C::Mode, &C::SetMode).StoredIf(always),
          EnumProp<C>("MouseAction", OOButMouseActionInfo(), &C::MouseAction, &C::SetMouseAction).StoredIf(always),
          BoolProp<C>("OnOff", &C::OnOff, &C::SetOnOff).StoredIf(always),
          StringProp<C>("RightText", &C::RightText, &C::SetRightText).WithDefault(empty),
          EnumProp<C>("RightTextAlignment", AlignmentInfo(), &C::RightTextAlignment, &C::SetRightTextAlignment)
              .StoredIf(always),
          StoredSpace(IntProp<C>("TopSpace", &C::TopSpace, &C::SetTopSpace), false),
          StringProp<C>("TopText", &C::TopText, &C::SetTopText).WithDefault(empty),
          EnumProp<C>("TopTextAlignment", AlignmentInfo(), &C::TopTextAlignment, &C::SetTopTextAlignment)
              .StoredIf(always),
          BoolProp<C>("Transparent", &C::Transparent, &C::SetTransparent).StoredIf(always),
          ControlProp("Anchors"),
          ControlProp("Font"),
          ControlProp("ParentShowHint"),
          ControlProp("PopupMenu"),
          ControlProp("ShowHint"),
          ControlProp("Visible"),
          ControlProp("OnClick"),
          ControlProp("OnDblClick"),
          ControlProp("OnMouseMove"),
          ControlProp("OnMouseDown"),
          ControlProp("OnMouseUp"),
          ControlProp("OnResize"),
      },
      ComponentFactory<TOnOffBut>());
  return info;
}
const TClassInfo& TOnOffBut::ClassType() const { return StaticClass(); }

void RegisterOnOffBut() { RegisterClass(TOnOffBut::StaticClass()); }

// ---- life cycle -------------------------------------------------------------------------

TOnOffBut::TOnOffBut(TComponent* owner) : TGraphicControl(owner) {
  // The glyph's size comes from its cells, so they are fetched before anything can place or paint
  // it.
  LoadStyleGlyphs();
  SetWidth(100);
  SetHeight(50);
  // Installed after sizing, so a new button is not centred.
  OnResize = TNotifyEvent([this](TObject*) { HandleResize(); });
}

TOnOffBut::~TOnOffBut() = default;

// ---- glyphs -----------------------------------------------------------------------------

const TBitmap& TOnOffBut::CellImage(int index) const { return cells_->Cells.at(index); }

// The order matters: UseCells sets the cell size and stripName_ decides whether the glyph may
// grow, and SizeGlyph reads both.
void TOnOffBut::LoadStyleGlyphs() {
  const bool user = buttonStyle_ == TOnOffButStyle::oobsUser;
  UseCells(user ? TGlyphCells::OfUser() : TGlyphCells::OfStrip(GlyphStripName(buttonStyle_)));
  stripName_ = user ? std::string_view{} : GlyphStripName(buttonStyle_);
  SizeGlyph();
}

// Takes the cells from a strip the caller supplies. Clearing stripName_ marks them as having no
// larger sets, so SizeGlyph keeps them at their own size and DeviceCell hands them out
// unresampled.
void TOnOffBut::CutGlyphStrip(const TBitmap& strip) {
  UseCells(std::make_shared<const TGlyphCells>(strip));
  stripName_ = {};
  SizeGlyph();
}

void TOnOffBut::UseCells(std::shared_ptr<const TGlyphCells> cells) {
  cells_ = std::move(cells);
  cellWidth_ = cells_->Width;
  cellHeight_ = cells_->Height;
}

// The glyph's size on the button: its cells', grown with a form scaled above the design
// resolution where the style's strips come in larger sets.
void TOnOffBut::SizeGlyph() {
  // Growth applies only to named strips and never goes below the cell's own size. A cell 20 wide
  // becomes 30 at a factor of 1.5, stays 20 at 0.5 and stops at 160 from a factor of 8 upwards.
  const double zoom = stripName_.empty() ? 1 : std::clamp(scaledBy_, 1.0, kMaxGlyphZoom);
  glyphWidth_ = zoom == 1 ? cellWidth_ : static_cast<int>(std::lrint(cellWidth_ * zoom));
  glyphHeight_ = zoom == 1 ? cellHeight_ : static_cast<int>(std::lrint(cellHeight_ * zoom));
  // The fitted copies were made for the previous cells or size, and DeviceCell checks only their
  // size, so they must be dropped here.
  for (auto& cell : deviceCells_) cell.reset();
}

// Returns the cell fitted to the device pixels it will cover: the shared cell itself when that
// already fits or has no named strip, otherwise a copy kept for each index. The reference to a
// copy holds only until the next SizeGlyph or a call that needs another size.
const TBitmap& TOnOffBut::DeviceCell(int index, const TDeviceScale& scale) {
  const TBitmap& cell = CellImage(index);
  const int dw = scale.X(glyphWidth_), dh = scale.Y(glyphHeight_);
  if (stripName_.empty() || (dw == cell.Width() && dh == cell.Height())) return cell;
  std::unique_ptr<TBitmap>& shown = deviceCells_[index];
  if (shown && shown->DeviceWidth() == dw && shown->DeviceHeight() == dh) return *shown;
  // The set of the next larger number of device pixels to each pixel, or the finest.
  int k = 1;
  while (k < 3 && (k * cellWidth_ < dw || k * cellHeight_ < dh)) ++k;
  // A 20 x 20 cell wanted at 30 device pixels stops at k = 2, since 40 covers 30; wanted at 50 or
  // at 70 it ends at k = 3.
  TBitmap larger;
  const TBitmap* strip = k > 1 ? LargerStrip(stripName_, k) : nullptr;
  if (strip) CutCell(*strip, index, larger);
  // Without a larger strip the ordinary cell is enlarged instead, so a style still shows where its
  // finer sets are absent.
  const TBitmap& source = strip ? larger : cell;
  shown = std::make_unique<TBitmap>();
  shown->SetDeviceScale(scale);
  shown->SetSize(glyphWidth_, glyphHeight_);
  // With an exact match the rows are copied as they are, which spares the averaging.
  if (source.DeviceWidth() == dw && source.DeviceHeight() == dh)
    for (int y = 0; y < dh; ++y) std::copy_n(source.ScanLine(y), dw, shown->ScanLine(y));
  else
    ResampleGlyph(source, *shown);
  return *shown;
}

// Factors multiply up over repeated calls: 3 / 2 followed by 2 / 1 leaves scaledBy_ three times
// what it was. It must be updated before SizeGlyph, and the glyph sized before CenterGlyph. A
// divisor of zero or less is ignored.
void TOnOffBut::ScaleContent(int m, int d) {
  if (d <= 0 || m == d) return;
  leftSpace_ = MulDivClamped(leftSpace_, m, d);
  topSpace_ = MulDivClamped(topSpace_, m, d);
  scaledBy_ *= static_cast<double>(m) / d;
  SizeGlyph();
  if (autoCenter_) {
    CenterGlyph();
  } else {
    leftSpace_ = std::min(leftSpace_, Width());
    topSpace_ = std::min(topSpace_, Height());
  }
}

void TOnOffBut::Loaded() {
  TGraphicControl::Loaded();
  // Centred spaces may rightly be negative, when the glyph is larger than the button, so only
  // spaces set by hand are raised to 0.
  if (autoCenter_) return;
  leftSpace_ = std::max(leftSpace_, 0);
  topSpace_ = std::max(topSpace_, 0);
}

void TOnOffBut::SetButtonStyle(TOnOffButStyle style) {
  if (style == buttonStyle_) return;
  buttonStyle_ = style;
  LoadStyleGlyphs();
  // The new style's cells may differ in size, so the old centred position no longer holds.
  if (autoCenter_) CenterGlyph();
  Invalidate();
}

// ---- placement --------------------------------------------------------------------------

TPoint TOnOffBut::StoredSpaces() const {
  // For a centred glyph that has grown, the position of the ungrown cell is reported. With a width
  // of 100, a cell of 20 and a glyph of 30, leftSpace_ is 35 but 40 is stored, so the growth does
  // not enter the form file.
  if (!autoCenter_ || (glyphWidth_ == cellWidth_ && glyphHeight_ == cellHeight_)) return {leftSpace_, topSpace_};
  return {static_cast<int>((std::int64_t{Width()} - cellWidth_) / 2),
          static_cast<int>((std::int64_t{Height()} - cellHeight_) / 2)};
}

void TOnOffBut::CenterGlyph() {
  // The result is negative when the glyph is wider than the button: width 10 and glyph 20 give -5,
  // which lets it stick out equally on both sides.
  leftSpace_ = static_cast<int>((std::int64_t{Width()} - glyphWidth_) / 2);
  topSpace_ = static_cast<int>((std::int64_t{Height()} - glyphHeight_) / 2);
}

// Negative values are ignored. While AutoCenter is on, the requested value is dropped and the
// glyph is centred again; otherwise the value is capped, so 250 on a button 100 wide becomes 100.
void TOnOffBut::SetLeftSpace(int space) {
  if (space == leftSpace_ || space < 0) return;
  if (autoCenter_)
    CenterGlyph();
  else
    leftSpace_ = std::min(space, Width());
  Invalidate();
}

void TOnOffBut::SetTopSpace(int space) {
  if (space == topSpace_ || space < 0) return;
  if (autoCenter_)
    CenterGlyph();
  else
    topSpace_ = std::min(space, Height());
  Invalidate();
}

// Switching off leaves the glyph where centring put it. A transparent button must be invalidated
// so that its parent redraws what the glyph uncovered, whereas an opaque one covers its own ground
// and can paint at once.
void TOnOffBut::SetAutoCenter(bool on) {
  if (on == autoCenter_) return;
  autoCenter_ = on;
  if (on) CenterGlyph();
  if (transparent_)
    Invalidate();
  else
    PaintNow();
}

void TOnOffBut::HandleResize() {
  // Without a parent there is nothing to paint on, and without AutoCenter the spaces do not depend
  // on the size.
  if (!Parent() || !autoCenter_) return;
  CenterGlyph();
  if (transparent_)
    Invalidate();
  else
    PaintNow();
}

// ---- plain setters ----------------------------------------------------------------------

void TOnOffBut::SetText(int side, const std::string& text) {
  // The side is an index in the order left, right, top, bottom, the same that kOrder in Compose
  // relies on.
  if (text == texts_[side]) return;
  texts_[side] = text;
  Invalidate();
  // The texts make up the accessible name, so a new text is a new name.
  NotifyAccessible(TAccessibleChange::acName);
}

void TOnOffBut::SetAlignment(int side, TAlignment alignment) {
  if (alignment == alignments_[side]) return;
  alignments_[side] = alignment;
  Invalidate();
}

void TOnOffBut::SetColorBackgnd(TColor color) {
  if (color == colorBackgnd_) return;
  colorBackgnd_ = color;
  PaintNow();
}

void TOnOffBut::SetColorText(TColor color) {
  if (color == colorText_) return;
  colorText_ = color;
  PaintNow();
}

void TOnOffBut::SetColorScheme(TColorScheme scheme) {
  if (scheme == colorScheme_) return;
  colorScheme_ = scheme;
  // The scheme itself is not consulted while painting; these two derived colours are what Compose
  // hands to the frame.
  const bool system = scheme == TColorScheme::csSystem;
  colorShadow_ = system ? clBtnShadow : clGray;
  colorHighlight_ = system ? clBtnHighlight : clWhite;
  Invalidate();
}

void TOnOffBut::SetFrameStyle(TFrameStyle style) {
  if (style == frameStyle_) return;
  frameStyle_ = style;
  PaintNow();
}

void TOnOffBut::SetTransparent(bool on) {
  if (on == transparent_) return;
  transparent_ = on;
  Invalidate();
}

// The button keeps a flag of its own beside the platform's, and the two can differ. If the own
// flag was on and the platform's already off, SetEnabled(false) changes nothing for the base
// class, so the last line announces it. When the platform's flag does change, the base class has
// told of it and a second notice is avoided.
void TOnOffBut::SetEnabled(bool enabled) {
  const bool was = ownEnabled_, platformWas = TGraphicControl::Enabled();
  ownEnabled_ = enabled;
  TGraphicControl::SetEnabled(enabled);  // tells of a change of the platform's flag
  Invalidate();
  if (was != enabled && platformWas == enabled) NotifyAccessible(TAccessibleChange::acEnabled);
}

// ---- state and groups -------------------------------------------------------------------

void TOnOffBut::SetOnOff(bool on) {
  if (on == onOff_) return;
  // In a group that must keep one button on, a button cannot be switched off directly; it goes off
  // when a sibling goes on, through FollowGroup.
  if (groupIndex_ != 0 && !allowAllOff_ && !on) return;
  onOff_ = on;
  ShowSwitched();
  if (onOff_) NotifyGroup();
  OnOffChanged(this, onOff_);
}

void TOnOffBut::ShowSwitched() {
  PaintNow();
  NotifyAccessible(TAccessibleChange::acChecked);
}

// The broadcast carries the new rule to the whole group, because FollowGroup copies it from the
// sender.
void TOnOffBut::SetAllowAllOff(bool allow) {
  if (allow == allowAllOff_) return;
  allowAllOff_ = allow;
  NotifyGroup();
}

// Joining a group has effect at once: if this button is on, members that are on go off, and the
// members take over its AllowAllOff. With index 0 nothing is sent.
void TOnOffBut::SetGroupIndex(int index) {
  if (index == groupIndex_) return;
  groupIndex_ = index;
  NotifyGroup();
}

void TOnOffBut::SetMode(TOOButMode mode) {
  mode_ = mode;
  const bool wasOn = onOff_;
  // Written directly, since SetOnOff would refuse to switch off inside a group that must keep one
  // button on.
  if (mode == TOOButMode::oobmSpeedBut) onOff_ = false;
  Invalidate();
  if (wasOn != onOff_) {
    NotifyAccessible(TAccessibleChange::acChecked);
    OnOffChanged(this, onOff_);
  }
}

void TOnOffBut::NotifyGroup() {
  if (groupIndex_ == 0 || !Parent()) return;
  // WParam carries the group and LParam the sender's address, which receivers look up among their
  // siblings before using it.
  TMessage message{CM_BUTTONPRESSED, groupIndex_, reinterpret_cast<std::intptr_t>(this), 0};
  Parent()->Broadcast(message);
}

void TOnOffBut::Dispatch(TMessage& message) {
  if (message.Msg == CM_BUTTONPRESSED)
    ButtonPressed(message);
  else
    TGraphicControl::Dispatch(message);
}

void TOnOffBut::ButtonPressed(TMessage& message) {
  if (message.WParam != groupIndex_) return;
  // Only a sibling's address is followed, so a message with any other LParam is ignored
  // rather than trusted; of the siblings only other on/off buttons count.
  TOnOffBut* sender = nullptr;
  if (TWinControl* parent = Parent())
    for (int i = 0; i < parent->ControlCount(); ++i)
      if (reinterpret_cast<std::intptr_t>(parent->Controls(i)) == message.LParam)
        sender = dynamic_cast<TOnOffBut*>(parent->Controls(i));
  if (sender) FollowGroup(*sender);
}

// Brings this button into line with a sibling that changed. The state is written directly, because
// SetOnOff could refuse it, and nothing is broadcast from here, so one change cannot echo through
// the group. AllowAllOff is taken over even when the state stays.
void TOnOffBut::FollowGroup(const TOnOffBut& sender) {
  if (&sender == this) return;
  if (sender.onOff_ && onOff_) {
    onOff_ = false;
    ShowSwitched();
    OnOffChanged(this, false);
  }
  allowAllOff_ = sender.allowAllOff_;
}

// ---- mouse ------------------------------------------------------------------------------

bool TOnOffBut::Accepts(TMouseButton button, int x, int y) const {
  if (mouseAction_ == TOOButMouseAction::oomaNone || button != TMouseButton::mbLeft) return false;
  // The glyph's edges are excluded: with leftSpace_ = 40 and glyphWidth_ = 20, x counts from 41 to
  // 59. The sums are 64-bit so that a huge space cannot wrap around.
  if (mouseAction_ == TOOButMouseAction::oomaFocused)
    return x > leftSpace_ && x < std::int64_t{leftSpace_} + glyphWidth_ && y > topSpace_ &&
           y < std::int64_t{topSpace_} + glyphHeight_;
  return true;
}

void TOnOffBut::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  if (!Accepts(button, x, y)) return;
  // Pressed is raised for every accepted press, also when the group rule on the next line keeps
  // the button on.
  Pressed(this);
  if (groupIndex_ != 0 && !allowAllOff_ && onOff_) return;
  onOff_ = !onOff_;
  ShowSwitched();
  if (onOff_) NotifyGroup();
  OnOffChanged(this, onOff_);
}

void TOnOffBut::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  if (!Accepts(button, x, y)) return;
  Released(this);
  if (mode_ == TOOButMode::oobmSpeedBut) {
    // A speed button is on only while held. It may already be off here, for instance when a
    // handler switched it, and then OnOffChanged is not raised again.
    const bool was = onOff_;
    onOff_ = false;
    ShowSwitched();
    if (was) OnOffChanged(this, false);
  }
  TGraphicControl::Click();
  Clicked(this);
}

// ---- accessibility ----------------------------------------------------------------------

TAccessibleInfo TOnOffBut::AccessibleInfo() const {
  TAccessibleInfo info = TGraphicControl::AccessibleInfo();
  // Speed mode decides the role before the group does. A group that must keep one button on acts
  // as radio buttons; one that may be all off is a set of check boxes.
  if (mode_ == TOOButMode::oobmSpeedBut)
    info.Role = TAccessibleRole::arToggleButton;
  else if (groupIndex_ != 0 && !allowAllOff_)
    info.Role = TAccessibleRole::arRadioButton;
  else
    info.Role = TAccessibleRole::arCheckBox;
  std::string texts;
  // The name joins the texts in reading order: a top text Pump and a right text on give Pump on.
  // With no texts the base class's name stays.
  for (const std::string* text : {&TopText(), &LeftText(), &RightText(), &BottomText()})
    if (!text->empty()) texts += (texts.empty() ? "" : " ") + *text;
  if (!texts.empty()) info.Name = texts;
  info.Enabled = ownEnabled_;
  info.Checked = onOff_;
  if (mouseAction_ != TOOButMouseAction::oomaNone)
    info.Action = mode_ == TOOButMode::oobmSpeedBut ? TAccessibleAction::aaPress : TAccessibleAction::aaToggle;
  return info;
}

void TOnOffBut::DoAccessibleAction() {
  // As the mouse: a disabled button hears nothing.
  if (!ownEnabled_ || !TGraphicControl::Enabled() || mouseAction_ == TOOButMouseAction::oomaNone) return;
  // The glyph's middle is used because oomaFocused accepts only points inside the glyph: 40 + 20 /
  // 2 = 50 lies within 41 to 59.
  const int x = ClampToInt(std::int64_t{leftSpace_} + glyphWidth_ / 2);
  const int y = ClampToInt(std::int64_t{topSpace_} + glyphHeight_ / 2);
  // A full press and release runs the same group rules and raises the same events as a click
  // would.
  MouseDown(TMouseButton::mbLeft, TShiftState{TShiftStateItem::ssLeft}, x, y);
  MouseUp(TMouseButton::mbLeft, TShiftState{}, x, y);
}

// ---- copying ----------------------------------------------------------------------------

void TOnOffBut::Assign(const TPersistent* source) {
  const auto* src = dynamic_cast<const TOnOffBut*>(source);
  if (!src) {
    TGraphicControl::Assign(source);
    return;
  }
  if (src == this) return;
  // The old values are kept so that only real changes are announced, once the copy is complete.
  // GroupIndex, AllowAllOff and Mode are not copied, and no group message is sent.
  const bool wasOn = onOff_, wasEnabled = ownEnabled_;
  const auto oldTexts = texts_;
  leftSpace_ = src->leftSpace_;
  topSpace_ = src->topSpace_;
  autoCenter_ = src->autoCenter_;
  texts_ = src->texts_;
  frameStyle_ = src->frameStyle_;
  alignments_ = src->alignments_;
  colorBackgnd_ = src->colorBackgnd_;
  colorScheme_ = src->colorScheme_;
  colorShadow_ = src->colorShadow_;
  colorHighlight_ = src->colorHighlight_;
  colorDark_ = src->colorDark_;
  onOff_ = src->onOff_;
  cells_ = src->cells_;
  buttonStyle_ = src->buttonStyle_;
  mouseAction_ = src->mouseAction_;
  colorText_ = src->colorText_;
  stripName_ = src->stripName_;
  cellWidth_ = src->cellWidth_;
  cellHeight_ = src->cellHeight_;
  scaledBy_ = src->scaledBy_;
  // Needs the strip name, cell size and scale copied above; it also drops copies fitted for the
  // previous glyph.
  SizeGlyph();
  transparent_ = src->transparent_;
  ownEnabled_ = src->ownEnabled_;
  Invalidate();
  if (oldTexts != texts_) NotifyAccessible(TAccessibleChange::acName);
  if (wasOn != onOff_) NotifyAccessible(TAccessibleChange::acChecked);
  if (wasEnabled != ownEnabled_) NotifyAccessible(TAccessibleChange::acEnabled);
  if (wasOn != onOff_) OnOffChanged(this, onOff_);
}

void TOnOffBut::AssignTo(TPersistent* dest) const {
  if (auto* target = dynamic_cast<TOnOffBut*>(dest)) {
    target->Assign(this);
    return;
  }
  TGraphicControl::AssignTo(dest);
}

// ---- painting ---------------------------------------------------------------------------

void TOnOffBut::DrawLayerText(TBitmap& composition, TBitmap& mask, int x, int y, const std::string& text,
                              TColor color) {
  // Only the picture's font takes the colour. The mask's font stays black as Compose set it, which
  // marks the text's pixels as covering the parent.
  composition.Canvas()->Font()->SetColor(color);
  composition.Canvas()->TextOut(x, y, text);
  mask.Canvas()->TextOut(x, y, text);
}

// Settles transparency inside the glyph. A key pixel takes the ground colour and leaves the mask
// as it is, so the parent shows there if the button is transparent; any other pixel turns the mask
// black.
void TOnOffBut::KeyPass(TBitmap& composition, TBitmap& maskBitmap, const TRect& glyph) {
  // The rows are addressed directly, so the glyph's rectangle is cut to the bitmap first; a glyph
  // partly outside the visible part would otherwise reach beyond them.
  const TRect area = composition.DeviceScale()
                         .Map(glyph)
                         .Intersected(Rect(0, 0, composition.DeviceWidth(), composition.DeviceHeight()));
  if (area.IsEmpty()) return;
  const TPixel key = PixelOf(kGlyphKeyColor);
  const TPixel ground = transparent_ ? PixelOf(clBlack) : PixelOf(ColorToRGB(colorBackgnd_));
  const TPixel black = PixelOf(clBlack);
  // Each pixel decides alone, so rows are walked in memory order.
  for (int y = area.Top; y < area.Bottom; ++y) {
    TPixel* shown = composition.ScanLine(y);
    TPixel* mask = maskBitmap.ScanLine(y);
    for (int x = area.Left; x < area.Right; ++x) {
      if (shown[x] == key)
        shown[x] = ground;
      else
        mask[x] = black;
    }
  }
}

// Builds the picture and its mask for the visible part and reports that part. False means there is
// nothing to show, and the bitmaps must then not be used.
bool TOnOffBut::Compose(TBitmap& composition, TBitmap& maskBitmap, TRect& part) {
  if (!Visible() || Loading() || !Parent()) return false;
  TCanvas* canvas = Canvas();
  // Only the part the parent can show is composed, so a button far larger than its form
  // costs no more than one of the form's size. `at` moves button coordinates onto it.
  part = VisibleRect();
  if (part.IsEmpty()) return false;
  const int W = part.Width(), H = part.Height();
  // With part.Left = 30, button position 41 becomes 11 in the bitmap. Everything drawn below must
  // go through this shift or it lands in the wrong place whenever the button is partly hidden.
  const auto at = [&](std::int64_t x, std::int64_t y) { return TPoint{Far(x - part.Left), Far(y - part.Top)}; };
  canvas->Font()->Assign(Font());
  // One height, measured from a sample with tall and deep characters, serves all four texts, so
  // their vertical place does not depend on their letters.
  const int h = canvas->TextHeight("(8g]}ÜÄ§");

  // Both pictures lie on the surface's device grid where they go.
  const TDeviceScale scale = canvas->DeviceScaleAt({part.Left, part.Top});
  composition.SetDeviceScale(scale);
  composition.SetSize(W, H);
  maskBitmap.SetDeviceScale(scale);
  maskBitmap.SetSize(W, H);
  TCanvas* mask = maskBitmap.Canvas();
  mask->Font()->Assign(Font());
  mask->Brush()->SetColor(clWhite);
  mask->Pen()->SetColor(clWhite);
  // White in the mask lets the parent through, so the mask starts fully open and is blackened
  // where something is drawn.
  mask->FillRect(Rect(0, 0, W, H));
  mask->Font()->SetColor(clBlack);

  TCanvas* comp = composition.Canvas();
  comp->Font()->Assign(Font());
  if (transparent_) {
    // The see-through output ANDs the mask with the parent and ORs the picture over it, which
    // is sound only for a mask of black and white: texts go on without smoothing, the same
    // pixels in both. (Blending partly covered pixels instead would darken their edges anew
    // at every paint over the previous picture.)
    comp->Font()->SetQuality(TFontQuality::fqNonAntialiased);
    mask->Font()->SetQuality(TFontQuality::fqNonAntialiased);
  }
  // Black is the neutral ground for a transparent button, as ORing it changes nothing.
  const TColor ground = transparent_ ? clBlack : colorBackgnd_;
  comp->Pen()->SetColor(ground);
  comp->Brush()->SetColor(ground);
  comp->FillRect(Rect(0, 0, W, H));

  const TOnOffLayout layout{Width(), leftSpace_, topSpace_, glyphWidth_, glyphHeight_};
  static constexpr TOnOffTextSide kOrder[] = {TOnOffTextSide::Left, TOnOffTextSide::Right, TOnOffTextSide::Top,
                                              TOnOffTextSide::Bottom};
  for (int side = 0; side < 4; ++side) {
    const std::string& text = texts_[side];
    if (text.empty()) continue;  // draws nothing and reserves nothing
    const int w = canvas->TextWidth(text);  // in the button's own font, as h
    const TPoint origin = OnOffTextOrigin(kOrder[side], alignments_[side], w, h, layout);
    const TPoint p = at(origin.X, origin.Y);
    if (ownEnabled_) {
      DrawLayerText(composition, maskBitmap, p.X, p.Y, text, colorText_);
    } else {
      // The mask, like the picture, keeps the lit copy where the grey copy's cell lies: a
      // mask that let the parent through there would OR a highlight that is not white over it.
      comp->Brush()->SetStyle(TBrushStyle::bsClear);
      mask->Brush()->SetStyle(TBrushStyle::bsClear);
      // The light copy goes first, one pixel right and down, so that the grey text lies over it
      // and looks engraved.
      DrawLayerText(composition, maskBitmap, p.X + 1, p.Y + 1, text, clBtnHighlight);
      DrawLayerText(composition, maskBitmap, p.X, p.Y, text, clGrayText);
    }
  }

  // The glyph is drawn one pixel further right and down than the spaces say.
  const TPoint g = at(std::int64_t{leftSpace_} + 1, std::int64_t{topSpace_} + 1);
  const TRect glyph = Bounds(g.X, g.Y, glyphWidth_, glyphHeight_);
  const TBitmap& cell = DeviceCell((onOff_ ? 2 : 0) + (ownEnabled_ ? 1 : 0), scale.At({glyph.Left, glyph.Top}));
  mask->Brush()->SetColor(clWhite);
  mask->Pen()->SetColor(clWhite);
  // Text reaching under the glyph has left black in the mask; reopening the area lets KeyPass
  // decide it by the glyph alone, just as the copy below overwrites the text in the picture.
  mask->FillRect(glyph);
  comp->SetCopyMode(TCopyMode::cmSrcCopy);
  comp->Draw(glyph.Left, glyph.Top, &cell);
  KeyPass(composition, maskBitmap, glyph);

  // The frame follows the whole button's edges, not the visible part's, so a hidden edge falls
  // outside the bitmap instead of appearing at the cut.
  const TPoint topLeft = at(0, 0), bottomRight = at(std::int64_t{Width()} - 1, std::int64_t{Height()} - 1);
  DrawFrame(comp, frameStyle_, topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y, colorHighlight_, clSilver,
            colorShadow_, clBlack, clBlack);
  // The frame is black in the mask whatever its colours, so the parent does not mix into it.
  DrawFrame(mask, frameStyle_, topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y, clBlack, clBlack, clBlack, clBlack,
            clBlack);
  return true;
}

void TOnOffBut::Paint() {
  // A setter paints at once; while its form is being read nothing shows yet, and the form's
  // first paint draws the button in its final state.
  if (!Visible() || Loading()) return;
  const TSysColorScope colors(WindowSysColors());  // the window's, also when painting at once
  TCanvas* canvas = Canvas();
  (void)canvas->ClipRect();  // raises when there is no parent window to paint on
  // Both pictures are made anew for each paint; the mask is not kept (MaskBitmap makes it
  // again), so that a button between paints holds no picture of its own.
  shownMask_.reset();
  TBitmap composition, mask;
  TRect part;
  if (!Compose(composition, mask, part)) return;
  const TRect all = Rect(0, 0, static_cast<int>(part.Width()), static_cast<int>(part.Height()));
  if (transparent_) {
    // ANDing the mask blackens the parent where the button covers it and keeps it elsewhere; ORing
    // the picture then fills in the colours. In the other order the mask would erase the picture.
    canvas->SetCopyMode(TCopyMode::cmSrcAnd);
    canvas->CopyRect(part, mask.Canvas(), all);
    canvas->SetCopyMode(TCopyMode::cmSrcPaint);
    canvas->Draw(part.Left, part.Top, &composition);
    // The copy mode stays on the canvas, so it is put back for whatever draws next.
    canvas->SetCopyMode(TCopyMode::cmSrcCopy);
  } else {
    canvas->SetCopyMode(TCopyMode::cmSrcCopy);
    canvas->Draw(part.Left, part.Top, &composition);
  }
}

// Makes the mask on request by composing the button again and discarding the picture, then keeps
// it until the next Paint drops it. When nothing can be composed, the result is an empty bitmap.
// The reference must not be held across a paint.
const TBitmap& TOnOffBut::MaskBitmap() const {
  if (!shownMask_) {
    auto mask = std::make_unique<TBitmap>();
    // Compose is not const, as it sets the canvas font and may fill the button's fitted cells, but
    // the button's published state stays untouched.
    auto* self = const_cast<TOnOffBut*>(this);
    const TSysColorScope colors(WindowSysColors());
    TBitmap composition;
    TRect part;
    if (!self->Compose(composition, *mask, part)) mask->SetSize(0, 0);
    shownMask_ = std::move(mask);
  }
  return *shownMask_;
}

}  // namespace qtk
