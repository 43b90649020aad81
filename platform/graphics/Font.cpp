/*
 * Keeps a font's attributes, converts them to a LOGFONTA record and turns that record into a QFont
 * for drawing. While a TFont holds a handle, the record behind it is what LogFont() returns;
 * otherwise the record is built from the attribute fields. Setters that affect the record
 * therefore drop the handle before they notify, and Handle() makes a new one on demand. ToQFont()
 * runs through LogFont() and QFontFromLogFont(), while AssignQFont() goes the other way through
 * the setters.
 */
#include "Font.h"
#include "QtConvert.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "TypInfo.h"
#include "Numerics.h"

namespace qtk {

// What an HFONT points to: a heap copy of the record, made by CreateFontIndirectA and freed by
// DeleteObject.
struct TFontObject {
  LOGFONTA Record;
};

namespace {

// Copied into each TFont by its constructor, so changing it leaves the resolution of existing
// fonts alone.
int gPixelsPerInch = 96;

// The length is bounded by the field because a record may fill it without a terminator.
std::string FaceOf(const LOGFONTA& record) {
  const char* face = record.lfFaceName;
  return std::string(face, strnlen(face, sizeof record.lfFaceName));
}

// Clearing the whole field first leaves no stale bytes after the name, which matters because
// Assign compares records byte by byte. Longer names are cut to leave room for the terminator.
void SetFace(LOGFONTA& record, std::string_view face) {
  std::memset(record.lfFaceName, 0, sizeof record.lfFaceName);
  std::memcpy(record.lfFaceName, face.data(), std::min(face.size(), sizeof record.lfFaceName - 1));
}

// Pitch in the low two bits of lfPitchAndFamily: 0 default, 1 fixed, 2 variable.
std::uint8_t PitchBits(TFontPitch pitch) {
  switch (pitch) {
    case TFontPitch::fpFixed: return 1;
    case TFontPitch::fpVariable: return 2;
    default: return 0;
  }
}

// Masks off the family bits above the pitch; the unused value 3 reads as the default pitch.
TFontPitch PitchOf(std::uint8_t bits) {
  switch (bits & 3) {
    case 1: return TFontPitch::fpFixed;
    case 2: return TFontPitch::fpVariable;
    default: return TFontPitch::fpDefault;
  }
}

// -v, wrapping for the most negative value as the platform's integers do.
int Negated(int v) { return static_cast<int>(0u - static_cast<unsigned>(v)); }

// A byte beyond the last enumerator becomes fqClearType, so the cast cannot produce a value past
// the end of the enumeration.
TFontQuality QualityOf(std::uint8_t quality) {
  return quality <= static_cast<std::uint8_t>(TFontQuality::fqClearType) ? static_cast<TFontQuality>(quality)
                                                                           : TFontQuality::fqClearType;
}

}  // namespace

// Returns the number of bytes copied, 0 for a null argument or a size that is not positive. A
// buffer smaller than the record receives just its leading bytes.
int GetObjectA(HFONT font, int size, void* buffer) {
  if (!font || !buffer || size <= 0) return 0;
  const int n = std::min(size, static_cast<int>(sizeof(LOGFONTA)));
  std::memcpy(buffer, &font->Record, static_cast<std::size_t>(n));
  return n;
}

// The caller owns the result and must either pass it to DeleteObject or hand it to a TFont through
// SetHandle.
HFONT CreateFontIndirectA(const LOGFONTA& record) {
  auto* font = new TFontObject{record};
  // Input need not be terminated; the last byte always is afterwards.
  font->Record.lfFaceName[sizeof font->Record.lfFaceName - 1] = '\0';
  return font;
}

// Null is allowed, and DropHandle relies on that.
void DeleteObject(HFONT font) { delete font; }

int FontPixelsPerInch() { return gPixelsPerInch; }
// Zero and negative values fall back to 96, since TFont divides by the resolution when it computes
// a point size.
void SetFontPixelsPerInch(int ppi) { gPixelsPerInch = ppi > 0 ? ppi : 96; }

// Matches the whole name without regard to case, so "arial" gives "Liberation Sans"; a face not in
// the table comes back unchanged.
std::string SubstituteFace(std::string_view face) {
  struct Entry {
    std::string_view From, To;
  };
  static constexpr Entry kTable[] = {
      {"MS Sans Serif", "Liberation Sans"},   {"Arial", "Liberation Sans"},
      {"Helvetica", "Liberation Sans"},       {"Tahoma", "Liberation Sans"},
      {"Verdana", "Liberation Sans"},         {"Segoe UI", "Liberation Sans"},
      {"Microsoft Sans Serif", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},     {"Courier", "Liberation Mono"},
  };
  auto same = [](std::string_view a, std::string_view b) {
    // The sizes must be compared first, because std::equal reads as many characters from b as a
    // has. The casts matter too: tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  };
  for (const Entry& e : kTable)
    if (same(e.From, face)) return std::string(e.To);
  return std::string(face);
}

const TEnumInfo& FontStyleInfo() {
  static const TEnumInfo info{"TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}};
  return info;
}

// ---- TFont ----------------------------------------------------------------------

std::span<const TIdentMapEntry> CharsetIdents() {
  static constexpr TIdentMapEntry kCharsets[] = {
      {0, "ANSI_CHARSET"},        {1, "DEFAULT_CHARSET"},     {2, "SYMBOL_CHARSET"},   {77, "MAC_CHARSET"},
      {128, "SHIFTJIS_CHARSET"},  {129, "HANGEUL_CHARSET"},   {130, "JOHAB_CHARSET"},  {134, "GB2312_CHARSET"},
      {136, "CHINESEBIG5_CHARSET"}, {161, "GREEK_CHARSET"},   {162, "TURKISH_CHARSET"}, {163, "VIETNAMESE_CHARSET"},
      {177, "HEBREW_CHARSET"},    {178, "ARABIC_CHARSET"},    {186, "BALTIC_CHARSET"}, {204, "RUSSIAN_CHARSET"},
      {222, "THAI_CHARSET"},      {238, "EASTEUROPE_CHARSET"}, {255, "OEM_CHARSET"},
  };
  return kCharsets;
}

const TClassInfo& TFont::StaticClass() {
  // The order a form file writes them in.
  static const TClassInfo info(
      "TFont", &TPersistent::StaticClass(),
      {OrdinalProp<TFont>("Charset", TTypeKind::Integer, &TFont::Charset, &TFont::SetCharset)
           .WithIdents(CharsetIdents()),
       ColorProp<TFont>("Color", &TFont::Color, &TFont::SetColor),
       IntProp<TFont>("Height", &TFont::Height, &TFont::SetHeight),
       StringProp<TFont>("Name", &TFont::Name, &TFont::SetName),
       SetProp<TFont>("Style", FontStyleInfo(), &TFont::Style, &TFont::SetStyle)});
  return info;
}
const TClassInfo& TFont::ClassType() const { return StaticClass(); }

TFont::TFont() : ppi_(FontPixelsPerInch()) {}

TFont::~TFont() { DropHandle(); }

// Notifies once at most, and only if the resulting record or the colour differs. The resolution is
// not copied, so the same height can mean another point size here: -16 is 12 points at 96 pixels
// per inch but 8 at 144.
void TFont::Assign(const TPersistent* source) {
  const auto* other = dynamic_cast<const TFont*>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  // Without this exit, DropHandle below would destroy the very record that is to be copied.
  if (other == this) return;
  const LOGFONTA before = LogFont();
  const TColor colorBefore = color_;
  name_ = other->name_;
  height_ = other->height_;
  style_ = other->style_;
  color_ = other->color_;
  charset_ = other->charset_;
  pitch_ = other->pitch_;
  quality_ = other->quality_;
  // A font set by handle carries escapement and orientation that the attributes cannot
  // express; the copy keeps them.
  DropHandle();
  // Cloned rather than shared, because each font deletes its own handle.
  if (other->handle_) handle_ = CreateFontIndirectA(other->handle_->Record);
  const LOGFONTA after = LogFont();
  if (std::memcmp(&before, &after, sizeof before) != 0 || colorBefore != color_) Changed();
}

// As in the other setters, an equal value keeps the handle and stays silent. The handle goes
// before Changed(), so a listener that asks for the record sees the new value.
void TFont::SetName(const std::string& name) {
  if (name == name_) return;
  name_ = name;
  DropHandle();
  Changed();
}

// A negative height is the pixel size of the characters, a positive one the height of the whole
// cell, and 0 selects the default size.
void TFont::SetHeight(int height) {
  if (height == height_) return;
  height_ = height;
  DropHandle();
  Changed();
}

// Derived from the height on each call: -16 at 96 pixels per inch gives 12. A positive cell height
// yields a negative size.
int TFont::Size() const { return Negated(MulDiv(height_, 72, ppi_)); }

void TFont::SetSize(int points) { SetHeight(Negated(MulDiv(points, ppi_, 72))); }

void TFont::SetStyle(TFontStyles style) {
  if (style == style_) return;
  style_ = style;
  DropHandle();
  Changed();
}

// The colour is not part of the platform font, so the handle (and its escapement) stays.
void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TFont::SetCharset(TFontCharset charset) {
  if (charset == charset_) return;
  charset_ = charset;
  DropHandle();
  Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
  if (pitch == pitch_) return;
  pitch_ = pitch;
  DropHandle();
  Changed();
}

void TFont::SetQuality(TFontQuality quality) {
  if (quality == quality_) return;
  quality_ = quality;
  DropHandle();
  Changed();
}

// The font keeps ownership; the handle is valid until an attribute other than the colour changes,
// another handle is set, Assign replaces it or the font is destroyed.
HFONT TFont::Handle() const {
  if (!handle_) handle_ = CreateFontIndirectA(LogFont());
  return handle_;
}

// Takes ownership of the handle and reads the attributes from its record. Null just drops the
// current handle and leaves the attributes as they are.
void TFont::SetHandle(HFONT font) {
  if (font == handle_) return;
  DropHandle();
  handle_ = font;
  if (font) {
    const LOGFONTA& r = font->Record;
    name_ = FaceOf(r);
    height_ = r.lfHeight;
    TFontStyles style;
    // The style is coarser than the weight: a record of weight 600 reads as not bold. It keeps its
    // 600 while the handle lives, but once a setter drops the handle the rebuilt record has
    // FW_NORMAL.
    if (r.lfWeight >= FW_BOLD) style.Include(TFontStyle::fsBold);
    if (r.lfItalic) style.Include(TFontStyle::fsItalic);
    if (r.lfUnderline) style.Include(TFontStyle::fsUnderline);
    if (r.lfStrikeOut) style.Include(TFontStyle::fsStrikeOut);
    style_ = style;
    charset_ = r.lfCharSet;
    pitch_ = PitchOf(r.lfPitchAndFamily);
    quality_ = QualityOf(r.lfQuality);
  }
  Changed();
}

LOGFONTA TFont::LogFont() const {
  if (handle_) return handle_->Record;
  LOGFONTA r{};
  r.lfHeight = height_;
  r.lfWeight = style_.Contains(TFontStyle::fsBold) ? FW_BOLD : FW_NORMAL;
  r.lfItalic = style_.Contains(TFontStyle::fsItalic);
  r.lfUnderline = style_.Contains(TFontStyle::fsUnderline);
  r.lfStrikeOut = style_.Contains(TFontStyle::fsStrikeOut);
  r.lfCharSet = charset_;
  r.lfOutPrecision = OUT_DEFAULT_PRECIS;
  r.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  r.lfQuality = static_cast<std::uint8_t>(quality_);
  r.lfPitchAndFamily = PitchBits(pitch_);
  SetFace(r, name_);
  return r;
}

void TFont::Changed() { OnChange(this); }

// Const because the handle is a cache that Handle() fills from const code. Resetting it to null
// makes LogFont() build from the attributes again.
void TFont::DropHandle() const {
  DeleteObject(handle_);
  handle_ = nullptr;
}

// ---- Qt font --------------------------------------------------------------------

namespace {

// Takes the font by value so that setting the pixel size leaves the caller's font untouched.
int CellOf(QFont font, int pixels) {
  font.setPixelSize(pixels);
  const QFontMetrics m(font);
  return m.ascent() + m.descent();
}

// The pixel size whose cell (ascent + descent, whole pixels) is `cell`, or the largest
// whose cell stays below it when rounding skips that height.
int PixelsForCell(const QFont& font, int cell) {
  QFont probe = font;
  probe.setPixelSize(100);
  const QFontMetricsF m(probe);
  const qreal ratio = m.ascent() + m.descent();
  if (ratio <= 0) return cell;
  // Scales from the metrics at 100 pixels, then tries real sizes around the estimate, since
  // rounding may shift it. With a cell of 115 at that size, a wanted cell of 16 gives 14, and
  // sizes 11 to 17 are tried until one exceeds 16.
  const long guess = std::lrint(cell * 100.0 / ratio);
  int best = static_cast<int>(std::clamp(guess - 3, 1L, 1L << 24));
  for (long p = best; p <= guess + 3; ++p) {
    const int c = CellOf(font, static_cast<int>(p));
    if (c > cell) break;
    best = static_cast<int>(p);
  }
  return best;
}

// Anti-aliased and ClearType qualities smooth the glyphs and the non-anti-aliased one
// draws them in the font colour alone; the default, draft and proof qualities follow the
// desktop's font settings, as the Qt widgets beside them do.
QFont::StyleStrategy StrategyOf(std::uint8_t quality) {
  if (quality == ANTIALIASED_QUALITY || quality >= 5) return QFont::PreferAntialias;
  if (quality == NONANTIALIASED_QUALITY) return QFont::NoAntialias;
  return QFont::PreferDefault;
}

}  // namespace

QFont QFontFromLogFont(const LOGFONTA& record) {
  QFont font(QString::fromStdString(SubstituteFace(FaceOf(record))));
  // Full hinting keeps advances and ascent integral, so measuring and drawing agree.
  font.setHintingPreference(QFont::PreferFullHinting);
  const int weight = record.lfWeight <= 0 ? FW_NORMAL : std::min(record.lfWeight, 1000);
  font.setWeight(static_cast<QFont::Weight>(weight));
  font.setItalic(record.lfItalic != 0);
  font.setUnderline(record.lfUnderline != 0);
  font.setStrikeOut(record.lfStrikeOut != 0);
  font.setStyleStrategy(StrategyOf(record.lfQuality));
  constexpr int kDefaultPixels = 13;
  // Bounds the glyph images the font engine renders; no screen text is taller.
  constexpr int kMaxPixels = 4096;
  int pixels = kDefaultPixels;
  if (record.lfHeight < 0) {
    // The limit is tested before negating, because the most negative int has no positive
    // counterpart.
    pixels = record.lfHeight < -kMaxPixels ? kMaxPixels : -record.lfHeight;
  } else if (record.lfHeight > 0) {
    // Measures this font, so face, weight, slant and hinting must already be set.
    pixels = PixelsForCell(font, std::min(record.lfHeight, kMaxPixels));
  }
  font.setPixelSize(std::max(1, pixels));
  return font;
}

}  // namespace qtk

namespace qtk {

QFont ToQFont(const TFont& font) { return QFontFromLogFont(font.LogFont()); }

// Colour, charset, pitch and quality stay as they were. Each setter notifies on its own, so one
// call can raise several changes.
void AssignQFont(TFont& font, const QFont& qfont) {
  font.SetName(qfont.family().toStdString());
  // QFont reports a pixel size of -1 when it was set in points; the points are then converted, 9
  // at 96 pixels per inch giving a height of -12. The minimum of 1 keeps a tiny size from becoming
  // 0, which would mean the default height.
  if (qfont.pixelSize() > 0)
    font.SetHeight(-qfont.pixelSize());
  else
    font.SetHeight(-std::max(1, static_cast<int>(std::lrint(qfont.pointSizeF() * font.PixelsPerInch() / 72.0))));
  TFontStyles style;
  if (qfont.bold()) style.Include(TFontStyle::fsBold);
  if (qfont.italic()) style.Include(TFontStyle::fsItalic);
  if (qfont.underline()) style.Include(TFontStyle::fsUnderline);
  if (qfont.strikeOut()) style.Include(TFontStyle::fsStrikeOut);
  font.SetStyle(style);
}

}  // namespace qtk
