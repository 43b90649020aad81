#include "Palettes.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>

#include "QtBridge.h"

namespace qtk {

// ---- system colours of a palette --------------------------------------------------------

namespace {

// Which palette colour stands for each system colour that a palette defines.
struct TPaletteSource {
  int index;
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};
constexpr TPaletteSource kPaletteSources[] = {
    {0, QPalette::Active, QPalette::Button},            // scroll bar
    {2, QPalette::Active, QPalette::Highlight},         // active caption
    {4, QPalette::Active, QPalette::Window},            // menu
    {5, QPalette::Active, QPalette::Base},              // window
    {6, QPalette::Active, QPalette::Shadow},            // window frame
    {7, QPalette::Active, QPalette::WindowText},        // menu text
    {8, QPalette::Active, QPalette::Text},              // window text
    {9, QPalette::Active, QPalette::HighlightedText},   // caption text
    {12, QPalette::Active, QPalette::Mid},              // application work space
    {13, QPalette::Active, QPalette::Highlight},        // highlight
    {14, QPalette::Active, QPalette::HighlightedText},  // highlight text
    {15, QPalette::Active, QPalette::Button},           // button face
    {16, QPalette::Active, QPalette::Dark},             // button shadow
    {17, QPalette::Disabled, QPalette::Text},           // grey text
    {18, QPalette::Active, QPalette::ButtonText},       // button text
    {20, QPalette::Active, QPalette::Light},            // button highlight
    {21, QPalette::Active, QPalette::Shadow},           // 3D dark shadow
    {22, QPalette::Active, QPalette::Midlight},         // 3D light
    {23, QPalette::Active, QPalette::ToolTipText},      // tooltip text
    {24, QPalette::Active, QPalette::ToolTipBase},      // tooltip background
    {26, QPalette::Active, QPalette::Link},             // hot-tracked item
    {29, QPalette::Active, QPalette::Highlight},        // highlighted menu item
    {30, QPalette::Active, QPalette::Window},           // menu bar
};

}  // namespace

TSysColors SysColorsOf(const QPalette& palette) {
  TSysColors colors = DefaultSysColors();
  for (const TPaletteSource& s : kPaletteSources) colors[s.index] = ToTColor(palette.color(s.group, s.role));
  return colors;
}

// ---- the dark palette -------------------------------------------------------------------

namespace {

// Qt's Fusion dark colours, but for two: its grey text (130) reads at 3.3:1 on the window
// and its highlight under the highlighted text at 3.2:1, so both are changed to reach 4.5:1.
struct TPaletteRow {
  QPalette::ColorRole role;
  QRgb normal;    // active and inactive
  QRgb disabled;
};
constexpr TPaletteRow kDarkPalette[] = {
    {QPalette::Window, 0xFF323232, 0xFF323232},           // window and form face
    {QPalette::WindowText, 0xFFF0F0F0, 0xFFA0A0A0},       // text on the window: 11.3:1; disabled 4.9:1
    {QPalette::Base, 0xFF242424, 0xFF323232},             // text fields and lists; disabled as the window
    {QPalette::AlternateBase, 0xFF2B2B2B, 0xFF2B2B2B},    // every other row of a list
    {QPalette::Text, 0xFFF0F0F0, 0xFFA0A0A0},             // text on the base: 13.6:1; disabled (grey text)
    {QPalette::PlaceholderText, 0x80F0F0F0, 0x80A0A0A0},  // hint in an empty field: text at half strength
    {QPalette::Button, 0xFF323232, 0xFF323232},           // button face, as the window
    {QPalette::ButtonText, 0xFFF0F0F0, 0xFFA0A0A0},       // text on buttons, as on the window
    {QPalette::BrightText, 0xFFFFFFFF, 0xFFFFFFFF},       // text that must stand out on dark colours
    {QPalette::Light, 0xFF4B4B4B, 0xFF4B4B4B},            // lit bevel edge (button highlight)
    {QPalette::Midlight, 0xFF2A2A2A, 0xFF2A2A2A},         // between the face and the lit edge (3D light)
    {QPalette::Mid, 0xFF262626, 0xFF262626},              // between the face and the shadow
    {QPalette::Dark, 0xFF212121, 0xFFBEBEBE},             // shaded bevel edge (button shadow)
    {QPalette::Shadow, 0xFF191919, 0xFF242424},           // darkest edge (3D dark shadow, window frame)
    {QPalette::Highlight, 0xFF2A6EA0, 0xFF919191},        // selection; highlighted text on it 4.8:1
    {QPalette::HighlightedText, 0xFFF0F0F0, 0xFFF0F0F0},  // text on the selection
    {QPalette::Link, 0xFF50A0E6, 0xFF50A0E6},             // links and hot-tracked items: 5.6:1 on the base
    {QPalette::LinkVisited, 0xFFB482E6, 0xFFB482E6},      // visited links
    {QPalette::ToolTipBase, 0xFFFFFFDC, 0xFFFFFFDC},      // tooltips stay pale yellow...
    {QPalette::ToolTipText, 0xFF000000, 0xFF000000},      // ...with black text
};

}  // namespace

QPalette DarkPalette() {
  QPalette palette;
  for (const TPaletteRow& row : kDarkPalette) {
    palette.setColor(QPalette::Active, row.role, QColor::fromRgba(row.normal));
    palette.setColor(QPalette::Inactive, row.role, QColor::fromRgba(row.normal));
    palette.setColor(QPalette::Disabled, row.role, QColor::fromRgba(row.disabled));
  }
  return palette;
}

// ---- following the application palette ----------------------------------------------------

namespace {

bool gPinned = false;          // headless: the starting palette stands for the classic desktop
unsigned gGeneration = 1;      // counts the application palettes read
QPalette& PinnedPalette() {
  static QPalette palette;
  return palette;
}

bool StandsForApplication(const QPalette& palette) {
  return palette == QGuiApplication::palette() || (gPinned && palette == PinnedPalette());
}

void ReadApplicationPalette() {
  const QPalette palette = QGuiApplication::palette();
  SetSysColors(gPinned && palette == PinnedPalette() ? DefaultSysColors() : SysColorsOf(palette));
  ++gGeneration;
}

// Sees the application object's palette changes (the program's or the desktop theme's);
// windows hear of them later, each with its own palette change.
class TPaletteWatcher final : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
      ReadApplicationPalette();
    return false;
  }
};

QPointer<QObject>& Watcher() {
  static QPointer<QObject> watcher;
  return watcher;
}

}  // namespace

void FollowApplicationPalette() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app || Watcher()) return;
  gPinned = QGuiApplication::platformName() == QLatin1String("offscreen");
  PinnedPalette() = QGuiApplication::palette();
  if (gPinned)
    ++gGeneration;  // the table stays as it is: the classic desktop unless a test pinned colours
  else
    ReadApplicationPalette();
  auto* watcher = new TPaletteWatcher;
  watcher->setParent(app);
  app->installEventFilter(watcher);
  Watcher() = watcher;
}

const TSysColors* PaletteSysColors(const QPalette& palette, TWindowColors& cache) {
  if (palette.cacheKey() != cache.key || gGeneration != cache.generation) {
    cache.key = palette.cacheKey();
    cache.generation = gGeneration;
    cache.own = !StandsForApplication(palette);
    if (cache.own) cache.colors = SysColorsOf(palette);
  }
  return cache.own ? &cache.colors : nullptr;
}

}  // namespace qtk
