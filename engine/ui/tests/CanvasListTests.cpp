// The list of enabled canvases the UI walks: scene order where it shows, and walks that
// destroy canvases.

#include <gtest/gtest.h>

#include "engine/testing/TestSupport.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/tests/UITestSupport.h"

namespace rig::testing {
namespace {

class CanvasListTest : public WorldTest {};

TEST_F(CanvasListTest, EqualSortingOrdersDrawInSceneOrderWhateverTheEnableOrder) {
    GameObject* a = MakeCanvas("A");
    GameObject* b = MakeCanvas("B");
    MakeRect("a1", a, {0, 0}, {10, 10})->AddComponent<Image>();
    MakeRect("b1", b, {0, 0}, {10, 10})->AddComponent<Image>();
    GameObject* nested = MakeRect("nested", a, {0, 0}, {10, 10});
    nested->AddComponent<Canvas>();
    MakeRect("n1", nested, {0, 0}, {10, 10})->AddComponent<Image>();
    // A's canvas switched off and on again joins the list after B's; equal places still
    // go in scene order (a1 before b1; depths count within each canvas, so n1 comes
    // after both). The nested canvas is not drawn a second time on its own.
    a->GetComponent<Canvas>()->SetEnabled(false);
    a->GetComponent<Canvas>()->SetEnabled(true);
    std::vector<std::string> names;
    for (Graphic* g : Canvas::GraphicsInDrawOrder()) names.push_back(g->name());
    EXPECT_EQ(names, (std::vector<std::string>{"a1", "b1", "n1"}));
    a->SetActive(false);
    names.clear();
    for (Graphic* g : Canvas::GraphicsInDrawOrder()) names.push_back(g->name());
    EXPECT_EQ(names, (std::vector<std::string>{"b1"}));
}

TEST_F(CanvasListTest, DestroyingCanvasesDuringAWalkSkipsWhatWent) {
    std::vector<GameObject*> canvases;
    for (int i = 0; i < 20; ++i) canvases.push_back(MakeCanvas(std::to_string(i)));
    std::vector<std::string> visited;
    world->ForEachEnabled<Canvas>([&](Canvas* c) {
        visited.push_back(c->name());
        int i = std::stoi(c->name());
        if (i + 1 < 20) Object::DestroyImmediate(canvases[size_t(i + 1)]);
        Object::DestroyImmediate(c->gameObject());
        MakeCanvas("new");
    });
    std::vector<std::string> expected;
    for (int i = 0; i < 20; i += 2) expected.push_back(std::to_string(i));
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(world->EnabledCount<Canvas>(), 10u);
}

}  // namespace
}  // namespace rig::testing
