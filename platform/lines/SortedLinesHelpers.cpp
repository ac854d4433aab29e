/*
 * Runs queued jobs on threads that are started only as needed. Run queues a task and wakes a
 * thread, Serve takes tasks oldest first, and one mutex guards the queue, the idle count and the
 * stop flag. The destructor joins the threads once the queue is empty.
 */
#include "platform/lines/SortedLinesHelpers.h"

#include <system_error>
#include <utility>

SortedLinesHelpers::~SortedLinesHelpers() {
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  for (std::thread& thread : m_threads) thread.join();
}

std::future<void> SortedLinesHelpers::Run(std::function<void()> job) {
  std::packaged_task<void()> task(std::move(job));
  std::future<void> finished = task.get_future();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jobs.push_back(std::move(task));
    // A woken thread counts as idle until it holds the lock again, so the whole queue is compared:
    // one idle and two queued starts another.
    if (m_idle < m_jobs.size() && m_threads.size() < m_most) {
      try {
        m_threads.emplace_back([this] { Serve(); });
      } catch (const std::system_error&) {
        // The threads already there take the job in turn; without any, nobody would.
        if (m_threads.empty()) {
          m_jobs.pop_back();
          throw;
        }
      }
    }
  }
  m_wake.notify_one();
  return finished;
}

void SortedLinesHelpers::Serve() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    ++m_idle;
    m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
    --m_idle;
    if (m_jobs.empty()) return;  // stopping, with every job done
    std::packaged_task<void()> task = std::move(m_jobs.front());
    m_jobs.pop_front();
    lock.unlock();
    task();
    lock.lock();
  }
}
