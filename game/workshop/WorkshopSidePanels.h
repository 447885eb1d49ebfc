#pragma once
// Small components of the workshop's screen: the count-up of the building reward, the
// button that opens the hardware online shop inside the workshop, a component that makes
// a 3D object see-through (with the blend-mode switch it uses), a finger-drawing canvas
// whose picture can be saved as PNG, and a record of three numbers.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Texture.h"
#include "engine/render/Material.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

#include "game/workshop/BuildingController.h"

// Counts the building reward up on its label when it starts: 4, 8, ... then 750 " EXP".
// Display only: nothing is granted here.
class BuildingRewardController : public rig::MonoBehaviour {
public:
    static constexpr int kReward = 750;
    static constexpr int kStep = 4;

    rig::Ref<BuildingController> buildingController;
    rig::Ref<rig::Text> expText;
    float animationSpeed = 60;  // steps per second

    template <class V>
    void Fields(V& v) {
        v("buildingController", buildingController);
        v("expText", expText);
        v("animationSpeed", animationSpeed);
    }

    void Start() override;

private:
    rig::Routine CountUp();
    void ShowValue(int value);
};

// The workshop's shop button: opens the hardware online shop window under "Canvas".
class BuildingSceneShopController : public rig::MonoBehaviour {
public:
    static constexpr const char* kAlias = "OnlineShopPanel";
    rig::Ref<rig::GameObject> onlineShopPanel;  // the window's template

    template <class V>
    void Fields(V& v) {
        v("onlineShopPanel", onlineShopPanel);
    }

    // The new window, or null (logged) when there is no template or no "Canvas".
    rig::GameObject* OpenShop();
    void OpenShopButton() { OpenShop(); }
};

class StandardShaderUtils {
public:
    enum class BlendMode { Opaque = 0, Cutout = 1, Fade = 2, Transparent = 3 };
    static void ChangeRenderMode(rig::Material& material, BlendMode mode);
};

// Shows its object and its children at the alpha `Value`, keeping their colours.
class ObjectTransparency : public rig::MonoBehaviour {
public:
    float Value = 0.5f;
    std::vector<std::shared_ptr<rig::Material>> _materials;

    template <class V>
    void Fields(V& v) {
        v("Value", Value);
    }

    void Start() override;
    void Update() override;
};

// Finger drawing on a raw image: the drawing is a texture of the image's size in pixels.
class RawDrawer : public rig::MonoBehaviour, public rig::IDragHandler, public rig::IEndDragHandler {
public:
    int Strenght = 15;
    rig::Color color = rig::Color::black();
    std::shared_ptr<rig::Texture> texture;
    int width = 0, height = 0, pixelsCount = 0;
    std::function<void(float)> onFillAmountChanged;
    bool MouseUpped = true;
    glm::vec2 LastDrawPixel{0.0f};

    template <class V>
    void Fields(V& v) {
        v("Strenght", Strenght);
        v("color", color);
    }

    // Where Export writes: SavedScreen.png in the game's own data folder.
    static std::string ExportPath();

    float FillPercent() const { return fillPercent_; }
    void SetFillPercent(float value);
    void SetAction(std::function<void(float)> action) { onFillAmountChanged = std::move(action); }
    const std::shared_ptr<rig::Texture>& GetTexture() const { return texture; }
    void ResetTexture();
    void SetImageTransparent();
    // Writes the drawing, scaled to 128 x 64 pixels, as PNG; false when it cannot.
    bool Export();

    void Start() override;
    void OnDrag(rig::PointerEventData& e) override;
    void OnEndDrag(rig::PointerEventData& e) override;

    // Drawing at a point of the texture (corner-based pixels), as a drag does.
    void DrawAt(glm::vec2 point);
    // Counts the drawn pixels and sets FillPercent.
    void UpdateFill();

private:
    void Disc(glm::vec2 point);
    void Line(glm::vec2 from, glm::vec2 to);
    void Show();
    float fillPercent_ = 0;
};

// Three numbers, kept in the order given.
struct SATAController {
    int s1 = 0, s2 = 0, s3 = 0;
    SATAController() = default;
    SATAController(int a, int b, int c) : s1(a), s2(b), s3(c) {}
};
