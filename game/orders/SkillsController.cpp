/*
 * Runs the skills window and its rows. Each row reads the local user's record and redraws its
 * lock, buy button, progress bar and price from it, keeping no copy of the skill's state itself. A
 * purchase goes through UserOperations, and the row is then drawn again from the changed record.
 * Opening the window turns ray casts off and Close turns them back on, so the two calls must stay
 * paired.
 */
#include "game/orders/SkillsController.h"

#include <string>

#include "engine/Transform.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Selectable.h"
#include "game/catalogue/ui/GameController.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/ui/ButtonLoading.h"
#include "game/core/ui/Notifications.h"
#include "game/core/ui/PopupDialog.h"
#include "game/core/ui/RayCastController.h"
#include "game/user/DataBaseController.h"
#include "game/user/UserOperations.h"

using Caseworks::User::DataBaseController;
using Caseworks::User::UserOperations;

void SkillsController::Start() {
    RayCastController::DisableRayCasts();
}

void SkillsController::Close() {
    RayCastController::EnableRayCasts();
    auto* anim = GetComponent<rig::Animation>();
    // Without an animation, or when the clip does not start, the window is destroyed at once.
    if (!anim || !anim->Play("SkillsPanelHide")) rig::Object::Destroy(gameObject());
}

int SkillsHandler::GetActivePrice() const {
    auto user = DataBaseController::localUser();
    // A missing user or skill record counts as step 0. With minPrice 100 and stepPrice 50, step 3
    // costs 250.
    const int step = user && user->skills ? user->skills->GetStep(type) : 0;
    return minPrice + stepPrice * step;
}

void SkillsHandler::GenerateUI() {
    auto user = DataBaseController::localUser();
    if (!user || !user->skills || !user->stats) return;
    const bool locked = user->stats->usrLvl.Level() < requiredLvl;
    if (LockedByLvlHandler* badge = lockedPanel.get()) {
        if (locked) badge->Init(requiredLvl);
        badge->gameObject()->SetActive(locked);
    }
    // Both conditions must hold: the level is reached and the skill still has a step to sell.
    if (rig::GameObject* buy = BuyButton.get())
        buy->SetActive(!locked && !user->skills->IsMaximumSkill(type));
    if (SmoothFillAmount* bar = ValueImage.get()) bar->Value = user->skills->GetSkillAmount(type);
    if (rig::Text* t = UpgradePrice.get()) t->SetText(std::to_string(GetActivePrice()));
}

void SkillsHandler::Buy() {
    auto user = DataBaseController::localUser();
    if (!user) return;
    // The price is worked out before the purchase moves the step on. Only a lack of reputation
    // shows a notice; other results fall through to the redraw.
    const auto result = UserOperations::BuySkillStep(*user, type, GetActivePrice());
    if (result.refusal == Caseworks::User::Refusal::NotEnoughReputation) {
        Notifications::NoMoney();
        return;
    }
    GenerateUI();
}

void SkillsHandler::Free() {
    if (!GameController::InternetIsAvailable()) {
        PopupDialog::Show(PopupType::Error, LanguageTranslator::TranslateByKey("noInternetError"));
        return;
    }
    // The rows are siblings, so walking the parent's children reaches this row's free button too.
    // Children without a SkillsHandler are skipped.
    rig::Transform* parent = transform()->parent();
    if (parent)
        for (int i = 0; i < parent->childCount(); ++i)
            if (auto* row = parent->GetChild(i)->gameObject()->GetComponent<SkillsHandler>())
                if (rig::GameObject* free = row->FreeButton.get())
                    if (auto* b = free->GetComponent<rig::Button>()) b->SetInteractable(false);
    if (rig::GameObject* free = FreeButton.get())
        if (auto* loading = free->GetComponent<ButtonLoading>()) loading->StartLoading();
}
