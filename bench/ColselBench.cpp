// The colour selector's open list against a plain Qt QComboBox holding the same 255 names
// as text items. One iteration of each case opens the list, paints it, scrolls it page by
// page to its end painting every page (so every row is drawn once) and closes it.
//
// The two cases run in nine interleaved repetitions (A B, B A, ...) of a fixed number of
// iterations each; the figure is the median CPU time per iteration of a case over the
// median of the plain QComboBox, printed as a table after the usual output, so the
// baseline's row reads 1.0x. The "rows" counter is how many rows one iteration painted,
// counted in a separate pass before the timing (a page may overlap the one before it, and
// Qt's own list shows as many rows as fit where the selector shows DropDownCount), so the
// table gives the ratio per painted row as well.
#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QStyledItemDelegate>
#include <algorithm>
#include <QComboBox>
#include <QImage>
#include <QScrollBar>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QTK_Colsel.h"

namespace {

using namespace qtk;

constexpr int kEntries = 255;
constexpr int kRepetitions = 9;
constexpr int kIterations = 30;

// Counts the rows that the wrapped delegate paints.
class TCountingDelegate : public QStyledItemDelegate {
 public:
  explicit TCountingDelegate(QAbstractItemDelegate* inner) : inner_(inner) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    ++Rows;
    inner_->paint(painter, option, index);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return inner_->sizeHint(option, index);
  }
  mutable int Rows = 0;

 private:
  QAbstractItemDelegate* inner_;
};

// A top-level windowed control on the offscreen platform, holding the selector.
class THostWindow : public TWinControl {
 public:
  THostWindow() : TWinControl(nullptr) {
    SetBounds(0, 0, 320, 240);
    CreateHandle();
    Widget()->show();
    QApplication::processEvents();
  }
};

// Opens the list of `combo`, paints every page of it from top to bottom, and closes it.
void PageThroughList(QComboBox& combo, QImage& canvas) {
  combo.showPopup();
  QAbstractItemView* view = combo.view();
  QWidget* viewport = view->viewport();
  if (canvas.size() != viewport->size()) canvas = QImage(viewport->size(), QImage::Format_ARGB32_Premultiplied);
  QScrollBar* bar = view->verticalScrollBar();
  bar->setValue(bar->minimum());
  for (;;) {
    viewport->render(&canvas);
    if (bar->value() >= bar->maximum()) break;
    bar->setValue(bar->value() + bar->pageStep());
  }
  combo.hidePopup();
  benchmark::DoNotOptimize(canvas.constBits());
}

// Rows one pass paints, counted through a wrapper around the list's own delegate.
int RowsPerPass(QComboBox& combo) {
  QAbstractItemDelegate* own = combo.itemDelegate();
  TCountingDelegate counting(own);
  combo.view()->setItemDelegate(&counting);
  QImage canvas;
  PageThroughList(combo, canvas);
  combo.view()->setItemDelegate(own);
  return counting.Rows;
}

void Time(benchmark::State& state, QComboBox& combo) {
  state.counters["rows"] = RowsPerPass(combo);
  QImage canvas;
  for (auto _ : state) PageThroughList(combo, canvas);
}

void PlainComboBox(benchmark::State& state) {
  QWidget window;
  window.resize(320, 240);
  auto* combo = new QComboBox(&window);
  combo->setGeometry(10, 10, 145, 24);
  combo->setMaxVisibleItems(8);
  TColSel names(nullptr);  // the same 255 names
  QStringList items;
  for (int e = 1; e <= kEntries; ++e) items << QString::fromStdString(names.EntryName(e));
  combo->addItems(items);
  window.show();
  QApplication::processEvents();
  Time(state, *combo);
}

void ColourSelector(benchmark::State& state) {
  THostWindow host;
  auto* sel = new TColSel(&host);  // owned by the host
  sel->SetBounds(10, 10, 145, 24);
  sel->SetParent(&host);
  sel->SetNumColors(kEntries);
  QApplication::processEvents();
  Time(state, *static_cast<QComboBox*>(sel->Widget()));
}

// Prints each case's median CPU time per iteration as a ratio to the plain QComboBox's.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
        const std::string name = run.run_name.function_name;
        times_[name.substr(0, name.find('/'))].push_back(run.GetAdjustedCPUTime());
        if (const auto it = run.counters.find("rows"); it != run.counters.end())
          rows_[name.substr(0, name.find('/'))] = it->second.value;
      }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    const double base = Median("qcombobox");
    if (base <= 0) return;
    std::printf("\nOpen list of 255 rows, every row painted once; median CPU time over the plain QComboBox's\n"
                "(%d interleaved repetitions):\n\n",
                kRepetitions);
    std::printf("| case | rows painted | ratio | ratio per row | goal |\n|---|---:|---:|---:|---|\n");
    const double baseRows = rows_["qcombobox"];
    std::printf("| Qt QComboBox, 255 text items (baseline) | %.0f | %.1fx | %.1fx | |\n", baseRows, 1.0, 1.0);
    if (const double colsel = Median("colsel"); colsel > 0 && rows_["colsel"] > 0 && baseRows > 0)
      std::printf("| TColSel, 255 colour rows | %.0f | %.2fx | %.2fx | within 1.5x |\n", rows_["colsel"], colsel / base,
                  (colsel / rows_["colsel"]) / (base / baseRows));
  }

 private:
  double Median(const std::string& name) {
    std::vector<double>& v = times_[name];
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  }
  std::map<std::string, std::vector<double>> times_;
  std::map<std::string, double> rows_;
};

// Quiet Qt's notes about what the offscreen platform cannot do.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtDebugMsg && !message.contains("This plugin does not support") && !message.contains("XDG_RUNTIME_DIR"))
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  qInstallMessageHandler(QuietMessages);
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  // Registered in the order they run: A B, B A, A B, ...
  for (int r = 0; r < kRepetitions; ++r) {
    const std::string rep = "/" + std::to_string(r + 1);
    auto plain = [&] {
      benchmark::RegisterBenchmark(("qcombobox" + rep).c_str(), PlainComboBox)->Iterations(kIterations);
    };
    auto colsel = [&] {
      benchmark::RegisterBenchmark(("colsel" + rep).c_str(), ColourSelector)->Iterations(kIterations);
    };
    if (r % 2) {
      colsel();
      plain();
    } else {
      plain();
      colsel();
    }
  }
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
