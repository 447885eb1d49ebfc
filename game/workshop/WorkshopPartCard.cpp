/*
 * Shows one part in a window under "Canvas" and runs a caller's action when it is confirmed. Open
 * builds the window from its template, stores the action in the card and fills in the texts and
 * icon; Submit and CloseCard later end it.
 */
#include "game/workshop/WorkshopPartCard.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "engine/ui/Graphic.h"

WorkshopPartCard* WorkshopPartCard::Open(const std::shared_ptr<Caseworks::Data::Item>& part,
                                         std::function<void()> action) {
    rig::GameObject* tpl =
        rig::Resources::Load<rig::GameObject>("Prefabs/Workshop/WorkshopPartCard");
    rig::GameObject* canvas = rig::GameObject::Find("Canvas");
    if (!tpl || !canvas) {
        rig::Debug::LogError("The part card cannot open");
        return nullptr;
    }
    rig::GameObject* go = rig::GameObject::Instantiate(tpl, canvas->transform());
    go->SetName("WorkshopPartCard");
    auto* card = go->GetComponent<WorkshopPartCard>();
    if (!card) return nullptr;
    card->submit = std::move(action);
    // Without a part the card still opens, with the template's own texts and icon left in place. A
    // missing child or component below is skipped in the same way.
    if (part) {
        if (rig::Transform* n = go->transform()->Find("Window/Name"))
            if (auto* t = n->gameObject()->GetComponent<rig::Text>()) t->SetText(part->ShortName());
        std::string specs;
        for (const auto& s : part->SpecificationsList()) {
            // The line break goes before each entry but the first, so the text has no empty last
            // line.
            if (!specs.empty()) specs += "\n";
            specs += s.key + ": " + s.value;
        }
        if (rig::Transform* n = go->transform()->Find("Window/Specs"))
            if (auto* t = n->gameObject()->GetComponent<rig::Text>()) t->SetText(specs);
        if (rig::Transform* n = go->transform()->Find("Window/Icon"))
            if (auto* i = n->gameObject()->GetComponent<rig::Image>())
                i->sprite = part->IconSprite();
    }
    // With no action to run the OK button is hidden.
    if (rig::Transform* ok = go->transform()->Find("Window/OK"))
        ok->gameObject()->SetActive(bool(card->submit));
    return card;
}

void WorkshopPartCard::Submit() {
    // The action is moved to a local first because it must outlive the card's closing. It runs
    // last, so it may open another card.
    auto action = std::move(submit);
    submit = nullptr;
    CloseCard();
    if (action) action();
}

void WorkshopPartCard::CloseCard() {
    // Destroy follows the renaming, so a search for "WorkshopPartCard" no longer matches a card
    // that is on its way out.
    gameObject()->SetName("WorkshopPartCard(Closed)");
    Destroy(gameObject());
}
