// The gradient fill at 255 steps against Qt's own QRadialGradient fill of a QImage of the
// same size, the peer anchor: the renderer alone, the whole paint (image, picture, one
// copy onto the control's surface) in every grid mode, a small clipped paint, and the
// shape-by-shape drawing the renderer replaces.
//
// For each size all cases, Qt's fill among them, are timed in interleaved rounds
// (Interleaved.h); a figure is a case's median time per call over the rounds divided by
// the median of Qt's fill, so Qt's row reads 1.0x and below 1 is faster. Both sides may
// spread over cores, so wall time is the main figure; process CPU time is shown too.
//   GradientBench [--rounds=N] [--batch-ms=M] [--no-literal] [--sizes=429x291,...] [--filter=TEXT]
//                 [--profile=KEY [--calls=N]]
// --profile calls one case (a key such as "paint/gtRadial/gmNone" or "qt-radial") N times
// (100 by default) at each size, untimed, and prints nothing: for callgrind and perf.
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GradientRenderer.h"
#include "Interleaved.h"
#include "LiteralGradient.h"

namespace {

using namespace qtk;
using namespace qtk::bench;

struct TBenchSize {
  int W, H;
  std::string Name() const { return std::to_string(W) + "x" + std::to_string(H); }
};

const TGradType kTypes[] = {TGradType::gtHoriz,       TGradType::gtVert,        TGradType::gtMidBandHoriz,
                            TGradType::gtMidBandVert, TGradType::gtEllipticFull, TGradType::gtEllipticFit,
                            TGradType::gtRadial,      TGradType::gtDiagGrid,    TGradType::gtRect};
const TGridMode kGrids[] = {TGridMode::gmNone, TGridMode::gmHoriz, TGridMode::gmVert, TGridMode::gmBoth};

std::string Name(TGradType t) { return std::string(GradTypeInfo().Names[static_cast<int>(t)]); }
std::string Name(TGridMode m) { return std::string(GridModeInfo().Names[static_cast<int>(m)]); }

TGradientSettings Settings(TGradType type, TGridMode grid = TGridMode::gmNone) {
  TGradientSettings s;
  s.FillType = type;
  s.NrColors = 255;
  s.ColorFirst = clCream;
  s.ColorLast = clSkyBlue;
  s.GridMode = grid;
  return s;
}

class TSurfaceCanvas : public TCanvas {
 public:
  TSurfaceCanvas(TBitmap* surface, const TRect& clip) { SetTarget(surface, {0, 0}, clip); }
};

// Everything one size's cases draw on, kept alive while its rounds run.
struct TSizeRun {
  TBenchSize Size;
  TBitmap Image, Surface, Source;
  QImage QtImage;
  QRadialGradient Gradient;
  std::unique_ptr<TSurfaceCanvas> Whole, Clip;
  TInterleaved Cases;

  TSizeRun(TBenchSize size, bool literal, const std::string& filter)
      : Size(size), Image(size.W, size.H), Surface(size.W, size.H), Source(size.W, size.H),
        QtImage(size.W, size.H, QImage::Format_RGB32),
        Gradient(QPointF(size.W / 2.0, size.H / 2.0), 0.5 * std::hypot(size.W, size.H)), Cases(filter) {
    Gradient.setColorAt(0, QColor(0xFF, 0xFB, 0xF0));
    Gradient.setColorAt(1, QColor(0xA6, 0xCA, 0xF0));
    Whole = std::make_unique<TSurfaceCanvas>(&Surface, Rect(0, 0, size.W, size.H));
    Clip = std::make_unique<TSurfaceCanvas>(&Surface, Bounds(size.W / 2, size.H / 3, 64, 32));
    const int w = size.W, h = size.H;
    Cases.Add("qt-radial", [this] {
      QPainter painter(&QtImage);
      painter.fillRect(QtImage.rect(), Gradient);
    });
    Cases.Add("memset", [this, w, h] { std::memset(Image.ScanLine(0), 0xFF, sizeof(TPixel) * w * h); });
    Cases.Add("copy", [this] { Surface.Canvas()->Draw(0, 0, &Source); });
    Cases.Add("paint-clip", [this, w, h] { PaintGradient(Clip.get(), w, h, Settings(TGradType::gtEllipticFit)); });
    for (TGradType type : kTypes) {
      const std::string t = Name(type);
      Cases.Add("render/" + t, [this, w, h, type] { RenderGradient(Image, {0, 0}, w, h, Settings(type)); });
      for (TGridMode grid : kGrids)
        Cases.Add("paint/" + t + "/" + Name(grid),
                  [this, w, h, type, grid] { PaintGradient(Whole.get(), w, h, Settings(type, grid)); });
      if (literal)
        Cases.Add("literal/" + t, [this, w, h, type] { RenderLiteralGradient(Image.Canvas(), w, h, Settings(type)); });
    }
  }
};

struct TOptions {
  int Rounds = 9;
  double BatchMs = 8;
  bool Literal = true;
  std::string Filter;  // only cases whose key holds it, besides Qt's fill
  std::string Profile;  // the one case to call untimed
  int Calls = 100;
  std::vector<TBenchSize> Sizes{{429, 291}, {1920, 1080}, {3840, 2160}};
};

TOptions Parse(int argc, char** argv) {
  TOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--rounds=", 0) == 0) o.Rounds = std::max(1, std::atoi(a.c_str() + 9));
    else if (a.rfind("--batch-ms=", 0) == 0) o.BatchMs = std::atof(a.c_str() + 11);
    else if (a == "--no-literal") o.Literal = false;
    else if (a.rfind("--filter=", 0) == 0) o.Filter = a.substr(9);
    else if (a.rfind("--profile=", 0) == 0) o.Profile = a.substr(10);
    else if (a.rfind("--calls=", 0) == 0) o.Calls = std::max(1, std::atoi(a.c_str() + 8));
    else if (a.rfind("--sizes=", 0) == 0) {
      o.Sizes.clear();
      for (const char* p = a.c_str() + 8; *p;) {
        int w = 0, h = 0, used = 0;
        if (std::sscanf(p, "%dx%d%n", &w, &h, &used) != 2 || w <= 0 || h <= 0) {
          std::fprintf(stderr, "GradientBench: bad size list in %s\n", a.c_str());
          std::exit(2);
        }
        o.Sizes.push_back({w, h});
        p += used;
        if (*p == ',') ++p;
      }
    } else {
      std::fprintf(stderr, "usage: GradientBench [--rounds=N] [--batch-ms=M] [--no-literal] [--sizes=WxH,...] [--filter=TEXT] [--profile=KEY [--calls=N]]\n");
      std::exit(2);
    }
  }
  return o;
}

// Median figures of all sizes, by size name and case key.
struct TFigures {
  std::map<std::string, std::map<std::string, const TTimedCase*>> At;
  std::vector<TBenchSize> Sizes;

  // The case's median over Qt's, by wall or CPU time; `slowest` takes the largest over
  // the grid modes of a whole paint. Negative when not measured.
  double Ratio(const TBenchSize& size, const std::string& key, bool cpu, bool slowest = false) const {
    const auto& cases = At.at(size.Name());
    auto median = [&](const TTimedCase* c) { return cpu ? c->MedianCpu() : c->MedianWall(); };
    const double qt = median(cases.at("qt-radial"));
    double ratio = -1;
    auto take = [&](const std::string& k) {
      if (const auto it = cases.find(k); it != cases.end()) ratio = std::max(ratio, median(it->second) / qt);
    };
    if (slowest)
      for (TGridMode grid : kGrids) take(key + "/" + Name(grid));
    else
      take(key);
    return ratio;
  }

  void Header() const {
    std::printf("| case |");
    for (const TBenchSize& s : Sizes) std::printf(" %d x %d |", s.W, s.H);
    std::printf("\n|---|");
    for (std::size_t i = 0; i < Sizes.size(); ++i) std::printf("---:|");
    std::printf("\n");
  }
  // Wall time and CPU time ratios side by side.
  void BothRow(const std::string& label, const std::string& key, bool slowest = false) const {
    std::printf("| %s |", label.c_str());
    for (const TBenchSize& s : Sizes) {
      const double wall = Ratio(s, key, false, slowest), cpu = Ratio(s, key, true, slowest);
      if (wall < 0) std::printf(" - |");
      else std::printf(" %.2fx / %.2fx |", wall, cpu);
    }
    std::printf("\n");
  }
  void Row(const std::string& label, const std::string& key, bool cpu, bool slowest = false) const {
    std::string cells;
    bool any = false;
    for (const TBenchSize& s : Sizes) {
      const double r = Ratio(s, key, cpu, slowest);
      char cell[32] = " - |";
      if (r >= 0) std::snprintf(cell, sizeof cell, r < 10 ? " %.2fx |" : " %.0fx |", r), any = true;
      cells += cell;
    }
    if (any) std::printf("| %s |%s\n", label.c_str(), cells.c_str());
  }
  void MsRow(const std::string& label, const std::string& key) const {
    std::printf("| %s |", label.c_str());
    for (const TBenchSize& s : Sizes) {
      const auto& cases = At.at(s.Name());
      const auto it = cases.find(key);
      if (it == cases.end()) std::printf(" - |");
      else std::printf(" %.3f / %.3f |", it->second->MedianWall() / 1e6, it->second->MedianCpu() / 1e6);
    }
    std::printf("\n");
  }
};

}  // namespace

int main(int argc, char** argv) {
  const TOptions options = Parse(argc, argv);
  if (!options.Profile.empty()) {
    for (const TBenchSize& size : options.Sizes) {
      TSizeRun run(size, options.Literal, options.Profile);
      if (!run.Cases.Profile(options.Profile, options.Calls)) {
        std::fprintf(stderr, "GradientBench: no case %s\n", options.Profile.c_str());
        return 2;
      }
    }
    return 0;
  }
  std::vector<std::unique_ptr<TSizeRun>> runs;
  TFigures f;
  f.Sizes = options.Sizes;
  for (const TBenchSize& size : options.Sizes) {
    std::fprintf(stderr, "GradientBench: %s, %d rounds\n", size.Name().c_str(), options.Rounds);
    runs.push_back(std::make_unique<TSizeRun>(size, options.Literal, options.Filter));
    runs.back()->Cases.Run(options.Rounds, options.BatchMs * 1e6);
    for (const TTimedCase& c : runs.back()->Cases.Cases()) f.At[size.Name()][c.Key] = &c;
  }

  BeginTable("gradient-summary");
  f.Header();
  f.BothRow("Qt `QRadialGradient` fill of a `QImage` (baseline)", "qt-radial");
  f.BothRow("one copy of the image", "copy");
  for (TGradType type : kTypes) f.BothRow("`" + Name(type) + "` whole paint, slowest grid mode", "paint/" + Name(type), true);
  f.BothRow("paint of a 64 x 32 clip (`gtEllipticFit`)", "paint-clip");
  EndTable();

  BeginTable("gradient-full");
  f.Header();
  f.Row("Qt QRadialGradient fill of a QImage (baseline)", "qt-radial", false);
  f.Row("memset of the image's pixels", "memset", false);
  f.Row("one copy of the image", "copy", false);
  f.Row("paint of a 64 x 32 clip (gtEllipticFit)", "paint-clip", false);
  for (TGradType type : kTypes) {
    const std::string t = Name(type);
    f.Row(t + ": renderer", "render/" + t, false);
    f.Row(t + ": whole paint, gmNone", "paint/" + t + "/gmNone", false);
    f.Row(t + ": whole paint, slowest grid mode", "paint/" + t, false, true);
    f.Row(t + ": shape by shape", "literal/" + t, false);
  }
  EndTable();

  BeginTable("gradient-cpu");
  f.Header();
  f.Row("Qt QRadialGradient fill of a QImage (baseline)", "qt-radial", true);
  f.Row("one copy of the image", "copy", true);
  for (TGradType type : kTypes) f.Row(Name(type) + ": whole paint, slowest grid mode", "paint/" + Name(type), true, true);
  EndTable();

  BeginTable("gradient-ms");
  f.Header();
  f.MsRow("Qt QRadialGradient fill of a QImage", "qt-radial");
  f.MsRow("memset of the image's pixels", "memset");
  f.MsRow("one copy of the image", "copy");
  for (TGradType type : {TGradType::gtRadial, TGradType::gtEllipticFull, TGradType::gtEllipticFit})
    for (TGridMode grid : {TGridMode::gmNone, TGridMode::gmBoth})
      f.MsRow(Name(type) + ": whole paint, " + Name(grid), "paint/" + Name(type) + "/" + Name(grid));
  EndTable();
  return 0;
}
