#pragma once
// The main-thread dispatcher. Worker threads post completions here; the frame loop
// runs them at the start of the next frame, so game state is only touched on the
// main thread.

#include <functional>

namespace rig {

class MainThread {
public:
    // Thread-safe. The action runs on the main thread during the next frame.
    static void Post(std::function<void()> action);
    // Runs every action posted before this call (main thread only). Returns how many ran.
    static int Drain();
    static int PendingCount();
    // The thread that first called MarkMainThread (the World does at construction).
    static void MarkMainThread();
    static bool IsMainThread();
};

}  // namespace rig
