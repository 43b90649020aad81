/*
 * Draws control frames with pen strokes alone and supplies the name tables of two enums. The style
 * decides which of the caller's colours go to which strokes, and the four bevelled styles share
 * one routine that draws two nested rings. DrawStandardFrame turns a size into inclusive edges and
 * passes fixed colours.
 */
#include "QTK_qtkbase.h"

namespace qtk {

const TEnumInfo& FrameStyleInfo() {
  static const TEnumInfo info{"TFrameStyle", {"fsNone", "fsSimple", "fsLowered", "fsRaised", "fsEmbossed", "fsEngraved"}};
  return info;
}

const TEnumInfo& ColorSchemeInfo() {
  static const TEnumInfo info{"TColorScheme", {"csBWG", "csSystem"}};
  return info;
}

namespace {

// Outer ring: a on top and left, b on bottom and right; inner ring: c and d likewise.
// Later strokes overwrite earlier ones, which decides the corner pixels.
void DrawBevel(TCanvas* canvas, int l, int t, int r, int b, TColor a, TColor bb, TColor c, TColor d) {
  // Edges at the ends of 32 bits stop there.
  auto in = [](int v, int by) { return SatAdd(v, by); };
  // LineTo leaves out its end pixel, so the outer strokes aim one past the edge. With l = t = 0
  // and r = b = 9, the first colour fills column 0 and row 0 up to x = 9; the second then takes
  // column 9 from row 1 and row 9 back to x = 0. It thus wins the bottom left corner, while the
  // top right keeps the first.
  TPen* pen = canvas->Pen();
  pen->SetColor(a);
  canvas->MoveTo(l, b);
  canvas->LineTo(l, t);
  canvas->LineTo(in(r, 1), t);
  canvas->MoveTo(r, in(t, 1));
  pen->SetColor(bb);
  canvas->LineTo(r, b);
  canvas->LineTo(in(l, -1), b);
  pen->SetColor(c);
  canvas->MoveTo(in(l, 1), in(b, -1));
  canvas->LineTo(in(l, 1), in(t, 1));
  canvas->LineTo(r, in(t, 1));
  canvas->MoveTo(in(r, -1), in(t, 2));
  pen->SetColor(d);
  canvas->LineTo(in(r, -1), in(b, -1));
  canvas->LineTo(l, in(b, -1));
}

}  // namespace

void DrawFrame(TCanvas* canvas, TFrameStyle style, int left, int top, int right, int bottom,
               TColor colorHighlight, TColor colorLight, TColor colorShadow, TColor colorDarkShadow,
               TColor colorSimple) {
  switch (style) {
    case TFrameStyle::fsSimple:
      canvas->Pen()->SetColor(colorSimple);
      canvas->MoveTo(left, top);
      canvas->LineTo(left, bottom);
      canvas->LineTo(right, bottom);
      canvas->LineTo(right, top);
      canvas->LineTo(left, top);
      break;
    case TFrameStyle::fsLowered:
      DrawBevel(canvas, left, top, right, bottom, colorShadow, colorHighlight, colorDarkShadow, colorLight);
      break;
    case TFrameStyle::fsRaised:
      DrawBevel(canvas, left, top, right, bottom, colorHighlight, colorDarkShadow, colorLight, colorShadow);
      break;
    case TFrameStyle::fsEmbossed:
      // The inner ring takes the outer colours in reverse, which reads as a ridge; fsEngraved
      // swaps both pairs and reads as a groove.
      DrawBevel(canvas, left, top, right, bottom, colorHighlight, colorShadow, colorShadow, colorHighlight);
      break;
    case TFrameStyle::fsEngraved:
      DrawBevel(canvas, left, top, right, bottom, colorShadow, colorHighlight, colorHighlight, colorShadow);
      break;
    case TFrameStyle::fsNone:
    default:
      break;
  }
}

void DrawStandardFrame(TCanvas* canvas, TFrameStyle style, int width, int height) {
  DrawFrame(canvas, style, 0, 0, SatSub(width, 1), SatSub(height, 1), clWhite, clSilver, clGray, clBlack, clBlack);
}

}  // namespace qtk
