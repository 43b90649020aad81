#pragma once
// A few threads kept for the life of the process, so that a paint does not pay for
// starting threads. Run hands out the parts of one job and returns when all are done.

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace qtk::gradient {

class TBandWorkers {
 public:
  // The threads a job can use, the calling one included; asking starts none. As many as
  // the CPUs the process may run on: a program kept to one CPU draws on one thread, rather
  // than taking turns with sleeping and waking workers there. QTK_GRADIENT_THREADS in the
  // environment fixes the count instead.
  static int Threads();

  // Calls part(t) for t = 0 .. count - 1 on the workers and the calling thread, each part
  // taken by whichever thread is free first, so a worker that wakes late or runs on a slower
  // core takes fewer. A job of one part runs on the calling thread alone, and the workers
  // start with the first job that has more: the small pictures of a starting program never
  // wait for a new thread.
  template <class Part>
  static void Run(int count, const Part& part) {
    if (count <= 1) {
      for (int t = 0; t < count; ++t) part(t);
      return;
    }
    Instance().Share([](const void* p, int t) { (*static_cast<const Part*>(p))(t); }, &part, count);
  }

 private:
  using TCall = void (*)(const void*, int);

  static TBandWorkers& Instance();
  explicit TBandWorkers(int threads);
  void Share(TCall call, const void* part, int count);
  void Work(std::uint64_t taken);
  void WakeChildren(int worker, std::uint32_t generation);
  void Serve(int worker);

  std::mutex running_;  // one job at a time
  // The job's call: read only by a thread that has taken one of its parts, and written
  // only once all its parts are done.
  TCall call_ = nullptr;
  const void* part_ = nullptr;
  // The job's generation (32 bits), its count of parts and the next part (16 bits each):
  // parts are taken by compare and exchange, so no worker takes a part of a job that has
  // ended.
  std::atomic<std::uint64_t> next_{0};
  std::uint32_t generation_ = 0;  // of the latest job, under running_
  // Per worker, the generation of the last job it was woken for, which it sleeps on.
  struct alignas(64) TSlot {
    std::atomic<std::uint32_t> Generation{0};
  };
  const int workers_;
  const std::unique_ptr<TSlot[]> slots_;
  std::atomic<int> helpers_{0};  // the workers the latest job wakes: 0 .. helpers_ - 1
  std::atomic<std::uint32_t> left_{0};        // parts not yet done, waited on by the caller
  std::mutex errorMutex_;
  std::exception_ptr error_;
};

}  // namespace qtk::gradient
