#pragma once
// Conversions between the platform's values and Qt's, shared by the controls' widgets.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "Colors.h"
#include "Controls.h"
#include "Font.h"
#include "Types.h"

namespace qtk {

inline QRect ToQRect(const TRect& r) {
  return QRect(r.Left, r.Top, static_cast<int>(r.Width()), static_cast<int>(r.Height()));
}
inline TRect ToTRect(const QRect& r) { return Bounds(r.x(), r.y(), r.width(), r.height()); }

inline QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string ToStdString(const QString& text) { return text.toStdString(); }

inline QColor ToQColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}
inline TColor ToTColor(const QColor& c) {
  return RGB(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
             static_cast<std::uint8_t>(c.blue()));
}

inline QFont ToQFont(const TFont& font) { return QFontFromLogFont(font.LogFont()); }

// Held buttons and modifier keys as the platform's shift state.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
std::optional<TMouseButton> MouseButtonOf(Qt::MouseButton button);

}  // namespace qtk
