// Scenario scripts, run against a world with two small scenes.
#include <string>

#include "app/scenario/ScenarioRunner.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "tests/fuzz/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The lambda runs for the first input only, as later calls find the static already set.
    static const bool ready = [] {
        rig::Debug::SetConsoleEnabled(false);
        rig::Application::SetPersistentDataPath("/tmp/rigsmith-fuzz-scenarios");
        return true;
    }();
    (void)ready;
    // A new world for each input, so that the scenes and objects of one script are not there for
    // the next.
    rig::World world;
    world.SetBuildList({"Empty", "Menu"});
    world.RegisterSceneBuilder("Empty", [] {});
    // Gives scripts a label, an image and an input field to work on, while "Empty" covers a scene
    // with nothing in it. Both builders are registered before the script runs.
    world.RegisterSceneBuilder("Menu", [] {
        rig::GameObject* canvas = rig::GameObject::Create<rig::RectTransform>("Canvas");
        canvas->AddComponent<rig::Canvas>();
        rig::GameObject* label =
            rig::GameObject::Create<rig::RectTransform>("Label", canvas->transform());
        label->AddComponent<rig::Text>()->SetText("hello");
        rig::GameObject* name =
            rig::GameObject::Create<rig::RectTransform>("Name", canvas->transform());
        name->AddComponent<rig::Image>();
        name->AddComponent<rig::InputField>();
    });
    rig::ScenarioRunner runner(world);
    // The outcome is ignored, since a script that fails is an ordinary input.
    runner.Run(std::string(fuzz::Text(data, size)), "fuzz.txt");
    return 0;
}
