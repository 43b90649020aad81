#pragma once
/// \file
/// Colours: 0x00BBGGRR RGB values, 0xFF0000nn system colours, and their identifiers.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "qtk_platform_export.h"

namespace qtk {

using TColor = std::uint32_t;

/// clang-format off
inline constexpr TColor clBlack   = 0x000000, clMaroon = 0x000080, clGreen   = 0x008000, clOlive  = 0x008080,
                        clNavy    = 0x800000, clPurple = 0x800080, clTeal    = 0x808000, clGray   = 0x808080,
                        clSilver  = 0xC0C0C0, clRed    = 0x0000FF, clLime    = 0x00FF00, clYellow = 0x00FFFF,
                        clBlue    = 0xFF0000, clFuchsia = 0xFF00FF, clAqua   = 0xFFFF00, clWhite  = 0xFFFFFF,
                        clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF, clMedGray = 0xA4A0A0;

inline constexpr TColor clSystemColor = 0xFF000000;
inline constexpr TColor clScrollBar = 0xFF000000, clBackground = 0xFF000001, clActiveCaption = 0xFF000002,
  clInactiveCaption = 0xFF000003, clMenu = 0xFF000004, clWindow = 0xFF000005, clWindowFrame = 0xFF000006,
  clMenuText = 0xFF000007, clWindowText = 0xFF000008, clCaptionText = 0xFF000009, clActiveBorder = 0xFF00000A,
  clInactiveBorder = 0xFF00000B, clAppWorkSpace = 0xFF00000C, clHighlight = 0xFF00000D,
  clHighlightText = 0xFF00000E, clBtnFace = 0xFF00000F, clBtnShadow = 0xFF000010, clGrayText = 0xFF000011,
  clBtnText = 0xFF000012, clInactiveCaptionText = 0xFF000013, clBtnHighlight = 0xFF000014,
  cl3DDkShadow = 0xFF000015, cl3DLight = 0xFF000016, clInfoText = 0xFF000017, clInfoBk = 0xFF000018,
  clHotLight = 0xFF00001A, clGradientActiveCaption = 0xFF00001B, clGradientInactiveCaption = 0xFF00001C,
  clMenuHighlight = 0xFF00001D, clMenuBar = 0xFF00001E;

inline constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;
// clang-format on

inline constexpr int kSysColorCount = 31;

struct QTK_PLATFORM_EXPORT TColorIdent {
  TColor Value;
  std::string_view Name;
};

/// The 47 standard colours, in the order the colour drop-down lists them.
QTK_PLATFORM_EXPORT std::span<const TColorIdent> StandardColors();
/// Every colour identifier the platform knows (the standard colours and the remaining
/// system colours).
QTK_PLATFORM_EXPORT std::span<const TColorIdent> ColorIdents();

/// The RGB values of the 31 system colours, by index.
using TSysColors = std::array<TColor, kSysColorCount>;

/// The classic grey desktop: the fixed default palette used when no desktop palette is read.
QTK_PLATFORM_EXPORT const TSysColors& DefaultSysColors();
/// RGB of a system colour (index 0..30) as the desktop currently defines it, or as the
/// TSysColorScope in force defines it.
QTK_PLATFORM_EXPORT TColor GetSysColor(int index);
/// Change the application's system colours (the desktop's, outside any scope).
QTK_PLATFORM_EXPORT void SetSysColor(int index, TColor rgb);
QTK_PLATFORM_EXPORT void SetSysColors(const TSysColors& colors);
/// Restores the fixed default palette (tests pin it).
QTK_PLATFORM_EXPORT void ResetSysColors();

/// While it lives, system colours resolve through `colors` (a window whose palette differs
/// from the desktop's paints so); null stands for the application's. Scopes nest. Set on the
/// GUI thread only; threads that a paint starts and waits for see it too.
class QTK_PLATFORM_EXPORT TSysColorScope {
 public:
  explicit TSysColorScope(const TSysColors* colors);
  ~TSysColorScope();
  TSysColorScope(const TSysColorScope&) = delete;
  TSysColorScope& operator=(const TSysColorScope&) = delete;

 private:
  const TSysColors* saved_;
};

/// A system colour becomes its current RGB value; any other value is returned unchanged.
QTK_PLATFORM_EXPORT TColor ColorToRGB(TColor color);
/// The identifier of `color`, else "$" and eight upper-case hex digits.
QTK_PLATFORM_EXPORT std::string ColorToString(TColor color);
QTK_PLATFORM_EXPORT std::optional<std::string_view> ColorToIdent(TColor color);
QTK_PLATFORM_EXPORT std::optional<TColor> IdentToColor(std::string_view ident);
/// Inverse of ColorToString for form files: an identifier, $hex or a (signed) decimal.
QTK_PLATFORM_EXPORT std::optional<TColor> StringToColor(std::string_view text);

constexpr std::uint8_t GetRValue(TColor c) { return c & 0xFF; }
constexpr std::uint8_t GetGValue(TColor c) { return (c >> 8) & 0xFF; }
constexpr std::uint8_t GetBValue(TColor c) { return (c >> 16) & 0xFF; }
constexpr TColor RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return TColor{r} | (TColor{g} << 8) | (TColor{b} << 16);
}

}  // namespace qtk
