#include "Canvas.h"

namespace qtk {

class TCanvasAccess {};

void TCanvas::TextOut(int x, int y, std::string_view text) {
  (void)x, (void)y, (void)text;
}

void TCanvas::TextRect(const TRect& r, int x, int y, std::string_view text) {
  (void)r, (void)x, (void)y, (void)text;
}

int TCanvas::TextWidth(std::string_view text) {
  (void)text;
  return 0;
}

int TCanvas::TextHeight(std::string_view text) {
  (void)text;
  return 0;
}

}  // namespace qtk
