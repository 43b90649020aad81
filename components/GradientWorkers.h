#pragma once
// A few threads kept for the life of the process, so that a paint does not pay for
// starting threads. Run hands out the parts of one job and returns when all are done.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace qtk::gradient {

class TBandWorkers {
 public:
  // The threads a job can use, the calling one included; asking starts none. As many as
  // the process may run on at once: a program kept to one CPU draws on one thread, rather
  // than taking turns with sleeping and waking workers there.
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
    Instance().Share({[](const void* p, int t) { (*static_cast<const Part*>(p))(t); }, &part, count});
  }

 private:
  struct TJob {
    void (*Call)(const void*, int) = nullptr;
    const void* Part = nullptr;
    int Count = 0;
    std::uint32_t Generation = 0;
  };

  static TBandWorkers& Instance();
  explicit TBandWorkers(int threads);
  void Share(TJob job);
  void Work(const TJob& job);
  void Serve();

  std::mutex running_;  // one job at a time
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::vector<std::thread> threads_;
  TJob job_;  // the latest job, under mutex_
  std::atomic<std::uint64_t> next_{0};  // the job's generation above the next part's number
  std::atomic<int> left_{0};  // parts not yet done
  std::exception_ptr error_;
};

}  // namespace qtk::gradient
