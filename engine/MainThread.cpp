#include "engine/MainThread.h"

#include <deque>
#include <mutex>
#include <thread>

#include "engine/Log.h"

namespace rig {
namespace {
std::mutex g_mutex;
std::deque<std::function<void()>> g_queue;
std::thread::id g_mainId;
}  // namespace

void MainThread::Post(std::function<void()> action) {
    std::lock_guard lock(g_mutex);
    g_queue.push_back(std::move(action));
}

int MainThread::Drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(g_mutex);
        batch.swap(g_queue);
    }
    int n = 0;
    for (auto& a : batch) {
        try {
            a();
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
        ++n;
    }
    return n;
}

int MainThread::PendingCount() {
    std::lock_guard lock(g_mutex);
    return static_cast<int>(g_queue.size());
}

void MainThread::MarkMainThread() {
    g_mainId = std::this_thread::get_id();
}
bool MainThread::IsMainThread() {
    return std::this_thread::get_id() == g_mainId;
}

}  // namespace rig
