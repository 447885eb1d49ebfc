#pragma once
// The size of the screen (the window's drawable area) in pixels. Headless runs keep
// 1920x1080 unless told otherwise; the window back end sets it on start and on resize.
// Screen points are pixels from the bottom-left corner, y up.

namespace rig {

struct Resolution {
    int width = 1920;
    int height = 1080;
    int refreshRate = 60;
};

class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    static Resolution currentResolution();
    // Sizes below one pixel are taken as one.
    static void SetResolution(int width, int height, int refreshRate = 60);
    static void SetDpi(float dpi);
};

}  // namespace rig
