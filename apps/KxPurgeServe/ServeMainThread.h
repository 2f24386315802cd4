#pragma once
// The host is single-threaded: the server's threads hand every host call to the thread that
// started the server, one at a time, and wait for its answer.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>

class KxServeMainThread {
  public:
    // Runs `work` on the main thread and returns its result (called from a server thread). Throws
    // std::runtime_error once the main thread has stopped taking calls.
    template <class F>
    auto call(F work) -> decltype(work()) {
        std::packaged_task<decltype(work())()> task(std::move(work));
        auto result = task.get_future();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_closed) throw std::runtime_error("the server is stopping");
            m_tasks.emplace_back([&task] { task(); });
        }
        m_ready.notify_one();
        return result.get();
    }
    // Runs the handed-over calls until `stop` is set (checked at least every `pollMs`).
    void run(const std::atomic<bool>& stop, int pollMs = 100);

  private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_tasks;
    bool m_closed = false;
};
