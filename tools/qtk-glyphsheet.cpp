// qtk-glyphsheet: draws every style of the on/off button as the button loads it (on, off,
// on disabled, off disabled) into one PNG for the documentation.
//
//   qtk-glyphsheet OUT.png [SCALE]
//
// Cells are enlarged SCALE times (2 by default) pixel for pixel; key pixels show the
// background, as on an opaque button.

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>
#include <algorithm>

#include "QTK_onoffbut.h"

using namespace qtk;

namespace {

constexpr QRgb kGround = 0xFFF0F0F0;

QImage CellImage(const TBitmap& cell) {
  QImage image = cell.ToImage();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == 0xEBBEEB) image.setPixel(x, y, kGround);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: qtk-glyphsheet OUT.png [SCALE]\n";
    return 2;
  }
  const int scale = argc == 3 ? std::atoi(argv[2]) : 2;
  if (scale < 1 || scale > 8) {
    std::cerr << "qtk-glyphsheet: SCALE must be 1 to 8\n";
    return 2;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);

  const int styles = static_cast<int>(OnOffButStyleInfo().Names.size());
  constexpr int kColumns = 2, kLabel = 150, kGap = 8;
  const int rows = (styles + kColumns - 1) / kColumns;
  // Every style's row is as high as its cells; a column is as wide as the widest style.
  TOnOffBut but(nullptr);
  int cellW = 0;
  std::vector<int> rowH(rows, 0);
  for (int s = 0; s < styles; ++s) {
    but.SetButtonStyle(static_cast<TOnOffButStyle>(s));
    cellW = std::max(cellW, but.GlyphWidth());
    rowH[s / kColumns] = std::max(rowH[s / kColumns], but.GlyphHeight() * scale);
  }
  const int columnW = kLabel + 4 * (cellW * scale + kGap);
  const int header = 24;
  int height = header;
  for (int h : rowH) height += h + kGap;
  QImage sheet(kColumns * columnW + kGap, height + kGap, QImage::Format_RGB32);
  sheet.fill(kGround);
  QPainter painter(&sheet);
  QFont font("DejaVu Sans");
  font.setPixelSize(12);
  painter.setFont(font);
  painter.setPen(Qt::black);
  for (int c = 0; c < kColumns; ++c) {
    const char* heads[] = {"on", "off", "on, disabled", "off, disabled"};
    for (int i = 0; i < 4; ++i)
      painter.drawText(QPoint(kGap + c * columnW + kLabel + i * (cellW * scale + kGap), 16), heads[i]);
  }
  int y = header;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const int s = r * kColumns + c;
      if (s >= styles) break;
      but.SetButtonStyle(static_cast<TOnOffButStyle>(s));
      const int x = kGap + c * columnW;
      painter.drawText(QRect(x, y, kLabel, rowH[r]), Qt::AlignVCenter | Qt::AlignLeft,
                       QString::fromUtf8(OnOffButStyleInfo().Names[s].data(), OnOffButStyleInfo().Names[s].size()));
      static constexpr int kOrder[] = {3, 1, 2, 0};  // on, off, on disabled, off disabled
      for (int i = 0; i < 4; ++i) {
        const TBitmap& cell = but.CellImage(kOrder[i]);
        if (cell.Empty()) continue;
        const QImage image = CellImage(cell);
        painter.drawImage(QRect(x + kLabel + i * (cellW * scale + kGap), y, image.width() * scale,
                                image.height() * scale),
                          image);
      }
    }
    y += rowH[r] + kGap;
  }
  painter.end();
  if (!sheet.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::cerr << "qtk-glyphsheet: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
