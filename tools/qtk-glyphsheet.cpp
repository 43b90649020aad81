// qtk-glyphsheet: draws every style of the on/off button as the button loads it (on, off,
// on disabled, off disabled) into one PNG for the documentation.
//
//   qtk-glyphsheet [--parents] OUT.png [SCALE]
//
// Cells are enlarged SCALE times (2 by default) pixel for pixel; key pixels show what lies
// beneath, as on a see-through button. The plain sheet puts the styles in two columns on a
// light ground; --parents puts each style on one row over a light, a mid-tone and a dark
// parent side by side, to see that every glyph reads on all three.

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "QTK_onoffbut.h"

using namespace qtk;

namespace {

constexpr QRgb kSheet = 0xFFF0F0F0;

struct Parent {
  const char* name;
  QRgb colour;
};
constexpr Parent kParents[] = {{"light", 0xFFFFFFFF}, {"mid-tone", 0xFF6E8A88}, {"dark", 0xFF1C2030}};

constexpr const char* kHeads[] = {"on", "off", "on, disabled", "off, disabled"};
constexpr int kOrder[] = {3, 1, 2, 0};  // the cells in the order of kHeads
constexpr int kLabel = 150, kGap = 8, kHeader = 24;
constexpr int kHeadWidth = 84;  // "off, disabled" and a little room, so small cells keep their heads apart

QImage CellImage(const TBitmap& cell, QRgb ground) {
  QImage image = cell.ToImage();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == kGlyphKeyColor) image.setPixel(x, y, ground);
  return image;
}

QString StyleName(int style) {
  const std::string_view name = OnOffButStyleInfo().Names[style];
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

class Sheet {
 public:
  Sheet(int scale, bool parents) : scale_(scale), parents_(parents) {
    styles_ = static_cast<int>(OnOffButStyleInfo().Names.size());
    columns_ = parents ? 1 : 2;
    rows_ = (styles_ + columns_ - 1) / columns_;
    rowH_.assign(rows_, 0);
    // Every style's row is as high as its cells; a cell column is as wide as the widest style.
    for (int s = 0; s < styles_; ++s) {
      but_.SetButtonStyle(static_cast<TOnOffButStyle>(s));
      cellW_ = std::max(cellW_, but_.GlyphWidth() * scale);
      rowH_[s / columns_] = std::max(rowH_[s / columns_], but_.GlyphHeight() * scale);
    }
    cellW_ = std::max(cellW_, kHeadWidth);
  }

  QImage Draw() {
    const int panels = parents_ ? static_cast<int>(std::size(kParents)) : 1;
    const int panelW = 4 * (cellW_ + kGap) + (parents_ ? kGap : 0);
    const int columnW = kLabel + panels * panelW;
    int height = kHeader + (parents_ ? kHeader : 0) + kGap;
    for (int h : rowH_) height += h + kGap;
    QImage sheet(columns_ * columnW + kGap, height, QImage::Format_RGB32);
    sheet.fill(kSheet);
    QPainter painter(&sheet);
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(Qt::black);

    int top = kHeader;
    if (parents_) {
      for (int p = 0; p < panels; ++p)
        painter.drawText(QPoint(kGap + kLabel + p * panelW, 16), kParents[p].name);
      top += kHeader;
    }
    for (int c = 0; c < columns_; ++c)
      for (int p = 0; p < panels; ++p)
        for (int i = 0; i < 4; ++i)
          painter.drawText(QPoint(CellX(c * columnW + p * panelW, i), top - 8), kHeads[i]);
    if (parents_)  // the parents, behind the cells
      for (int p = 0; p < panels; ++p)
        painter.fillRect(kGap + kLabel + p * panelW - kGap / 2, top - kGap / 2, panelW - kGap, height - top,
                         QColor::fromRgb(kParents[p].colour));

    int y = top;
    for (int r = 0; r < rows_; ++r) {
      for (int c = 0; c < columns_; ++c) {
        const int s = r * columns_ + c;
        if (s >= styles_) break;
        but_.SetButtonStyle(static_cast<TOnOffButStyle>(s));
        const int x = c * columnW;
        painter.drawText(QRect(kGap + x, y, kLabel, rowH_[r]), Qt::AlignVCenter | Qt::AlignLeft, StyleName(s));
        for (int p = 0; p < panels; ++p) {
          const QRgb ground = parents_ ? kParents[p].colour : kSheet;
          for (int i = 0; i < 4; ++i) {
            const TBitmap& cell = but_.CellImage(kOrder[i]);
            if (cell.Empty()) continue;
            const QImage image = CellImage(cell, ground);
            painter.drawImage(QRect(CellX(x + p * panelW, i), y, image.width() * scale_, image.height() * scale_),
                              image);
          }
        }
      }
      y += rowH_[r] + kGap;
    }
    return sheet;
  }

 private:
  int CellX(int panelLeft, int i) const { return kGap + panelLeft + kLabel + i * (cellW_ + kGap); }

  int scale_;
  bool parents_;
  TOnOffBut but_{nullptr};
  int styles_ = 0, columns_ = 0, rows_ = 0, cellW_ = 0;
  std::vector<int> rowH_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<const char*> args(argv + 1, argv + argc);
  const bool parents = !args.empty() && std::strcmp(args.front(), "--parents") == 0;
  if (parents) args.erase(args.begin());
  constexpr const char* kUsage = "usage: qtk-glyphsheet [--parents] OUT.png [SCALE]\n";
  const auto is = [&](const char* option) { return std::strcmp(args.front(), option) == 0; };
  if (!args.empty() && (is("--help") || is("-h"))) {
    std::cout << kUsage;
    return 0;
  }
  // Any other option is a mistake, not the name of a picture to write.
  if (args.empty() || args.size() > 2 || args.front()[0] == '-') {
    std::cerr << kUsage;
    return 2;
  }
  const int scale = args.size() == 2 ? std::atoi(args[1]) : 2;
  if (scale < 1 || scale > 8) {
    std::cerr << "qtk-glyphsheet: SCALE must be 1 to 8\n";
    return 2;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const QImage sheet = Sheet(scale, parents).Draw();
  if (!sheet.save(QString::fromLocal8Bit(args[0]), "PNG")) {
    std::cerr << "qtk-glyphsheet: cannot write " << args[0] << "\n";
    return 1;
  }
  return 0;
}
