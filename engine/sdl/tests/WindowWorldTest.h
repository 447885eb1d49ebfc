#pragma once

// A world drawn into a real window (SDL's offscreen driver, 320x240 unless a test asks for
// another size) with the window's renderer installed, for the tests that look at drawn pixels.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/Graphics.h"
#include "engine/sdl/Window.h"
#include "engine/testing/TestSupport.h"

namespace rig::testing {

class WindowWorldTest : public WorldTest {
protected:
    explicit WindowWorldTest(int width = 320, int height = 240) : width_(width), height_(height) {}

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        WorldTest::SetUp();
        std::string error;
        window = Window::Open({"test", width_, height_, true, false}, &error);
        ASSERT_TRUE(window) << error;
        Graphics::SetRenderer(window->sharedRenderer());
        Graphics::Install(*world);
    }
    void TearDown() override {
        Graphics::SetRenderer(nullptr);
        window.reset();
        WorldTest::TearDown();
    }
    std::unique_ptr<Window> window;

private:
    int width_;
    int height_;
};

}  // namespace rig::testing
