#pragma once
/// \file
/// Fonts: the TFont object, the logical-font record with escapement and quality, and the
/// handle functions that read and create a font from such a record.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Classes.h"
#include "Colors.h"
#include "qtk_platform_export.h"

class QFont;

namespace qtk {

struct TEnumInfo;

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
/// Identifiers of TFontStyle, as form files write the members of a font's Style.
QTK_PLATFORM_EXPORT const TEnumInfo& FontStyleInfo();
using TFontCharset = std::uint8_t;
enum class TFontPitch { fpDefault, fpVariable, fpFixed };
enum class TFontQuality { fqDefault, fqDraft, fqProof, fqNonAntialiased, fqAntialiased, fqClearType };

inline constexpr TFontCharset ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2, OEM_CHARSET = 255;
struct TIdentMapEntry;
/// Names of the character sets, as form files write a font's Charset.
QTK_PLATFORM_EXPORT std::span<const TIdentMapEntry> CharsetIdents();
inline constexpr std::uint8_t OUT_DEFAULT_PRECIS = 0, CLIP_DEFAULT_PRECIS = 0;
inline constexpr std::uint8_t DEFAULT_QUALITY = 0, NONANTIALIASED_QUALITY = 3, ANTIALIASED_QUALITY = 4;
inline constexpr std::uint8_t DEFAULT_PITCH = 0, FF_DONTCARE = 0;
inline constexpr std::int32_t FW_NORMAL = 400, FW_BOLD = 700;

/// The platform's logical-font record (60 bytes).
struct QTK_PLATFORM_EXPORT LOGFONTA {
  std::int32_t lfHeight;       ///< < 0: character height in pixels; > 0: cell height; 0: default
  std::int32_t lfWidth;        ///< average character width; 0: natural
  std::int32_t lfEscapement;   ///< tenths of a degree, counter-clockwise
  std::int32_t lfOrientation;  ///< tenths of a degree
  std::int32_t lfWeight;       ///< 400 normal, 700 bold
  std::uint8_t lfItalic;
  std::uint8_t lfUnderline;
  std::uint8_t lfStrikeOut;
  std::uint8_t lfCharSet;
  std::uint8_t lfOutPrecision;
  std::uint8_t lfClipPrecision;
  std::uint8_t lfQuality;  ///< NONANTIALIASED_QUALITY: aliased glyphs; DEFAULT_QUALITY: the desktop's choice
  std::uint8_t lfPitchAndFamily;
  char lfFaceName[32];
};
static_assert(sizeof(LOGFONTA) == 60);

/// A created platform font; owned by whoever holds it (a TFont takes ownership).
struct TFontObject;
using HFONT = TFontObject*;

/// Copies the record of `font` into `buffer` (at most `size` bytes); returns the bytes
/// copied, 0 for a null font.
QTK_PLATFORM_EXPORT int GetObjectA(HFONT font, int size, void* buffer);
QTK_PLATFORM_EXPORT HFONT CreateFontIndirectA(const LOGFONTA& record);
QTK_PLATFORM_EXPORT void DeleteObject(HFONT font);

/// Pixels per inch that point sizes are converted with (the screen's; 96 until set).
QTK_PLATFORM_EXPORT int FontPixelsPerInch();
QTK_PLATFORM_EXPORT void SetFontPixelsPerInch(int ppi);

/// Installed face used for a requested one ("Arial" and "MS Sans Serif" map to the
/// metric-compatible sans face, and so on); unknown names pass through.
QTK_PLATFORM_EXPORT std::string SubstituteFace(std::string_view face);

class QTK_PLATFORM_EXPORT TFont : public TPersistent {
  QTK_CLASS_INFO();

 public:
  TFont();
  ~TFont() override;
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;

  void Assign(const TPersistent* source) override;

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name);
  int Height() const { return height_; }
  void SetHeight(int height);
  /// Points, through PixelsPerInch: Height = -MulDiv(Size, PixelsPerInch, 72).
  int Size() const;
  void SetSize(int points);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TFontCharset Charset() const { return charset_; }
  void SetCharset(TFontCharset charset);
  TFontPitch Pitch() const { return pitch_; }
  void SetPitch(TFontPitch pitch);
  TFontQuality Quality() const { return quality_; }
  void SetQuality(TFontQuality quality);
  int PixelsPerInch() const { return ppi_; }
  void SetPixelsPerInch(int ppi) { ppi_ = ppi; }

  /// The platform font for the current attributes; created on demand and owned here.
  HFONT Handle() const;
  /// Takes ownership of `font`; the attributes are read back from its record, and its
  /// escapement, orientation and quality are kept for drawing.
  void SetHandle(HFONT font);
  /// The record text drawing uses (escapement and quality included).
  LOGFONTA LogFont() const;

  TNotifyEvent OnChange;

 private:
  void Changed();
  void DropHandle() const;

  std::string name_ = "MS Sans Serif";
  int height_ = -11;
  TFontStyles style_;
  TColor color_ = clWindowText;
  TFontCharset charset_ = DEFAULT_CHARSET;
  TFontPitch pitch_ = TFontPitch::fpDefault;
  TFontQuality quality_ = TFontQuality::fqDefault;
  int ppi_;
  mutable HFONT handle_ = nullptr;
};

/// The Qt font that draws `record`: substituted face, pixel height, weight, style and
/// anti-aliasing by quality (smooth, aliased, or as the desktop's font settings say).
/// Rotation is applied by the drawing code.
QTK_PLATFORM_EXPORT QFont QFontFromLogFont(const LOGFONTA& record);

}  // namespace qtk
