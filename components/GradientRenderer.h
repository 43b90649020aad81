#pragma once
/// \file
/// The picture of the gradient fill: colour steps, band and shape geometry, and a renderer
/// that writes each pixel's final colour about once, for any part of the picture.

#include <cstdint>

#include "Bitmap.h"
#include "Canvas.h"
#include "Colors.h"
#include "QTK_qtkbase.h"
#include "Raster.h"
#include "TypInfo.h"
#include "Types.h"
#include "qtk_components_export.h"

namespace qtk {

enum class TGradType : std::uint8_t {
  gtHoriz, gtVert, gtMidBandHoriz, gtMidBandVert, gtEllipticFull, gtEllipticFit, gtRadial, gtDiagGrid, gtRect
};
enum class TGridMode : std::uint8_t { gmNone, gmHoriz, gmVert, gmBoth };

QTK_COMPONENTS_EXPORT const TEnumInfo& GradTypeInfo();
QTK_COMPONENTS_EXPORT const TEnumInfo& GridModeInfo();

/// Everything the picture depends on besides its size.
struct QTK_COMPONENTS_EXPORT TGradientSettings {
  TGradType FillType = TGradType::gtHoriz;
  int NrColors = 16;  ///< taken as 1..255
  TColor ColorFirst = clMaroon;
  TColor ColorLast = clYellow;
  TGridMode GridMode = TGridMode::gmNone;
  TColor GridColor = clNavy;
  TFrameStyle FrameStyle = TFrameStyle::fsNone;
};

// ---- colours ---------------------------------------------------------------------

/// The first colour's channels and the signed channel differences to the last colour, both
/// resolved through ColorToRGB at the time the ramp is made.
struct QTK_COMPONENTS_EXPORT TColorRamp {
  std::uint8_t R1 = 0, G1 = 0, B1 = 0;
  int DR = 0, DG = 0, DB = 0;
  static TColorRamp Of(TColor first, TColor last);
  TColor First() const { return RGB(R1, G1, B1); }
  TColor Last() const;
  bool operator==(const TColorRamp&) const = default;
};

/// S(i, d): each channel of the first colour plus MulDiv(i, difference, d), modulo 256. A
/// zero divisor means a single step, which is the first colour.
QTK_COMPONENTS_EXPORT TColor StepColor(const TColorRamp& ramp, int i, int d);
/// The colour step of band i of n middle bands, over the divisor n div 2: rising to the
/// middle band, then falling again.
QTK_COMPONENTS_EXPORT int MidBandStep(int i, int n);

// ---- geometry --------------------------------------------------------------------

/// Band i of n bands over `length` pixels: MulDiv(i, length, n) <= p < MulDiv(i + 1, length, n).
QTK_COMPONENTS_EXPORT TSpan BandBounds(int i, int n, int length);
/// Radius of shape i of n shapes whose outermost radius is r0. A single shape is the
/// outermost one, so one step shows the first colour over the whole shape.
QTK_COMPONENTS_EXPORT int StepRadius(int i, int r0, int n);
/// Radii (x, y) of the outermost ellipse of an elliptic fill of a w x h picture.
QTK_COMPONENTS_EXPORT TPoint OutermostEllipseRadii(TGradType type, int w, int h);
/// Radius of the radial fan: half the picture's diagonal, rounded to even.
QTK_COMPONENTS_EXPORT int FanRadius(int w, int h);
/// Outer point k of the fan's right half (angle pi / n * k from straight down), around
/// `centre` with radius r.
QTK_COMPONENTS_EXPORT TPoint FanPoint(int k, int n, int r, TPoint centre);

// ---- rendering -------------------------------------------------------------------

/// Draws the picture of a w x h control into `image`, whose pixel (0, 0) is the picture's
/// pixel `origin`: the gradient, the grid and the frame, only where image and picture
/// overlap. The image must be white there; what the picture leaves uncovered is not written.
/// Sides longer than 2^28 pixels are taken as 2^28. On an image of another device scale the
/// gradient is the picture of the device pixels the control covers there (at a ratio of 2,
/// the picture of a 2w x 2h control), and the frame's lines are as wide as their logical
/// pixel's device pixels.
QTK_COMPONENTS_EXPORT
void RenderGradient(TBitmap& image, TPoint origin, int w, int h, const TGradientSettings& settings);

/// The paint of a w x h control onto `canvas`: the part of the picture inside the
/// canvas's clip, drawn straight onto the canvas's pixels (white where the picture leaves
/// them uncovered), or through a white image of that part when the canvas copies in
/// another mode than cmSrcCopy. On a canvas of another device scale, the picture of the
/// device pixels the control covers there, as RenderGradient draws it.
QTK_COMPONENTS_EXPORT void PaintGradient(TCanvas* canvas, int w, int h, const TGradientSettings& settings);

}  // namespace qtk
