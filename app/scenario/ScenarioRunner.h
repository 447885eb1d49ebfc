#pragma once
// Scenario scripts: text files that drive the headless game as a player would, one step
// a line (docs/scenarios.md has the format). The runner feeds taps, drags, keys and text
// through rig::Input, steps the World's frames and checks expectations, stopping at the
// first one that fails.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rig {

class World;

struct ScenarioResult {
    bool ok = true;
    int line = 0;         // the failing line (1-based), 0 when all passed
    std::string message;  // "file:line: what failed"
    int exitCode = 0;     // 0 passed, 1 an expectation or step failed, 2 a line was not understood
    int steps = 0;        // steps run
};

class ScenarioRunner {
public:
    explicit ScenarioRunner(World& world);
    ~ScenarioRunner();
    ScenarioRunner(const ScenarioRunner&) = delete;
    ScenarioRunner& operator=(const ScenarioRunner&) = delete;

    ScenarioResult RunFile(const std::string& path);
    ScenarioResult Run(const std::string& script, const std::string& name = "scenario");

    float frameSeconds = 1.0f / 60.0f;
    // Run before a step reads a stored preference: the game writes what its save point holds
    // (a record changed this frame is written when the frame is over, which a step that reads
    // right after a tap would not see).
    std::function<void()> beforeReadingPreferences;

    // Runs one frame, draws it and writes it as the picture `name` (letters, digits, '-' and
    // '_'); false with the reason when it could not. Without one, the "screenshot" step runs
    // one frame and writes nothing.
    using Shooter = std::function<bool(const std::string& name, std::string& error)>;
    void SetShooter(Shooter shooter);

    struct Impl;  // the steps; opaque outside the runner's source

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace rig
