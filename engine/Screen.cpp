/*
 * Keeps one process-wide screen size, refresh rate and dpi in atomics, with setters that clamp
 * what they store.
 */
#include "engine/Screen.h"

#include <algorithm>
#include <atomic>

namespace rig {
namespace {
std::atomic<int> g_width{1920};
std::atomic<int> g_height{1080};
std::atomic<int> g_refresh{60};
std::atomic<float> g_dpi{96.0f};
}  // namespace

int Screen::width() {
    return g_width;
}
int Screen::height() {
    return g_height;
}
float Screen::dpi() {
    return g_dpi;
}
Resolution Screen::currentResolution() {
    return {g_width, g_height, g_refresh};
}

void Screen::SetResolution(int width, int height, int refreshRate) {
    g_width = std::max(1, width);
    g_height = std::max(1, height);
    g_refresh = std::max(1, refreshRate);
}

void Screen::SetDpi(float dpi) {
    // Zero, negative and NaN values fail the comparison and give 96, so a reader can divide by the
    // result.
    g_dpi = dpi > 0 ? dpi : 96.0f;
}

}  // namespace rig
