#pragma once
/// \file
/// The canvas: pen, brush and font over a bitmap, seen through an origin offset and a clip
/// rectangle. Every verb clips to the clip rectangle and the bitmap and accepts any 32-bit
/// coordinates. Lines leave out their end pixel; filled shapes exclude right and bottom.
/// Coordinates are logical pixels; on a bitmap of another device scale every verb draws the
/// device pixels of its shape (Raster.h), and text is drawn at device resolution.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "Classes.h"
#include "Bitmap.h"
#include "Colors.h"
#include "Font.h"
#include "Types.h"
#include "qtk_platform_export.h"

namespace qtk {

struct TSurface;

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
/// Binary raster operations of the pen, in the platform's order.
enum class TPenMode {
  pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
  pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
enum class TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

/// Raster operations of Draw and CopyRect.
enum class TCopyMode : std::uint32_t {
  cmSrcCopy = 0x00CC0020,   // dest = source
  cmSrcAnd = 0x008800C6,    // dest = dest AND source
  cmSrcPaint = 0x00EE0086,  // dest = dest OR source
  cmSrcInvert = 0x00660046, // dest = dest XOR source
  cmBlackness = 0x00000042,
  cmWhiteness = 0x00FF0062,
};

class QTK_PLATFORM_EXPORT TPen : public TPersistent {
  QTK_CLASS_INFO();

 public:
  void Assign(const TPersistent* source) override;
  TColor Color() const { return color_; }
  void SetColor(TColor c) { color_ = c; }
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle s) { style_ = s; }
  TPenMode Mode() const { return mode_; }
  void SetMode(TPenMode m) { mode_ = m; }
  int Width() const { return width_; }
  void SetWidth(int w) { width_ = w < 1 ? 1 : w; }

 private:
  TColor color_ = clBlack;
  TPenStyle style_ = TPenStyle::psSolid;
  TPenMode mode_ = TPenMode::pmCopy;
  int width_ = 1;
};

class QTK_PLATFORM_EXPORT TBrush : public TPersistent {
  QTK_CLASS_INFO();

 public:
  void Assign(const TPersistent* source) override;
  TColor Color() const { return color_; }
  void SetColor(TColor c);  ///< a colour makes a clear brush solid again
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle s) { style_ = s; }

 private:
  TColor color_ = clWhite;
  TBrushStyle style_ = TBrushStyle::bsSolid;
};

class QTK_PLATFORM_EXPORT TCanvas : public TPersistent {
  QTK_CLASS_INFO();

 public:
  TCanvas();
  explicit TCanvas(TBitmap* target);  ///< the whole bitmap, origin (0, 0)
  ~TCanvas() override;
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TPen* Pen() { return &pen_; }
  TBrush* Brush() { return &brush_; }
  TFont* Font() { return &font_; }
  TPoint PenPos() const { return penPos_; }
  void SetPenPos(TPoint p) { penPos_ = p; }
  TCopyMode CopyMode() const { return copyMode_; }
  void SetCopyMode(TCopyMode m) { copyMode_ = m; }

  void MoveTo(int x, int y);
  /// Draws from the pen position to (x, y) without the pixel at (x, y), which becomes the
  /// pen position.
  void LineTo(int x, int y);
  void FillRect(const TRect& r);  ///< brush only
  void Rectangle(int x1, int y1, int x2, int y2);  ///< outline with the pen, inside with the brush
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  void Ellipse(int x1, int y1, int x2, int y2);  ///< inscribed in the same box as Rectangle
  void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
  void Polygon(std::span<const TPoint> points);  ///< alternate fill with the brush, outline with the pen
  /// RGB of a pixel; clNone outside the clip rectangle or the bitmap.
  TColor Pixel(int x, int y);
  void SetPixel(int x, int y, TColor color);  ///< ignored outside
  /// Copies `bitmap` with its top-left corner at (x, y), through CopyMode.
  void Draw(int x, int y, const TBitmap* bitmap);
  /// Copies `src` of `source` to `dest` through CopyMode; stretches (nearest pixel) when
  /// the sizes differ.
  void CopyRect(const TRect& dest, TCanvas* source, const TRect& src);

  /// Text: the top-left corner of the text cell at (x, y), the baseline turned
  /// counter-clockwise by the font's escapement around that point. A solid brush fills the
  /// text cell first (unrotated text only).
  void TextOut(int x, int y, std::string_view text);
  /// Like TextOut at (x, y), clipped to `r`; a solid brush fills `r` first.
  void TextRect(const TRect& r, int x, int y, std::string_view text);
  int TextWidth(std::string_view text);   ///< along the font's own baseline
  int TextHeight(std::string_view text);  ///< the text cell height

  /// The clip rectangle in canvas coordinates.
  TRect ClipRect();
  /// The device scale a bitmap needs to be drawn at `at` pixel for pixel: its ratio and
  /// phase are those of this canvas's target there (ratio 1 without a target).
  TDeviceScale DeviceScaleAt(TPoint at);
  /// The device pixels of `r`, counted from the device pixel of canvas point (0, 0); `r`
  /// itself without a target.
  TRect DeviceRect(const TRect& r);
  /// Hands the target's pixels to `write` as a surface of device pixels counted from the
  /// device pixel of canvas point (0, 0) (canvas coordinates at a ratio of 1), clipped to
  /// the clip rectangle and `area`, for drawing that sets every pixel there as a copy with
  /// cmSrcCopy would; `area` is then reported drawn. False, calling nothing, when there is
  /// nothing to draw on or the copy mode is another.
  bool WritePixels(const TRect& area, const std::function<void(const TSurface&)>& write);
  bool HasTarget() const { return target_ != nullptr; }

 protected:
  /// Canvases of controls acquire their surface here; raises when there is none.
  virtual void RequireTarget() {}
  /// Called after drawing touched `area` (bitmap coordinates).
  virtual void Changed(const TRect& area) { (void)area; }
  /// Draw on `target` with canvas (0, 0) at `origin` of the bitmap, clipped to `clip`
  /// (bitmap coordinates, further cut to the bitmap).
  void SetTarget(TBitmap* target, TPoint origin, const TRect& clip);
  void ClearTarget();

 private:
  friend class TCanvasAccess;
  friend class TBitmap;
  /// Acquires the target and describes its device pixels, counted from the one of canvas
  /// point (0, 0), and `scale` the canvas's logical coordinates on them; false when there
  /// is nothing to draw on.
  bool BeginDraw(TSurface& surface);
  bool BeginDraw(TSurface& surface, TDeviceScale& scale);
  /// The clip rectangle cut to the target, in canvas coordinates (the target acquired).
  TRect DrawnClip() const;
  /// Reports `area` (canvas coordinates) cut to the clip, if anything of it is left.
  void EndDraw(const TRect& area);
  /// The bitmap's own canvas keeps covering the whole bitmap when its size changes.
  void TargetResized();

  TBitmap* target_ = nullptr;
  TPoint origin_;
  TRect clip_;  ///< bitmap coordinates, within the bitmap
  TPen pen_;
  TBrush brush_;
  TFont font_;
  TPoint penPos_;
  TCopyMode copyMode_ = TCopyMode::cmSrcCopy;
};

}  // namespace qtk
