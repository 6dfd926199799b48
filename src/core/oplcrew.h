#pragma once
// The threads of a build: a crew that shares out the records of a chunk, and
// the writers that write the chunks' points in order while the next ones are
// computed.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace core::opl {

// Waits until pred holds (checked under the lock), looking again for some
// tens of microseconds before going to sleep: between the chunks of a build
// most waits are that short, and waking a sleeping thread costs more.
template <class Pred>
void Await(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, Pred pred) {
  for (int i = 0; i < 64 && !pred(); ++i) {
    lock.unlock();
    for (int k = 0; k < 32; ++k) {
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#else
      std::this_thread::yield();
#endif
    }
    lock.lock();
  }
  cv.wait(lock, pred);
}

// Threads that share out the items of one job (job(i) for i below n):
// its own threads take part, and so do the caller (Finish) and anyone who
// calls Help, such as the writer once its write is done. An item is taken by
// whoever is free first, so no thread waits for a slow one while items are left.
class Crew {
 public:
  explicit Crew(int threads) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Loop(); });
  }
  ~Crew() {
    {
      std::lock_guard lock(m_);
      stop_ = true;
    }
    cv_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  void Start(const std::function<void(std::size_t)>& job, std::size_t n) {
    {
      std::lock_guard lock(m_);
      job_ = &job;
      n_ = n;
      next_ = 0;
      finished_ = 0;
      ++generation_;
    }
    if (!threads_.empty()) cv_.notify_all();
  }
  // Takes items of the job in hand, if any, until none are left.
  void Help() {
    const std::function<void(std::size_t)>* job;
    {
      std::lock_guard lock(m_);
      if (job_ == nullptr) return;
      job = job_;
      ++active_;
    }
    Work(*job);
  }
  // Helps, then waits until every item is done and nobody is inside the job.
  void Finish() {
    Help();
    std::unique_lock lock(m_);
    Await(lock, done_, [this] { return job_ == nullptr || (finished_ == n_ && active_ == 0); });
    job_ = nullptr;
  }

 private:
  void Work(const std::function<void(std::size_t)>& job) {
    std::size_t did = 0;
    for (;;) {
      const std::size_t i = next_.fetch_add(1);
      if (i >= n_) break;
      job(i);
      ++did;
    }
    std::lock_guard lock(m_);
    finished_ += did;
    if (--active_ == 0 && finished_ == n_) done_.notify_all();
  }
  void Loop() {
    std::uint64_t seen = 0;
    for (;;) {
      const std::function<void(std::size_t)>* job;
      {
        std::unique_lock lock(m_);
        Await(lock, cv_, [&] { return stop_ || (job_ != nullptr && generation_ != seen); });
        if (stop_) return;
        seen = generation_;
        job = job_;
        ++active_;
      }
      Work(*job);
    }
  }
  std::vector<std::thread> threads_;
  std::mutex m_;
  std::condition_variable cv_, done_;
  const std::function<void(std::size_t)>* job_ = nullptr;
  std::size_t n_ = 0;  // set under m_ while nobody works on a job
  std::atomic<std::size_t> next_{0};
  std::size_t finished_ = 0;
  int active_ = 0;
  std::uint64_t generation_ = 0;
  bool stop_ = false;
};

// Writes the chunks' output in the order it was handed over, on a thread of
// its own while the next chunks are being computed. Writes queue up, so the
// writer never waits for the computing side between two of them; when the
// queue is empty the thread helps the crew.
class Flusher {
 public:
  Flusher(bool threaded, Crew& crew) : crew_(crew) {
    if (threaded) thread_ = std::thread([this] { Loop(); });
  }
  ~Flusher() {
    Wait();
    if (thread_.joinable()) {
      {
        std::lock_guard lock(m_);
        stop_ = true;
      }
      cv_.notify_all();
      thread_.join();
    }
  }
  void Submit(std::function<bool()> work) {
    if (!thread_.joinable()) {
      if (!work()) failed_ = true;
      ++done_;
      return;
    }
    {
      std::lock_guard lock(m_);
      queue_.push_back(std::move(work));
    }
    cv_.notify_all();
  }
  // Waits until the first `count` writes handed over are done.
  void WaitDone(std::uint64_t count) {
    if (!thread_.joinable()) return;
    std::unique_lock lock(m_);
    Await(lock, cv_, [&] { return done_ >= count; });
  }
  // Waits until nothing is pending; false when any write failed.
  bool Wait() {
    if (thread_.joinable()) {
      std::unique_lock lock(m_);
      cv_.wait(lock, [this] { return queue_.empty(); });
    }
    return !failed_;
  }

 private:
  void Loop() {
    std::unique_lock lock(m_);
    for (;;) {
      Await(lock, cv_, [this] { return stop_ || !queue_.empty(); });
      if (queue_.empty()) return;
      // The write stays queued while it runs, so Wait sees it.
      std::function<bool()>& work = queue_.front();
      lock.unlock();
      const bool ok = work();
      lock.lock();
      if (!ok) failed_ = true;
      queue_.pop_front();
      ++done_;
      cv_.notify_all();
      if (queue_.empty()) {
        lock.unlock();
        crew_.Help();
        lock.lock();
      }
    }
  }
  Crew& crew_;
  std::thread thread_;
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::function<bool()>> queue_;
  std::uint64_t done_ = 0;
  bool stop_ = false;
  bool failed_ = false;
};

}  // namespace core::opl
