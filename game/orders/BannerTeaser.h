#pragma once
// The playable teaser a promotion banner may carry: the player assembles a computer picture
// part by part, each step choosing one of a row of buttons; the picture's images of that part
// take the chosen look and fade to full colour, and a winner panel is placed once the eighth
// part is in. The teaser runs once per banner. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/catalogue/HWCategory.h"
#include "game/core/json/CustomDictionary.h"

namespace Caseworks::Rewards {

// One choice of a step: its picture and the button's background colour.
struct BanerItemElement {
    const rig::Sprite* Icon = nullptr;
    rig::Color colorBG = rig::Color::white();

    template <class V>
    void Fields(V& v) {
        v("Icon", Icon);
        v("colorBG", colorBG);
    }
};

// One choice button of the row.
class BanerElement : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "BanerElement";
    rig::Ref<rig::Image> Icon;
    rig::Ref<rig::Image> colorBG;
    rig::Ref<rig::Button> btn;
    rig::Ref<rig::Animation> anim;

    // Shows one choice; the button runs onBtnClick (when set) and nothing else.
    void Init(const BanerItemElement& item, std::function<void()> onBtnClick);

    template <class V>
    void Fields(V& v) {
        v("Icon", Icon);
        v("colorBG", colorBG);
        v("btn", btn);
        v("anim", anim);
    }
    void OnCloned(const rig::CloneMap& map) override {
        map.Remap(Icon);
        map.Remap(colorBG);
        map.Remap(btn);
        map.Remap(anim);
    }
};

class BanerBuilding : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "BanerBuilding";
    // The step length of a colour fade: one frame's worth of the fixed time step, so a fade
    // takes speed / kFixedStep frames whatever the frame rate.
    static constexpr float kFixedStep = 0.02f;

    rig::Ref<rig::Button> startBuilding;
    rig::Ref<rig::Animation> startBuildAnim;
    std::vector<rig::Ref<BanerElement>> banerElement;
    // Per part category (by name): the choices, indexed like the buttons.
    CustomDictionary<std::string, std::vector<BanerItemElement>> elements;
    // Per part category (by name): the images of the computer picture that show that part.
    CustomDictionary<std::string, std::vector<rig::Ref<rig::Image>>> items;
    rig::Ref<rig::GameObject> winnerPanel;
    int counter = 0;

    // The steps in order.
    static const std::vector<Caseworks::Data::HWCategory>& Categories();

    void Start() override;
    void StartBuilding();
    void Initialize();
    void StopBuilding();
    // The choice of button j for the current step.
    void Choose(size_t j);
    rig::Routine ShowColor(rig::Color a, rig::Color b, float speed, rig::Ref<rig::Image> target);

    template <class V>
    void Fields(V& v) {
        v("startBuilding", startBuilding);
        v("startBuildAnim", startBuildAnim);
        v("banerElement", banerElement);
        v("elements", elements);
        v("items", items);
        v("winnerPanel", winnerPanel);
    }
    void OnCloned(const rig::CloneMap& map) override;

private:
    const std::vector<BanerItemElement>* ChoicesOf(const std::string& category) const;
    std::vector<rig::Ref<rig::Image>>* ImagesOf(const std::string& category);
};

}  // namespace Caseworks::Rewards
