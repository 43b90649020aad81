#pragma once
// Interleaved timing for the ratio tables: every case of a group, the baseline among them,
// is timed in turn once per round, so all share the machine's mood; each case's figure is
// the median over the rounds of its time per call, and a ratio divides two such medians,
// so the baseline's own row reads 1.0x. Wall time and process CPU time (all threads, for
// fills that spread over cores) are kept side by side.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <string>
#include <deque>
#include <vector>

namespace qtk::bench {

inline double ProcessCpuNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

inline double WallNanoseconds() {
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline double MedianOf(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// One timed case: `step` is one call; `batch` calls make one timing, set by Calibrate.
struct TTimedCase {
  std::string Key;
  std::function<void()> Step;
  int Batch = 1;
  std::vector<double> Wall, Cpu;  // per call, one per round
  double MedianWall() const { return MedianOf(Wall); }
  double MedianCpu() const { return MedianOf(Cpu); }
};

// A group of cases timed in interleaved rounds.
class TInterleaved {
 public:
  // `filter`, when not empty, keeps only the cases whose key holds it and the first case
  // added, which is the baseline.
  explicit TInterleaved(std::string filter = {}) : filter_(std::move(filter)) {}

  void Add(std::string key, std::function<void()> step) {
    if (!cases_.empty() && !filter_.empty() && key.find(filter_) == std::string::npos) return;
    TTimedCase& c = cases_.emplace_back();
    c.Key = std::move(key);
    c.Step = std::move(step);
  }

  // Sizes each case's batch to about `batchNs` of wall time (after three warm-up calls), then
  // runs `rounds` rounds over all cases, rotating the order each round.
  void Run(int rounds, double batchNs) {
    for (TTimedCase& c : cases_) {
      for (int i = 0; i < 3; ++i) c.Step();  // first calls pay for caches and lazy set-up
      const double start = WallNanoseconds();
      for (int i = 0; i < 3; ++i) c.Step();
      benchmark::ClobberMemory();
      const double once = std::max((WallNanoseconds() - start) / 3, 1.0);
      c.Batch = std::clamp(static_cast<int>(batchNs / once), 1, 100000);
    }
    for (int r = 0; r < rounds; ++r)
      for (std::size_t i = 0; i < cases_.size(); ++i) {
        TTimedCase& c = cases_[(i + static_cast<std::size_t>(r)) % cases_.size()];
        const double wall = WallNanoseconds(), cpu = ProcessCpuNanoseconds();
        for (int b = 0; b < c.Batch; ++b) {
          c.Step();
          benchmark::ClobberMemory();
        }
        c.Cpu.push_back((ProcessCpuNanoseconds() - cpu) / c.Batch);
        c.Wall.push_back((WallNanoseconds() - wall) / c.Batch);
      }
  }

  // Only calls the step of case `key` `calls` times, untimed: a run to profile (under
  // callgrind or perf) holds that case alone. False when there is no such case.
  bool Profile(const std::string& key, int calls) {
    for (TTimedCase& c : cases_)
      if (c.Key == key) {
        for (int i = 0; i < calls; ++i) c.Step();
        return true;
      }
    return false;
  }

  const TTimedCase* Find(const std::string& key) const {
    for (const TTimedCase& c : cases_)
      if (c.Key == key) return &c;
    return nullptr;
  }
  const std::deque<TTimedCase>& Cases() const { return cases_; }

 private:
  std::string filter_;
  std::deque<TTimedCase> cases_;
};

// Tables go to stdout between "@@table NAME" and "@@end" lines, which
// scripts/bench-tables.py copies between the markers of the same name in the documents.
inline void BeginTable(const char* name) { std::printf("@@table %s\n", name); }
inline void EndTable() { std::printf("@@end\n"); }

// The options of the interleaved programs, --rounds=N and --batch-ms=M, into `rounds` and
// `batchMs`, and where asked for --profile=CASE and --calls=N (a run of one case to
// profile, TInterleaved::Profile); false, with the usage on standard error, for anything
// else.
inline bool ReadRoundOptions(int argc, char** argv, const char* program, int& rounds, double& batchMs,
                             std::string* profile = nullptr, int* calls = nullptr) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--rounds=", 0) == 0) {
      rounds = std::max(1, std::atoi(a.c_str() + 9));
    } else if (a.rfind("--batch-ms=", 0) == 0) {
      batchMs = std::max(0.1, std::atof(a.c_str() + 11));
    } else if (profile && a.rfind("--profile=", 0) == 0) {
      *profile = a.substr(10);
    } else if (calls && a.rfind("--calls=", 0) == 0) {
      *calls = std::max(1, std::atoi(a.c_str() + 8));
    } else {
      std::fprintf(stderr, "usage: %s [--rounds=N] [--batch-ms=M]%s\n", program,
                   profile ? " [--profile=CASE [--calls=N]]" : "");
      return false;
    }
  }
  return true;
}

// One row of a table of ours against a Qt peer: what is timed, the peer, and the two cases.
struct TPair {
  const char* Label;
  const char* Peer;
  std::string OursKey, PeerKey;
};

// Table NAME of the pairs: each side's median CPU and wall time and ours over the peer's.
inline void PrintPairTable(const char* name, const char* firstColumn, const TInterleaved& cases,
                           std::initializer_list<TPair> pairs) {
  BeginTable(name);
  std::printf("| %s | Qt peer | peer, CPU / wall | ours, CPU / wall | ratio, CPU | ratio, wall |\n", firstColumn);
  std::printf("|---|---|---:|---:|---:|---:|\n");
  for (const TPair& p : pairs) {
    const TTimedCase* o = cases.Find(p.OursKey);
    const TTimedCase* q = cases.Find(p.PeerKey);
    if (!o || !q) continue;
    std::printf("| %s | %s | %.0f / %.0f us | %.0f / %.0f us | %.2fx | %.2fx |\n", p.Label, p.Peer,
                q->MedianCpu() / 1e3, q->MedianWall() / 1e3, o->MedianCpu() / 1e3, o->MedianWall() / 1e3,
                o->MedianCpu() / q->MedianCpu(), o->MedianWall() / q->MedianWall());
  }
  EndTable();
}

}  // namespace qtk::bench
