#include "ServeMainThread.h"

#include <chrono>

void KxServeMainThread::run(const std::atomic<bool>& stop, int pollMs) {
    while (!stop.load()) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_ready.wait_for(lock, std::chrono::milliseconds(pollMs), [this] { return !m_tasks.empty(); });
            if (m_tasks.empty()) continue;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
    }
    // Calls that came in while stopping are answered rather than left waiting for ever.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closed = true;
    for (auto& task : m_tasks) task();
    m_tasks.clear();
}
