#include "Colors.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "SysUtils.h"

namespace qtk {

namespace {

// The standard colours first (the drop-down lists exactly these), then the system
// colours that only form files and ColorToString know.
constexpr std::array<TColorIdent, 52> kIdents = {{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
    {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"},
}};
constexpr std::size_t kStandardCount = 47;

// The classic grey desktop, used until a desktop palette is read.
constexpr TSysColors kDefaultSysColors = {
    0xC0C0C0,  // 0  scroll bar
    0x808000,  // 1  desktop background: teal
    0x800000,  // 2  active caption: navy
    0x808080,  // 3  inactive caption
    0xC0C0C0,  // 4  menu
    0xFFFFFF,  // 5  window
    0x000000,  // 6  window frame
    0x000000,  // 7  menu text
    0x000000,  // 8  window text
    0xFFFFFF,  // 9  caption text
    0xC0C0C0,  // 10 active border
    0xC0C0C0,  // 11 inactive border
    0x808080,  // 12 application work space
    0x800000,  // 13 highlight: navy
    0xFFFFFF,  // 14 highlight text
    0xC0C0C0,  // 15 button face
    0x808080,  // 16 button shadow
    0x808080,  // 17 grey (disabled) text
    0x000000,  // 18 button text
    0xC0C0C0,  // 19 inactive caption text
    0xFFFFFF,  // 20 button highlight
    0x000000,  // 21 3D dark shadow
    0xDFDFDF,  // 22 3D light
    0x000000,  // 23 tooltip text
    0xE1FFFF,  // 24 tooltip background: pale yellow
    0x000000,  // 25 unassigned
    0x800000,  // 26 hot-tracked item: navy
    0xD08410,  // 27 active caption gradient end: light blue
    0xB5B5B5,  // 28 inactive caption gradient end
    0x800000,  // 29 highlighted menu item: as highlight
    0xC0C0C0,  // 30 menu bar: as menu
};

TSysColors& SysColors() {
  static TSysColors colors = kDefaultSysColors;
  return colors;
}

// The table of the window being painted, when it is not the application's.
const TSysColors* gScoped = nullptr;

const TSysColors& CurrentSysColors() { return gScoped ? *gScoped : SysColors(); }

bool IsSystemColor(TColor c) { return (c & 0xFFFFFF00u) == clSystemColor; }

}  // namespace

std::span<const TColorIdent> StandardColors() { return std::span(kIdents).first(kStandardCount); }
std::span<const TColorIdent> ColorIdents() { return kIdents; }

const TSysColors& DefaultSysColors() { return kDefaultSysColors; }

TColor GetSysColor(int index) {
  return index >= 0 && index < kSysColorCount ? CurrentSysColors()[index] : clBlack;
}

void SetSysColor(int index, TColor rgb) {
  if (index >= 0 && index < kSysColorCount) SysColors()[index] = rgb & 0xFFFFFF;
}

void SetSysColors(const TSysColors& colors) {
  for (int i = 0; i < kSysColorCount; ++i) SetSysColor(i, colors[i]);
}

void ResetSysColors() { SysColors() = kDefaultSysColors; }

TSysColorScope::TSysColorScope(const TSysColors* colors) : saved_(gScoped) { gScoped = colors; }
TSysColorScope::~TSysColorScope() { gScoped = saved_; }

TColor ColorToRGB(TColor color) { return IsSystemColor(color) ? GetSysColor(color & 0xFF) : color; }

std::optional<std::string_view> ColorToIdent(TColor color) {
  for (const TColorIdent& c : kIdents)
    if (c.Value == color) return c.Name;
  return std::nullopt;
}

std::optional<TColor> IdentToColor(std::string_view ident) {
  for (const TColorIdent& c : kIdents)
    if (SameText(c.Name, ident)) return c.Value;
  return std::nullopt;
}

std::string ColorToString(TColor color) {
  if (auto ident = ColorToIdent(color)) return std::string(*ident);
  char text[10];
  std::snprintf(text, sizeof text, "$%08X", static_cast<unsigned>(color));
  return text;
}

std::optional<TColor> StringToColor(std::string_view text) {
  if (auto c = IdentToColor(text)) return c;
  if (text.empty()) return std::nullopt;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (text[0] == '$') {
    std::uint32_t value = 0;
    auto [end, ec] = std::from_chars(first + 1, last, value, 16);
    if (ec != std::errc() || end != last || text.size() == 1) return std::nullopt;
    return value;
  }
  // Decimal as form files write it: a signed 32-bit value, or an unsigned one up to $FFFFFFFF.
  bool negative = text[0] == '-';
  if (negative || text[0] == '+') ++first;
  if (first == last || *first == '-' || *first == '+') return std::nullopt;
  std::uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(first, last, magnitude, 10);
  if (ec != std::errc() || end != last) return std::nullopt;
  if (negative) {
    if (magnitude > 0x80000000u) return std::nullopt;
    return static_cast<TColor>(0u - static_cast<std::uint32_t>(magnitude));
  }
  if (magnitude > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<TColor>(magnitude);
}

}  // namespace qtk
