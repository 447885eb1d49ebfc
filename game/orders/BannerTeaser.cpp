/*
 * Runs a teaser in which the player assembles a computer in eight steps. Starting blackens the
 * part images and fills the buttons with the first category's choices; a tap then fades the chosen
 * icon in, advances the shared step counter and refills the buttons. After the eighth choice a
 * closing clip plays and the winner panel appears.
 */
#include "game/orders/BannerTeaser.h"

#include <algorithm>
#include <utility>

#include "engine/Log.h"
#include "engine/Transform.h"
#include "game/core/time/TimeService.h"

namespace Caseworks::Rewards {

// The same buttons serve every step, so the old listener is removed first; otherwise one tap would
// also run the choices of earlier steps. An empty callback is allowed and makes the button do
// nothing.
void BanerElement::Init(const BanerItemElement& item, std::function<void()> onBtnClick) {
    if (rig::Image* i = Icon.get()) i->sprite = item.Icon;
    if (rig::Image* bg = colorBG.get()) bg->SetColor(item.colorBG);
    if (rig::Animation* a = anim.get()) a->Play("elementSwap");
    if (rig::Button* b = btn.get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([onBtnClick = std::move(onBtnClick)] {
            if (onBtnClick) onBtnClick();
        });
    }
}

// The order here is the order of the steps, and the counter indexes it. The names must match the
// keys of the choice and image lists exactly, or the step finds nothing.
const std::vector<Caseworks::Data::HWCategory>& BanerBuilding::Categories() {
    using Caseworks::Data::HWCategory;
    static const std::vector<HWCategory> steps = {
        HWCategory{"PCCase"},      HWCategory{"MotherBoard"}, HWCategory{"CPU"},
        HWCategory{"RAM"},         HWCategory{"HDD"},         HWCategory{"VideoCard"},
        HWCategory{"PowerSupply"}, HWCategory{"Cooler"}};
    return steps;
}

void BanerBuilding::OnCloned(const rig::CloneMap& map) {
    map.Remap(startBuilding);
    map.Remap(startBuildAnim);
    // The lists are walked by reference so that the stored references themselves are remapped, not
    // copies of them.
    for (auto& e : banerElement) map.Remap(e);
    for (auto& pair : items.pairs)
        for (auto& image : pair.value) map.Remap(image);
    map.Remap(winnerPanel);
}

// Returns a pointer into the list itself, or null for an unknown category, so it must not be kept
// across a change of the list.
const std::vector<BanerItemElement>* BanerBuilding::ChoicesOf(const std::string& category) const {
    for (const auto& pair : elements.pairs)
        if (pair.key == category) return &pair.value;
    return nullptr;
}

std::vector<rig::Ref<rig::Image>>* BanerBuilding::ImagesOf(const std::string& category) {
    for (auto& pair : items.pairs)
        if (pair.key == category) return &pair.value;
    return nullptr;
}

void BanerBuilding::Start() {
    if (rig::Button* b = startBuilding.get()) {
        b->onClick.RemoveAllListeners();
        rig::Ref<BanerBuilding> self(this);
        b->onClick.AddListener([self] {
            if (auto* t = self.get()) t->StartBuilding();
        });
    }
}

void BanerBuilding::StartBuilding() {
    // Opaque black hides the parts as silhouettes, and it is also the colour from which each later
    // fade starts.
    for (auto& pair : items.pairs)
        for (auto& ref : pair.value)
            if (rig::Image* i = ref.get()) i->SetColor(rig::Color(0, 0, 0, 1));
    Initialize();
    if (rig::Button* b = startBuilding.get()) b->gameObject()->SetActive(false);
    if (rig::Animation* a = startBuildAnim.get()) a->Play("BuildingStart");
}

void BanerBuilding::Initialize() {
    const auto& steps = Categories();
    // The counter is checked at both ends before it is cast to an unsigned index.
    if (counter < 0 || counter >= static_cast<int>(steps.size())) return;
    const auto* choices = ChoicesOf(steps[static_cast<size_t>(counter)].name);
    rig::Ref<BanerBuilding> self(this);
    for (size_t j = 0; j < banerElement.size(); ++j) {
        BanerElement* button = banerElement[j].get();
        if (!button) continue;
        // Every step needs a choice for every button; a button without one shows nothing new
        // and does nothing.
        if (!choices || j >= choices->size()) {
            rig::Debug::LogError("The teaser has no choice " + std::to_string(j) + " for " +
                                 steps[static_cast<size_t>(counter)].name);
            button->Init(BanerItemElement{}, nullptr);
            continue;
        }
        button->Init((*choices)[j], [self, j] {
            if (auto* t = self.get()) t->Choose(j);
        });
    }
}

// The checks are repeated at the tap because the last step leaves its listeners on the buttons:
// the counter is then 8, and a late tap returns here.
void BanerBuilding::Choose(size_t j) {
    const auto& steps = Categories();
    if (counter >= static_cast<int>(steps.size())) return;
    const std::string& category = steps[static_cast<size_t>(counter)].name;
    const auto* choices = ChoicesOf(category);
    if (!choices || j >= choices->size()) return;
    if (auto* images = ImagesOf(category))
        for (auto& ref : *images)
            if (rig::Image* i = ref.get()) {
                i->sprite = (*choices)[j].Icon;
                // The fade starts from the image's present colour, and each image of the category
                // gets its own.
                StartCoroutine(ShowColor(i->GetColor(), rig::Color::white(), 0.7f, ref));
            }
    // Advances only after the images are painted, since the category was taken from the old value.
    // Choosing the Cooler moves 7 to 8 and ends the build.
    ++counter;
    if (counter < static_cast<int>(steps.size()))
        Initialize();
    else
        StopBuilding();
}

rig::Routine BanerBuilding::ShowColor(rig::Color a, rig::Color b, float speed,
                                      rig::Ref<rig::Image> target) {
    float t = 0;
    while (t <= 1) {
        co_await rig::EndOfFrame{};
        t += kFixedStep / speed;
        const float k = std::min(t, 1.0f);
        if (rig::Image* image = target.get())
            image->SetColor(rig::Color(a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k,
                                       a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k));
    }
}

// The closing clip gets one second before the panel appears. The teaser may be gone by then, so it
// is checked again, and the panel is placed beside it under the same parent.
void BanerBuilding::StopBuilding() {
    if (rig::Animation* a = startBuildAnim.get()) a->Play("StopBuilding");
    rig::Ref<BanerBuilding> self(this);
    TimeService::Delay(1.0f, [self] {
        BanerBuilding* t = self.get();
        if (!t || !t->winnerPanel) return;
        rig::Transform* parent = t->transform()->parent();
        rig::GameObject::Instantiate(t->winnerPanel.get(), parent, false);
    });
}

}  // namespace Caseworks::Rewards
