#include "GradientWorkers.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#ifdef __linux__
#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>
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
constexpr std::chrono::microseconds kAwake{40};

// Sleeping while a word holds `old`, and waking its sleepers: the futex itself on Linux,
// where std::atomic's wait as the shared library builds it can miss a wake.
void WaitWhile(std::atomic<std::uint32_t>& word, std::uint32_t old) {
#ifdef __linux__
  static_assert(sizeof word == sizeof(std::uint32_t));
  while (word.load(std::memory_order_acquire) == old)
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, old, nullptr, nullptr, 0);
#else
  word.wait(old, std::memory_order_acquire);
#endif
}
void Wake(std::atomic<std::uint32_t>& word, int sleepers) {
#ifdef __linux__
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, sleepers, nullptr, nullptr, 0);
#else
  sleepers == 1 ? word.notify_one() : word.notify_all();
#endif
}

constexpr int kBits = 16;  // of a part's number and of the count in next_
constexpr std::uint64_t kMask = (std::uint64_t{1} << kBits) - 1;
std::uint64_t Pack(std::uint32_t generation, int count, int index) {
  return std::uint64_t{generation} << (2 * kBits) | (static_cast<std::uint64_t>(count) << kBits) |
         static_cast<std::uint64_t>(index);
}

}  // namespace

int TBandWorkers::Threads() {
  static const int threads = [] {
    // A fixed count, as the tests set to split pictures into many bands on any machine.
    if (const char* fixed = std::getenv("QTK_GRADIENT_THREADS"))
      if (const int n = std::atoi(fixed); n >= 1) return std::min(n, 256);
    unsigned cpus = std::thread::hardware_concurrency();
#ifdef __linux__
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cpus = static_cast<unsigned>(CPU_COUNT(&allowed));
#endif
    return static_cast<int>(std::clamp(cpus, 1u, 256u));
  }();
  return threads;
}

TBandWorkers& TBandWorkers::Instance() {
  // Never destroyed: the workers wait on it until the process ends.
  static auto* workers = new TBandWorkers(Threads());
  return *workers;
}

TBandWorkers::TBandWorkers(int threads) : workers_(threads - 1), slots_(std::make_unique<TSlot[]>(threads - 1)) {
  for (int i = 0; i < workers_; ++i) std::thread([this, i] { Serve(i); }).detach();
}

// A paint already running on another thread makes this one run its parts alone.
void TBandWorkers::Share(TCall call, const void* part, int count) {
  std::unique_lock busy(running_, std::try_to_lock);
  if (!busy || count > static_cast<int>(kMask)) {
    for (int t = 0; t < count; ++t) call(part, t);
    return;
  }
  call_ = call, part_ = part;
  error_ = nullptr;
  left_.store(static_cast<std::uint32_t>(count), std::memory_order_relaxed);
  const std::uint32_t generation = ++generation_;
  next_.store(Pack(generation, count, 0), std::memory_order_release);
  // Each worker sleeps on a word of its own, so a job wakes only the workers it needs,
  // and always the same first ones: the threads, caches and cores that the last paint
  // used. Each wake costs the waker some microseconds, so the wakes spread as a binary
  // tree, each worker waking two more before its parts, and this thread starts on its own
  // parts at once.
  helpers_.store(std::min(count - 1, workers_), std::memory_order_relaxed);
  WakeChildren(-1, generation);
  Work(next_.load(std::memory_order_acquire));
  // The other threads' parts end about when this one's does: wait for them awake a while
  // before sleeping, since a sleeper wakes some 10 us late.
  std::uint32_t left = left_.load(std::memory_order_acquire);
  const auto until = std::chrono::steady_clock::now() + kAwake;
  for (int spin = 0; left != 0; ++spin) {
    if (spin % 64 == 63 && std::chrono::steady_clock::now() > until) break;
    Pause();
    left = left_.load(std::memory_order_acquire);
  }
  for (; left != 0; left = left_.load(std::memory_order_acquire)) WaitWhile(left_, left);
  std::lock_guard lock(errorMutex_);
  if (error_) std::rethrow_exception(error_);
}

// Takes the parts of the job in `taken` one by one until none is left. A part is taken by
// moving the counter on from the value read, which holds the job's generation, so a worker
// that wakes after its job has ended takes no part of the next.
void TBandWorkers::Work(std::uint64_t taken) {
  for (;;) {
    const int count = static_cast<int>(taken >> kBits & kMask), index = static_cast<int>(taken & kMask);
    if (index >= count) return;
    if (!next_.compare_exchange_weak(taken, taken + 1, std::memory_order_acq_rel, std::memory_order_acquire)) continue;
    try {
      call_(part_, index);  // the job cannot end before this part does
    } catch (...) {
      std::lock_guard lock(errorMutex_);
      if (!error_) error_ = std::current_exception();
    }
    if (left_.fetch_sub(1, std::memory_order_acq_rel) == 1) Wake(left_, 1);
    taken = next_.load(std::memory_order_acquire);
  }
}

// Wakes the children of worker `worker` (-1: the calling thread) in the tree of the job's
// helpers: workers 2 * worker + 2 and 2 * worker + 3.
void TBandWorkers::WakeChildren(int worker, std::uint32_t generation) {
  const int helpers = helpers_.load(std::memory_order_relaxed);
  for (int child = 2 * worker + 2; child <= 2 * worker + 3 && child < helpers; ++child) {
    slots_[child].Generation.store(generation, std::memory_order_release);
    Wake(slots_[child].Generation, 1);
  }
}

void TBandWorkers::Serve(int worker) {
  std::atomic<std::uint32_t>& word = slots_[worker].Generation;
  std::uint32_t seen = 0;
  for (;;) {
    WaitWhile(word, seen);
    seen = word.load(std::memory_order_acquire);
    const std::uint64_t taken = next_.load(std::memory_order_acquire);
    const int count = static_cast<int>(taken >> kBits & kMask), index = static_cast<int>(taken & kMask);
    if (index + 1 < count) WakeChildren(worker, seen);  // while two parts or more are left
    Work(taken);
  }
}

}  // namespace qtk::gradient
