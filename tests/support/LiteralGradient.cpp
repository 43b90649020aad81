/*
 * Paints a gradient by picking one of several drawing patterns from the settings, then laying the
 * optional grid and the frame over it. Both end colours are first split into channels, and the
 * small helpers turn a step number into a colour or a radius for the patterns. The canvas pen and
 * brush carry the current colour from step to step, so each pattern sets them before it draws, and
 * they are not put back here.
 */
#include "LiteralGradient.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "Numerics.h"
#include "QTK_qtkbase.h"

namespace qtk {

void RenderLiteralGradient(TCanvas* canvas, int w, int h, const TGradientSettings& settings) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  // At least one step, so the divisions by n below never meet zero.
  const int n = std::clamp(settings.NrColors, 1, 255);
  const TColor first = ColorToRGB(settings.ColorFirst);
  const TColor last = ColorToRGB(settings.ColorLast);
  const int r1 = GetRValue(first), g1 = GetGValue(first), b1 = GetBValue(first);
  const int dR = GetRValue(last) - r1, dG = GetGValue(last) - g1, dB = GetBValue(last) - b1;
  const TColor lastRgb = RGB(GetRValue(last), GetGValue(last), GetBValue(last));
  const int cx = w / 2;
  const int cy = h / 2;

  // A zero divisor (one step) keeps the first colour instead of MulDiv's -1.
  auto S = [&](int i, int d) -> TColor {
    if (d == 0) return RGB(r1, g1, b1);
    return RGB((r1 + MulDiv(i, dR, d)) & 0xFF, (g1 + MulDiv(i, dG, d)) & 0xFF, (b1 + MulDiv(i, dB, d)) & 0xFF);
  };
  // One shape is the outermost one rather than MulDiv's -1.
  auto radius = [&](int i, int r0) { return n == 1 ? r0 : MulDiv(i, r0, n - 1); };
  // Pen and brush match, so a shape's outline does not stand out from its inside.
  auto setColors = [&](TColor c) {
    canvas->Pen()->SetColor(c);
    canvas->Brush()->SetColor(c);
  };

  switch (settings.FillType) {
    case TGradType::gtHoriz:
    case TGradType::gtVert:
    case TGradType::gtMidBandHoriz:
    case TGradType::gtMidBandVert: {
      const bool horizontal =
          settings.FillType == TGradType::gtHoriz || settings.FillType == TGradType::gtMidBandHoriz;
      const bool middle =
          settings.FillType == TGradType::gtMidBandHoriz || settings.FillType == TGradType::gtMidBandVert;
      // The middle patterns run to the last colour and back: with n = 5, half is 2 and the bands
      // take steps 0, 1, 2, 1, 0 of 2. The plain ones stop one step short of it: with n = 4 they
      // take 0, 1/4, 1/2 and 3/4 of the way.
      const int half = n / 2;
      TRect r{0, 0, w, h};
      for (int i = 0; i < n; ++i) {
        if (horizontal) {
          // Each band starts at the edge where the one before ended, so rounding leaves no gaps;
          // when h is below n some bands are empty.
          r.Top = MulDiv(i, h, n);
          r.Bottom = MulDiv(i + 1, h, n);
        } else {
          r.Left = MulDiv(i, w, n);
          r.Right = MulDiv(i + 1, w, n);
        }
        canvas->Brush()->SetColor(!middle ? S(i, n) : i <= half ? S(i, half) : S(n - i - 1, half));
        canvas->FillRect(r);
      }
      break;
    }
    case TGradType::gtEllipticFull:
    case TGradType::gtEllipticFit: {
      int rx0 = cx, ry0 = cy;
      if (settings.FillType == TGradType::gtEllipticFit) {
        setColors(lastRgb);
        canvas->Rectangle(0, 0, w, h);
      } else {
        // An ellipse through the corners of a rectangle has radii √2 times its half sides; the
        // extra pixel makes up for rounding. For cx = 50 this gives 71 + 1 = 72.
        rx0 = static_cast<int>(RoundToInt(std::sqrt(2.0L) * cx)) + 1;
        ry0 = static_cast<int>(RoundToInt(std::sqrt(2.0L) * cy)) + 1;
      }
      for (int i = n - 1; i >= 0; --i) {
        setColors(S(i, n));
        const int rx = radius(i, rx0), ry = radius(i, ry0);
        canvas->Ellipse(cx - rx, cy - ry, cx + rx, cy + ry);
      }
      break;
    }
    case TGradType::gtRect:
      for (int i = n - 1; i >= 0; --i) {
        setColors(S(i, n));
        const int rx = radius(i, cx), ry = radius(i, cy);
        // The added 1 makes up for the halving of an odd size: for w = 7, cx is 3 and the
        // outermost shape runs from 0 to 7.
        canvas->Rectangle(cx - rx, cy - ry, cx + rx + 1, cy + ry + 1);
      }
      break;
    case TGradType::gtRadial: {
      const long double ww = w, hh = h;
      // Half the diagonal, the distance from centre to corner: 50 for 60 x 80.
      const int R = static_cast<int>(RoundToInt(0.5L * std::sqrt(ww * ww + hh * hh)));
      for (int i = 0; i < n; ++i) {
        setColors(S(i, n));
        std::array<int, 2> dx{}, y{};
        for (int j = 0; j < 2; ++j) {
          // Angles run from straight down (0) to straight up (pi); with n = 4 each wedge spans 45
          // degrees. dx stays an offset so that the left wedge can mirror the right one.
          const long double a = (std::numbers::pi_v<long double> / n) * (i + j);
          dx[j] = static_cast<int>(RoundToInt(std::sin(a) * R));
          y[j] = static_cast<int>(RoundToInt(std::cos(a) * R)) + cy;
        }
        const std::array<TPoint, 3> right{TPoint{cx, cy}, TPoint{cx + dx[0], y[0]}, TPoint{cx + dx[1], y[1]}};
        canvas->Polygon(right);
        const std::array<TPoint, 3> left{TPoint{cx, cy}, TPoint{cx - dx[0], y[0]}, TPoint{cx - dx[1], y[1]}};
        canvas->Polygon(left);
      }
      break;
    }
    case TGradType::gtDiagGrid: {
      canvas->Brush()->SetColor(RGB(r1, g1, b1));
      canvas->FillRect(Rect(0, 0, w, h / 2));
      canvas->Brush()->SetColor(lastRgb);
      canvas->FillRect(Rect(0, h / 2, w, h));
      // For h = 40, m is 10: the first loop colours rows 0, 2 to 20 and the second rows 19, 21 to
      // 39, each running from first to last colour. Below h = 4, m is 0 and S falls back to the
      // first colour.
      const int m = h / 4;
      for (int i = 0; i <= m; ++i) {
        canvas->Pen()->SetColor(S(i, m));
        canvas->MoveTo(0, 2 * i);
        canvas->LineTo(w, 2 * i);
      }
      for (int i = 0; i <= m; ++i) {
        canvas->Pen()->SetColor(S(i, m));
        canvas->MoveTo(0, 2 * m - 1 + 2 * i);
        canvas->LineTo(w, 2 * m - 1 + 2 * i);
      }
      const int m2 = w / 2;
      for (int i = 0; i <= m2; ++i) {
        canvas->Pen()->SetColor(S(i, m2));
        canvas->MoveTo(2 * i, 0);
        canvas->LineTo(2 * i, h);
      }
      break;
    }
  }

  // Drawn after the pattern, so the grid covers every second column or row of it.
  canvas->Pen()->SetColor(settings.GridColor);
  if (settings.GridMode == TGridMode::gmVert || settings.GridMode == TGridMode::gmBoth)
    for (int i = 0; i <= w / 2; ++i) {
      canvas->MoveTo(2 * i, 0);
      canvas->LineTo(2 * i, h);
    }
  if (settings.GridMode == TGridMode::gmHoriz || settings.GridMode == TGridMode::gmBoth)
    for (int i = 0; i <= h / 2; ++i) {
      canvas->MoveTo(0, 2 * i);
      canvas->LineTo(w, 2 * i);
    }

  DrawFrame(canvas, settings.FrameStyle, 0, 0, w - 1, h - 1, clWhite, clSilver, clGray, clBlack, clBlack);
}

}  // namespace qtk
