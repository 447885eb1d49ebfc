/*
 * Fills the context menu from the active computer and then reveals it in steps. GenerateNewHWList
 * clears the old list, creates the part lines, spacer and system panel in display order, and sets
 * the star and wear fills at once. It then hands the created objects to ListAnimation, a coroutine
 * that hides them and fades them in over time. The handle in listAnimation links the two, so a
 * rebuild during a reveal ends the earlier one first.
 */
#include "game/room/PCContextMenuController.h"

#include <cmath>

#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "game/catalogue/PC.h"
#include "game/catalogue/PartKinds.h"
#include "game/core/ui/SimpleAnimations.h"
#include "game/pcmodel/PCFigures.h"
#include "game/room/MainController.h"
#include "game/user/DataBaseController.h"

namespace {

void SetAlpha(rig::GameObject* go, float a) {
    if (!go) return;
    if (auto* g = go->GetComponent<rig::CanvasGroup>()) g->alpha = a;
}

// Clip 0 does the fade where the object has SimpleAnimations; otherwise the alpha jumps straight
// to 1.
void FadeIn(rig::GameObject* go) {
    if (!go) return;
    if (auto* s = go->GetComponent<SimpleAnimations>())
        s->StartAnimation(0);
    else
        SetAlpha(go, 1.0f);
}

}  // namespace

void PCContextMenuController::Awake() {
    // The first live instance keeps the slot; a later one destroys its own game object and leaves
    // Instance as it was.
    if (PCContextMenuController* other = Instance.get(); other && other != this) {
        rig::Object::Destroy(gameObject());
        return;
    }
    Instance = this;
}

void PCContextMenuController::GenerateNewHWList() {
    if (MainController::activePCIndex == -1) return;
    auto c = MainController::ActivePC();
    rig::GameObject* list = HWList.get();
    if (!c || !list) return;
    for (rig::Transform* child : list->transform()->Children())
        rig::Object::Destroy(child->gameObject());

    std::vector<rig::Ref<rig::GameObject>> lines;
    // An unset template gives no line; a template without a "Text" child still gives one, with no
    // text set.
    auto line = [&](const rig::Ref<rig::GameObject>& tpl, const std::string& text) {
        if (!tpl) return;
        rig::GameObject* go = rig::GameObject::Instantiate(tpl.get(), list->transform(), false);
        if (rig::Transform* t = go->transform()->Find("Text"))
            if (auto* label = t->gameObject()->GetComponent<rig::Text>()) label->SetText(text);
        lines.emplace_back(go);
    };
    // Each part on its kind's line template; the case has no line.
    Caseworks::Data::ForEachPart(*c, [&](const auto& kind, const auto& part) {
        if (const auto* tpl =
                Caseworks::Data::BoundField<rig::Ref<rig::GameObject>>(*this, kind.lines.part))
            line(*tpl, part->ShortName());
    });

    if (lines.size() > size_t(kMaxPartLines)) {
        for (size_t i = kMaxPartLines; i < lines.size(); ++i)
            if (rig::GameObject* go = lines[i].get()) rig::Object::DestroyImmediate(go);
        lines.resize(kMaxPartLines);
        if (OtherPrefab)
            lines.emplace_back(
                rig::GameObject::Instantiate(OtherPrefab.get(), list->transform(), false));
    }
    if (SpacePrefab)
        lines.emplace_back(
            rig::GameObject::Instantiate(SpacePrefab.get(), list->transform(), false));

    // The order decides: an empty name wins over any version, and the version 10 test comes before
    // the LINUX name. A system that matches no case leaves panel null and gets no panel.
    const auto& os = c->softWare.os;
    const rig::Ref<rig::GameObject>* panel = nullptr;
    if (os.osName.empty())
        panel = &OSPanel;
    else if (os.version == "10 HOME" || os.version == "10 PRO")
        panel = &Windows10OSPanel;
    else if (os.osName == "LINUX")
        panel = &LinuxOSPanel;
    else if (os.version == "XP")
        panel = &WindowsXPOSPanel;
    else if (os.version == "7")
        panel = &Windows7OSPanel;
    else if (os.version == "11")
        panel = &Windows11OSPanel;
    else if (os.osName == "MACOS")
        panel = &MacOSPanel;
    if (panel && *panel)
        lines.emplace_back(rig::GameObject::Instantiate(panel->get(), list->transform(), false));

    for (auto& s : Stars)
        if (rig::Image* img = s.get()) img->SetFillAmount(0);
    // A rating of 3.4 with five stars fills stars 0 to 2 and sets star 3 to 0.4; at 5.0 the
    // partial star would be index 5, which the bounds check skips.
    const float r = Caseworks::Data::GetRating(*c);
    const int whole = int(std::floor(r));
    for (int i = 0; i < whole && i < int(Stars.size()); ++i)
        if (rig::Image* img = Stars[size_t(i)].get()) img->SetFillAmount(1);
    if (whole >= 0 && whole < int(Stars.size()))
        if (rig::Image* img = Stars[size_t(whole)].get()) img->SetFillAmount(r - float(whole));

    if (rig::GameObject* wear = WearIndicator.get())
        if (rig::Transform* v = wear->transform()->Find("WearIndicatorValue"))
            if (auto* img = v->gameObject()->GetComponent<rig::Image>())
                img->SetFillAmount(Caseworks::Data::GetWear(*c) / 100.0f);

    if (rig::Transform* info = transform()->Find("Info")) info->gameObject()->SetActive(true);
    // Two reveals at once would both drive the rating and the wear bar.
    if (listAnimation) StopCoroutine(listAnimation);
    listAnimation = StartCoroutine(ListAnimation(std::move(lines)));
}

// The list is taken by value so that it lives in the coroutine across its waits.
rig::Routine PCContextMenuController::ListAnimation(std::vector<rig::Ref<rig::GameObject>> lines) {
    for (auto& l : lines) SetAlpha(l.get(), 0);
    for (rig::GameObject* go : {Rating.get(), WearIndicator.get()}) {
        if (!go) continue;
        if (auto* s = go->GetComponent<SimpleAnimations>()) s->StopAllAnimations();
        SetAlpha(go, 0);
    }
    // With ten entries the rating starts after about 0.2 + 10 x 0.05 + 0.2 = 0.9 s and the wear
    // bar after 1.1 s.
    co_await rig::Wait{0.2f};
    for (auto& l : lines) {
        FadeIn(l.get());
        co_await rig::Wait{0.05f};
    }
    co_await rig::Wait{0.2f};
    FadeIn(Rating.get());
    co_await rig::Wait{0.2f};
    FadeIn(WearIndicator.get());
    listAnimation = {};
}
