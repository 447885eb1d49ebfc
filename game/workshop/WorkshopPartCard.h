#pragma once
// The workshop's own part card, used in place of the shared hardware detail card for
// now: the part's name and its technical details, an OK button that runs the
// card's action (select or deselect) and closes the card, and a close button.

#include <functional>
#include <memory>

#include "engine/Component.h"
#include "game/catalogue/Item.h"

class WorkshopPartCard : public rig::MonoBehaviour {
public:
    std::function<void()> submit;

    // Opens the card (Prefabs/Workshop/WorkshopPartCard) under "Canvas".
    static WorkshopPartCard* Open(const std::shared_ptr<Caseworks::Data::Item>& part,
                                  std::function<void()> submit);

    // The OK button: runs the action, then closes.
    void Submit();
    void CloseCard();
};
