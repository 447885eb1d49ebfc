#pragma once
// Registers the core component types and the methods that scene data may bind, with the
// UI toolkit's own, so that templates and scenes can name them. Call once at start-up
// (and in tests that load assets).

class CoreComponents {
public:
    static void Register();
};
