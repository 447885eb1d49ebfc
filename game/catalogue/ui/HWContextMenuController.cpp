/*
 * Fills the detail card for one item and manages the 3D stage that can stand in for its icon. The
 * public overloads choose the view and whether a purpose row is wanted; Fill then builds the
 * stage, writes the header, wear and stars, rebuilds the rows and settles on model or icon. Fill
 * clears old rows and stars, so it can run again on the same card. Start turns ray casts off and
 * Close turns them on again, unless the online shop is open.
 */
#include "game/catalogue/ui/HWContextMenuController.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Texture.h"
#include "engine/render/Camera.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/catalogue/CPU.h"
#include "game/catalogue/Cooler.h"
#include "game/catalogue/HDD.h"
#include "game/catalogue/MotherBoard.h"
#include "game/catalogue/OS.h"
#include "game/catalogue/OSProgram.h"
#include "game/catalogue/PCCase.h"
#include "game/catalogue/PowerSupply.h"
#include "game/catalogue/RAM.h"
#include "game/catalogue/SSD.h"
#include "game/catalogue/ThermalGrease.h"
#include "game/catalogue/VideoCard.h"
#include "game/catalogue/ui/CardParts.h"
#include "game/catalogue/ui/HWItemRendererHandler.h"
#include "game/catalogue/ui/OnlineShopState.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/settings/GameSettings.h"
#include "game/core/ui/RayCastController.h"

using namespace Caseworks::Data;

namespace {

// The result is also the name of the child that Fill turns on in the purpose row, so it must match
// the row template. A value outside the enum falls back to "Games".
const char* PurposeName(Purpose p) {
    switch (p) {
        case Purpose::Games:
            return "Games";
        case Purpose::Work:
            return "Work";
        case Purpose::Mining:
            return "Mining";
    }
    return "Games";
}

std::optional<Purpose> PurposeOf(const Item& part) {
    if (auto* mb = dynamic_cast<const MotherBoard*>(&part)) return mb->purpose;
    if (auto* cpu = dynamic_cast<const CPU*>(&part)) return cpu->purpose;
    if (auto* vc = dynamic_cast<const VideoCard*>(&part)) return vc->purpose;
    return std::nullopt;
}

}  // namespace

bool HWContextMenuController::EnergySavingOn() {
    // A callback, when set, overrides the settings. Without active settings saving counts as off,
    // so the stage may be built.
    if (energySaving) return energySaving();
    const std::optional<GameSettings>& s = GameSettingsController::activeGameSettings();
    return s && s->energySaving;
}

void HWContextMenuController::GenerateHWContextMenu(const OS& part) {
    Fill(part, {}, false);
}
void HWContextMenuController::GenerateHWContextMenu(const OSProgram& part) {
    Fill(part, {}, false);
}

// Hardware other than thermal grease asks for a 3D model, chosen by type name and prefabIndex
// since the view's name stays empty. Other items keep the default view.
void HWContextMenuController::GenerateHWContextMenu(const Item& part) {
    View view;
    if (dynamic_cast<const Hardware*>(&part) && !dynamic_cast<const ThermalGrease*>(&part))
        view = {true, std::string(part.TypeName()), part.prefabIndex, {}};
    std::string_view type = part.TypeName();
    Fill(part, view, type == "MotherBoard" || type == "CPU" || type == "VideoCard");
}

void HWContextMenuController::Fill(const Item& part, const View& view, bool purposeRow) {
    // 1. The 3D stage.
    if (view.make) InstantiateRenderer();
    // 2-4. Icon, rarity colour, header.
    if (rig::Image* icon = HWIcon.get()) icon->sprite = CardParts::CardIcon(part);
    rig::Color rarity = part.RarityColor();
    if (rig::Image* p = HeaderPanel.get()) p->color = rarity;
    if (rig::Image* p = FadePanel.get()) p->color = rarity;
    if (rig::Text* t = HeaderText.get()) t->SetText(part.ShortName());
    // 5. Wear.
    if (rig::Image* w = WearScale.get()) {
        auto* hw = dynamic_cast<const Hardware*>(&part);
        // Wear is a percentage: 40 fills 0.4 of the scale. Items that are not hardware show a full
        // one.
        w->SetFillAmount(hw ? hw->wear / 100.0f : 1.0f);
    }
    // 6. Stars; a rating outside 0..stars is clamped.
    int stars = static_cast<int>(Stars.size());
    // A NaN or infinite rating becomes 0, since converting NaN to int below is undefined. With 5
    // stars, 3.5 fills three, gives the fourth 0.5 and leaves the fifth at 0; a rating of 5 fills
    // all, and the n < stars test then keeps the index inside the list.
    float rating = std::isfinite(part.rating) ? std::clamp(part.rating, 0.0f, float(stars)) : 0.0f;
    for (auto& s : Stars)
        if (rig::Image* img = s.get()) img->SetFillAmount(0);
    int n = static_cast<int>(std::floor(rating));
    for (int i = 0; i < n; ++i)
        if (rig::Image* img = Stars[size_t(i)].get()) img->SetFillAmount(1);
    if (n < stars)
        if (rig::Image* img = Stars[size_t(n)].get()) img->SetFillAmount(rating - float(n));
    // 7-9. Rows.
    rig::GameObject* box = HWSpecifications.get();
    if (box)
        for (rig::Transform* c : box->transform()->ChildrenView())
            if (c->alive()) rig::Object::Destroy(c->gameObject());
    // Cleared even without a box, so the fade-in is not given rows of the previous item.
    hwSpecifications.clear();
    if (box && HWSpecification.get()) {
        for (const Caseworks::Data::HWSpecification& row : part.SpecificationsList()) {
            rig::GameObject* r =
                rig::GameObject::Instantiate(HWSpecification.get(), box->transform());
            r->SetActive(true);
            hwSpecifications.push_back(r);
            CardParts::SetText(r, "Key", row.key);
            CardParts::SetText(r, "Value", row.value);
        }
    }
    if (purposeRow && box && HWPurpose.get())
        if (std::optional<Purpose> purpose = PurposeOf(part)) {
            rig::GameObject* r = rig::GameObject::Instantiate(HWPurpose.get(), box->transform());
            r->SetActive(true);
            hwSpecifications.push_back(r);
            CardParts::SetText(r, "Key", LanguageTranslator::TranslateOr("hwPurpose", "Purpose"));
            CardParts::SetActive(r, PurposeName(*purpose), true);
        }
    // 10. Icon or 3D view.
    rig::GameObject* stage = HWItemRendererInstance.get();
    bool shown = false;
    if (view.make && stage)
        if (auto* h = stage->GetComponent<HWItemRendererHandler>())
            shown = view.name.empty() ? h->Render(view.category, view.position)
                                      : h->Render(view.category, view.name);
    // A model is shown only if there is a stage with a handler and its Render succeeded. The other
    // branch also removes a stage left by an earlier item when the new one asks for no model.
    if (shown) {
        if (rig::Image* icon = HWIcon.get()) icon->gameObject()->SetActive(false);
        if (rig::RawImage* raw = RawIcon.get()) raw->gameObject()->SetActive(true);
    } else {
        // No stage, or it has no model for the part: the 2D icon.
        if (stage) DestroyRenderer();
        if (rig::Image* icon = HWIcon.get()) icon->gameObject()->SetActive(true);
        if (rig::RawImage* raw = RawIcon.get()) raw->gameObject()->SetActive(false);
    }
    // 11. Rows fade in.
    StartCoroutine(StartSpecificationLinesAnimation());
}

void HWContextMenuController::InstantiateRenderer() {
    if (EnergySavingOn()) return;
    rig::GameObject* tpl = HWItemRenderer.get();
    if (!tpl) {
        rig::Debug::LogWarning("The detail card has no 3D stage template");
        return;
    }
    DestroyRenderer();
    // Created without a parent, so destroying the card does not take the stage with it; OnDestroy
    // has to.
    rig::GameObject* stage = rig::GameObject::Instantiate(tpl, nullptr);
    stage->SetActive(true);
    HWItemRendererInstance = stage;
    // The stage's camera draws into the card's raw image.
    int side = std::clamp(rendererTextureSize, 16, 2048);
    // The side is clamped, so a setting of 0 gives 16 and one of 5000 gives 2048.
    texture_ = std::make_shared<rig::Texture>(side, side, "HWItemRenderer");
    if (auto* h = stage->GetComponent<HWItemRendererHandler>())
        if (rig::GameObject* cam = h->Camera.get())
            if (auto* c = cam->GetComponent<rig::Camera>()) c->SetTargetTexture(texture_);
    if (rig::RawImage* raw = RawIcon.get()) raw->texture = texture_;
}

// Can be called repeatedly: the reference is cleared at once, so a second call finds no stage to
// destroy.
void HWContextMenuController::DestroyRenderer() {
    if (rig::GameObject* stage = HWItemRendererInstance.get()) rig::Object::Destroy(stage);
    HWItemRendererInstance = nullptr;
    if (rig::RawImage* raw = RawIcon.get()) raw->texture = nullptr;
    texture_.reset();
}

rig::Routine HWContextMenuController::StartSpecificationLinesAnimation() {
    // A copy, because a refill during the waits clears and regrows the member vector.
    std::vector<rig::Ref<rig::GameObject>> rows = hwSpecifications;
    for (auto& r : rows)
        if (rig::GameObject* go = r.get()) {
            auto* g = go->GetComponent<rig::CanvasGroup>();
            if (!g) g = go->AddComponent<rig::CanvasGroup>();
            // Hidden before the first wait, so the rows do not show at full opacity and then
            // vanish.
            g->alpha = 0;
        }
    co_await rig::Wait{specificationLinesStartAnimationDelay};
    for (auto& r : rows) {
        if (rig::GameObject* go = r.get())
            if (auto* a = go->GetComponent<rig::Animation>()) a->Play("CanvasAlpha1");
        // A destroyed row still takes its wait, so the others keep their times: with a start delay
        // of 0.5 and a row delay of 0.1, the third row starts after about 0.7.
        co_await rig::Wait{specificationLinesAnimationDelay};
    }
}

void HWContextMenuController::SubmitButton() {
    // Leaves the card open; without an action the button does nothing.
    if (submitButtonAction) submitButtonAction();
}

void HWContextMenuController::Close() {
    if (auto* a = GetComponent<rig::Animation>()) a->Play("HWContextMenuHide");
    if (!OnlineShopState::opened) RayCastController::EnableRayCasts();
    // The stage goes now, while the card itself stays until DestroyCard.
    DestroyRenderer();
}

void HWContextMenuController::DestroyCard() {
    rig::Object::Destroy(gameObject());
}

void HWContextMenuController::Start() {
    if (onOpen) onOpen();
    RayCastController::DisableRayCasts();
}

void HWContextMenuController::OnDestroy() {
    DestroyRenderer();
}

// The stage, its texture and the row list are not remapped, as they are made while a card is
// filled.
void HWContextMenuController::OnCloned(const rig::CloneMap& map) {
    map.Remap(HWIcon);
    map.Remap(RawIcon);
    map.Remap(FadePanel);
    map.Remap(HeaderPanel);
    map.Remap(HeaderText);
    map.Remap(WearScale);
    for (auto& s : Stars) map.Remap(s);
    map.Remap(HWSpecifications);
    map.Remap(HWSpecification);
    map.Remap(HWPurpose);
    map.Remap(HWItemRenderer);
}
