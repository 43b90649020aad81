#pragma once
/// \file
/// What the suite's components share: frame styles, colour schemes and the frame routine.
///
/// \code
/// // In a control's Paint: a raised frame along the control's border.
/// qtk::DrawFrame(Canvas(), qtk::TFrameStyle::fsRaised, 0, 0, Width() - 1, Height() - 1, qtk::clBtnHighlight,
///                qtk::clBtnFace, qtk::clBtnShadow, qtk::clBlack, qtk::clBlack);
/// \endcode

#include "Canvas.h"
#include "Colors.h"
#include "TypInfo.h"
#include "qtk_components_export.h"

namespace qtk {

enum class TFrameStyle : std::uint8_t { fsNone, fsSimple, fsLowered, fsRaised, fsEmbossed, fsEngraved };
enum class TColorScheme : std::uint8_t { csBWG, csSystem };

QTK_COMPONENTS_EXPORT const TEnumInfo& FrameStyleInfo();
QTK_COMPONENTS_EXPORT const TEnumInfo& ColorSchemeInfo();

/// Draws a frame along the inside of Left..Right, Top..Bottom (inclusive). Changes only the
/// pen colour and pen position of `canvas`; fsNone and unknown styles leave it untouched.
QTK_COMPONENTS_EXPORT
void DrawFrame(TCanvas* canvas, TFrameStyle style, int left, int top, int right, int bottom,
               TColor colorHighlight, TColor colorLight, TColor colorShadow, TColor colorDarkShadow,
               TColor colorSimple);

/// The colours every component of the suite frames itself with.
QTK_COMPONENTS_EXPORT void DrawStandardFrame(TCanvas* canvas, TFrameStyle style, int width, int height);

}  // namespace qtk
