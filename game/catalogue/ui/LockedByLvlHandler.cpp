/*
 * Fills two small views: the badge with a required level, and the card that sums up the parts in
 * one slot category. The card takes its name and picture from Init, while SetProperties can be
 * called again whenever the parts change, as it sets the colour, text and counter in each case.
 */
#include "game/catalogue/ui/LockedByLvlHandler.h"

#include <algorithm>
#include <set>

#include "engine/ui/Graphic.h"
#include "game/catalogue/Hardware.h"
#include "game/catalogue/ui/GameController.h"
#include "game/core/localization/LanguageTranslator.h"

void LockedByLvlHandler::Init(int requiredLvl) {
    GameController* gc = GameController::GetGameControllerInstance();
    // Without a GameController there are no level colours to ask for, so the hexagons get the
    // neutral one.
    rig::Color c = gc ? gc->UserLevelColor(requiredLvl) : GameController::NeutralColor();
    if (rig::Image* i = hexagonBig.get()) i->color = c;
    if (rig::Image* i = hexagonSmall.get()) i->color = c;
    if (rig::Text* t = requiredLvlTxt.get()) t->SetText(std::to_string(requiredLvl));
}

void CategoryCardController::Init(const std::string& name, const rig::Sprite* picture) {
    if (rig::Text* t = categoryName.get()) t->SetText(name);
    if (rig::Image* i = sprite.get()) i->sprite = picture;
}

void CategoryCardController::SetProperties(
    const std::vector<std::shared_ptr<Caseworks::Data::Item>>& items) {
    std::vector<std::shared_ptr<Caseworks::Data::Item>> parts;
    // Null entries are dropped first, so they count neither as parts nor towards the number shown.
    for (const auto& i : items)
        if (i) parts.push_back(i);
    // An empty category has to return here: the code below reads the lowest and the first part.
    if (parts.empty()) {
        if (rig::Image* b = background.get())
            b->color = rig::Color(0.7529412f, 0.7529412f, 0.7529412f, 1);
        if (rig::Text* m = model.get())
            m->SetText(LanguageTranslator::TranslateOr("partNone", "NONE"));
        if (rig::GameObject* o = counterObj.get()) o->SetActive(false);
        return;
    }
    // The card takes the colour of its least rare part, by the enum's numeric value: values 2, 0
    // and 1 give the colour of the part with 0.
    auto lowest = std::min_element(parts.begin(), parts.end(), [](const auto& a, const auto& b) {
        return static_cast<int>(a->rarity) < static_cast<int>(b->rarity);
    });
    if (rig::Image* b = background.get()) b->color = (*lowest)->RarityColor();
    // A set keeps each short name once. Three parts sharing one name leave one entry, and the card
    // shows the model, or the short name for a part that is not Hardware; two different names give
    // the "MULTIPLE" text.
    std::set<std::string> names;
    for (const auto& p : parts) names.insert(p->ShortName());
    if (rig::Text* m = model.get()) {
        auto* hw = dynamic_cast<const Caseworks::Data::Hardware*>(parts.front().get());
        m->SetText(names.size() == 1 ? (hw ? hw->model : parts.front()->ShortName())
                                     : LanguageTranslator::TranslateOr("partMultiple", "MULTIPLE"));
    }
    if (parts.size() > 1) {
        if (rig::Text* t = counterTxt.get()) t->SetText(std::to_string(parts.size()));
        if (rig::GameObject* o = counterObj.get()) o->SetActive(true);
    } else if (rig::GameObject* o = counterObj.get()) {
        // A single part needs no number, so a counter left visible by an earlier call is hidden.
        o->SetActive(false);
    }
}
