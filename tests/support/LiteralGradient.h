#pragma once
// The gradient picture drawn the slow, obvious way: every band, shape, triangle and line
// of the gradient in turn on the canvas, larger shapes first and later ones on top. The
// fast renderer must match it pixel for pixel.

#include "Canvas.h"
#include "GradientRenderer.h"

namespace qtk {

// Draws the picture of a w x h control onto `canvas`, which must show a white image of
// that size at its origin.
void RenderLiteralGradient(TCanvas* canvas, int w, int h, const TGradientSettings& settings);

}  // namespace qtk
