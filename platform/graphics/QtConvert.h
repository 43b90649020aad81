#pragma once
/// \file
/// Conversions between the suite's values and Qt's, for programs that use both.
///
/// A TColor is 0x00BBGGRR with red in the low byte, or 0xFF0000nn for a system colour; a
/// QRgb is 0xAARRGGBB with red in the third byte. The two never mix: a QRgb passed where a
/// TColor is wanted turns red into blue. Convert:
///
///   label->SetColor(qtk::ToTColor(QColor(Qt::red)));   // or ToTColor(qRgb(255, 0, 0))
///   widget->setPalette(QPalette(qtk::ToQColor(qtk::clBtnFace)));
///
/// The suite's strings are UTF-8 std::strings.

#include <QColor>
#include <QFont>
#include <QString>
#include <string>
#include <string_view>

#include "Colors.h"
#include "Font.h"
#include "qtk_platform_export.h"

namespace qtk {

/// The colour's RGB value (a system colour resolved through the system colours in force),
/// opaque. clNone and clDefault resolve as ColorToRGB leaves them.
inline QColor ToQColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}
/// The RGB colour of `color`; its alpha is dropped, an invalid QColor is clNone.
inline TColor ToTColor(const QColor& color) {
  if (!color.isValid()) return clNone;
  const QColor rgb = color.toRgb();
  return RGB(static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
             static_cast<std::uint8_t>(rgb.blue()));
}
/// A QRgb (0xAARRGGBB, as QColor::rgb() gives) as a TColor; the alpha is dropped.
inline TColor ToTColor(QRgb rgb) {
  return RGB(static_cast<std::uint8_t>(qRed(rgb)), static_cast<std::uint8_t>(qGreen(rgb)),
             static_cast<std::uint8_t>(qBlue(rgb)));
}
/// Qt's colour names (Qt::red) are colours, not QRgb numbers.
inline TColor ToTColor(Qt::GlobalColor color) { return ToTColor(QColor(color)); }

inline QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string ToStdString(const QString& text) { return text.toStdString(); }

/// Qt's font for `font` (face substitution, pixel height, weight, style), as the suite
/// draws it.
QTK_PLATFORM_EXPORT QFont ToQFont(const TFont& font);
/// Gives `font` the family, height, weight and style of `qfont`; its colour stays. A point
/// size converts at the font's PixelsPerInch.
QTK_PLATFORM_EXPORT void AssignQFont(TFont& font, const QFont& qfont);

}  // namespace qtk
