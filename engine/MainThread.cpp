#include "engine/MainThread.h"

#include <deque>
#include <mutex>
#include <thread>

#include "engine/Log.h"

namespace rig {
namespace {
// Never destroyed: a detached worker (a reconnect timer, say) may still post while the
// process exits, after a queue of static storage would already be gone.
struct Queue {
    std::mutex mutex;
    std::deque<std::function<void()>> actions;
};
Queue& TheQueue() {
    static Queue& q = *new Queue;
    return q;
}
std::thread::id g_mainId;
}  // namespace

void MainThread::Post(std::function<void()> action) {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.actions.push_back(std::move(action));
}

int MainThread::Drain() {
    std::deque<std::function<void()>> batch;
    {
        Queue& q = TheQueue();
        std::lock_guard lock(q.mutex);
        batch.swap(q.actions);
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
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return static_cast<int>(q.actions.size());
}

void MainThread::MarkMainThread() {
    g_mainId = std::this_thread::get_id();
}
bool MainThread::IsMainThread() {
    return std::this_thread::get_id() == g_mainId;
}

}  // namespace rig
