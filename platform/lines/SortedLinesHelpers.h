#pragma once
// The threads that fault in a line store's pages ahead of it. A flood asks for a slice every few
// hundred microseconds, and starting a thread for each costs the store's own thread more than the
// request itself, so they are started on first need, at most a few, and kept until the store goes.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

class SortedLinesHelpers {
 public:
  explicit SortedLinesHelpers(std::size_t most) : m_most(most) {}
  ~SortedLinesHelpers();  // the jobs handed out are finished first
  SortedLinesHelpers(const SortedLinesHelpers&) = delete;
  SortedLinesHelpers& operator=(const SortedLinesHelpers&) = delete;

  // Runs the job on a helper, starting one when none is idle and fewer than `most` run. Throws
  // std::system_error when the job has nobody to run it (no thread could be started).
  std::future<void> Run(std::function<void()> job);

 private:
  void Serve();

  const std::size_t m_most;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<std::packaged_task<void()>> m_jobs;
  std::vector<std::thread> m_threads;
  std::size_t m_idle = 0;
  bool m_stopping = false;
};
