#include "GradientWorkers.h"

#include <algorithm>

#ifdef __linux__
#include <sched.h>
#endif

namespace qtk::gradient {

namespace {

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}
constexpr int kSpins = 200;  // some 1 to 10 us

}  // namespace

int TBandWorkers::Threads() {
  static const int threads = [] {
    unsigned cpus = std::thread::hardware_concurrency();
#ifdef __linux__
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cpus = static_cast<unsigned>(CPU_COUNT(&allowed));
#endif
    return static_cast<int>(std::clamp(cpus, 1u, 8u));
  }();
  return threads;
}

TBandWorkers& TBandWorkers::Instance() {
  // Never destroyed: the workers wait on it until the process ends.
  static auto* workers = new TBandWorkers(Threads());
  return *workers;
}

TBandWorkers::TBandWorkers(int threads) {
  for (int i = 1; i < threads; ++i) threads_.emplace_back([this] { Serve(); });
  for (std::thread& t : threads_) t.detach();
}

// A paint already running on another thread makes this one run its parts alone.
void TBandWorkers::Share(TJob job) {
  std::unique_lock busy(running_, std::try_to_lock);
  if (!busy) {
    for (int t = 0; t < job.Count; ++t) job.Call(job.Part, t);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    job.Generation = ++job_.Generation;
    job_ = job;
    error_ = nullptr;
    left_.store(job.Count, std::memory_order_relaxed);
    next_.store(std::uint64_t{job.Generation} << 32, std::memory_order_release);
  }
  wake_.notify_all();
  Work(job);
  // The other threads' bands end about when this one's does: wait for them awake a while
  // before sleeping.
  for (int spin = 0; spin < kSpins && left_.load(std::memory_order_acquire) != 0; ++spin) Pause();
  if (left_.load(std::memory_order_acquire) != 0) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return left_.load(std::memory_order_acquire) == 0; });
  }
  std::lock_guard lock(mutex_);
  if (error_) std::rethrow_exception(error_);
}

// Takes the job's parts one by one until none is left. The counter carries the job's
// generation, so a worker that wakes after its job has ended takes no part of the next.
void TBandWorkers::Work(const TJob& job) {
  std::uint64_t taken = next_.load(std::memory_order_acquire);
  for (;;) {
    if (taken >> 32 != job.Generation || static_cast<int>(taken & 0xffffffffu) >= job.Count) return;
    if (!next_.compare_exchange_weak(taken, taken + 1, std::memory_order_acq_rel)) continue;
    try {
      job.Call(job.Part, static_cast<int>(taken & 0xffffffffu));
    } catch (...) {
      std::lock_guard lock(mutex_);
      if (!error_) error_ = std::current_exception();
    }
    if (left_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      std::lock_guard lock(mutex_);  // the caller may be between its test and its wait
      done_.notify_one();
    }
    taken = next_.load(std::memory_order_acquire);
  }
}

void TBandWorkers::Serve() {
  std::uint32_t seen = 0;
  for (;;) {
    TJob job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return job_.Generation != seen; });
      job = job_;
      seen = job.Generation;
    }
    Work(job);
  }
}

}  // namespace qtk::gradient
