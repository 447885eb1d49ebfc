/*
 * Connects the widget classes to the data-driven loader, which refers to them by name. RectKind
 * bundles the callbacks with which the loader creates, recognises and fills rectangle transforms
 * without knowing RectTransform itself. RegisterUIComponents installs these, then adds the clip
 * loader, the component types and the methods that event data may call. A static flag keeps the
 * registrations to a single run.
 */
#include "engine/ui/UIComponents.h"

#include <memory>

#include "engine/World.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "engine/scene/Templates.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

namespace rig {
namespace {

// Holds a "rect" entry while it is read. A key left out keeps its default, so an entry with just a
// sizeDelta of 400 by 80 stays centred on its parent at scale 1.
struct RectData {
    glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, anchoredPosition{0.0f},
        sizeDelta{100.0f};
    glm::vec3 scale{1.0f}, rotation{0.0f};
    template <class V>
    void Fields(V& v) {
        v("anchorMin", anchorMin);
        v("anchorMax", anchorMax);
        v("pivot", pivot);
        v("anchoredPosition", anchoredPosition);
        v("sizeDelta", sizeDelta);
        v("scale", scale);
        v("rotation", rotation);
    }
};

RectTransformKind RectKind() {
    RectTransformKind k;
    // Asset roots are made by the world with a plain Transform, which is then swapped for a
    // RectTransform. Other objects get the right kind from the start.
    k.create = [](const std::string& name, Transform* parent, bool assetRoot) -> GameObject* {
        if (!assetRoot) return GameObject::Create<RectTransform>(name, parent);
        GameObject* go = World::Current().CreateAssetRoot(name, std::make_unique<Transform>());
        go->ReplaceTransform<RectTransform>();
        return go;
    };
    k.is = [](const Transform* t) { return dynamic_cast<const RectTransform*>(t) != nullptr; };
    k.read = [](GameObject* go, FieldReader& object) {
        RectData r;
        object("rect", r);
        // The cast is unchecked, so the object must already have a RectTransform, as those built
        // by create do.
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->SetAnchorMin(r.anchorMin);
        rt->SetAnchorMax(r.anchorMax);
        rt->SetPivot(r.pivot);
        rt->SetAnchoredPosition(r.anchoredPosition);
        rt->SetSizeDelta(r.sizeDelta);
        rt->SetLocalScale(r.scale);
        rt->SetLocalEulerAngles(r.rotation);
    };
    return k;
}

}  // namespace

void RegisterUIComponents() {
    // Stands before the guard, so it runs on every call, unlike the registrations below.
    Templates::Install();
    static bool done = false;
    if (done) return;
    done = true;
    Templates::SetRectTransformKind(RectKind());
    // Lets Templates::ClearCache drop cached clips along with the templates.
    Templates::AddCacheClearer(&AnimationClip::ClearCache);
    Resources::RegisterLoader<AnimationClip>([](const std::string& p) -> AnimationClip* {
        // Accepts a path with or without the folder: "Animations/Fade" loses its first 11
        // characters and becomes "Fade", while "Fade" passes unchanged.
        std::string name = p.rfind("Animations/", 0) == 0 ? p.substr(11) : p;
        // Load returns a const clip but the loader's signature wants a mutable pointer, so the
        // const is cast away.
        return const_cast<AnimationClip*>(AnimationClip::Load(name));
    });

    // A component type has to be registered before asset data can name it; an unknown name is
    // reported as an error and the component is left out.
    ComponentTypes::Register<Canvas>();
    ComponentTypes::Register<CanvasScaler>();
    ComponentTypes::Register<CanvasGroup>();
    ComponentTypes::Register<Image>();
    ComponentTypes::Register<RawImage>();
    ComponentTypes::Register<Text>();
    ComponentTypes::Register<Shadow>();
    ComponentTypes::Register<Mask>();
    ComponentTypes::Register<RectMask2D>("RectMask2D");
    ComponentTypes::Register<Button>();
    ComponentTypes::Register<Toggle>();
    ComponentTypes::Register<ToggleGroup>();
    ComponentTypes::Register<Slider>();
    ComponentTypes::Register<InputField>();
    ComponentTypes::Register<Dropdown>();
    ComponentTypes::Register<ScrollRect>();
    ComponentTypes::Register<LayoutElement>();
    ComponentTypes::Register<HorizontalLayoutGroup>();
    ComponentTypes::Register<VerticalLayoutGroup>();
    ComponentTypes::Register<GridLayoutGroup>();
    ComponentTypes::Register<Animation>();
    ComponentTypes::Register<EventSystem>();

    Methods::Register<Animation>(
        "Play", static_cast<bool (Animation::*)(const std::string&)>(&Animation::Play));
    Methods::Register<Animation>("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
    Methods::Register<InputField>("ActivateInputField", &InputField::ActivateInputField);
    Methods::Register<Dropdown>("Show", &Dropdown::Show);
    Methods::Register<Dropdown>("Hide", &Dropdown::Hide);
}

}  // namespace rig
