/*
 * Drives the contracts window from the contract stored on the local player: methods change it
 * through UserOperations::Edit, then call GenerateContract to redraw. A delivery runs from
 * OpenPCSelectPanel through Select, ConfirmSelection and AddPC to IncrementContractCount, which
 * either redraws or pays and hands over to Complete. The picker holds the chosen computer only
 * weakly, so it does not keep it alive. Start switches ray casts off, and both ways out, Complete
 * and Close, switch them on again.
 */
#include "game/orders/ContractsController.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/ui/Animation.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/catalogue/ui/CardParts.h"
#include "game/catalogue/ui/GameController.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/time/TimeService.h"
#include "game/core/ui/ButtonStatesHandler.h"
#include "game/core/ui/PopupDialog.h"
#include "game/core/ui/RayCastController.h"
#include "game/orders/HelpPanelFiller.h"
#include "game/orders/OrderWindowParts.h"
#include "game/orders/OrdersSystemHandler.h"
#include "game/pcmodel/PCFigures.h"
#include "game/pcmodel/PCRequirements.h"
#include "game/room/MainController.h"
#include "game/user/DataBaseController.h"
#include "game/user/UserOperations.h"
#include "game/user/records/orders/Contract.h"

using Caseworks::Data::Contract;
using Caseworks::Data::PC;
using Caseworks::User::Coin;
using Caseworks::User::DataBaseController;
using Caseworks::User::UserOperations;

namespace {

using CardParts::Child;
using OrderWindowParts::ButtonOf;
using OrderWindowParts::ClearChildren;
using OrderWindowParts::Popup;
using OrderWindowParts::Relayout;
using OrderWindowParts::SetChildText;
using OrderWindowParts::Show;

void RebuildRoom() {
    if (MainController* room = MainController::Instance()) room->GenerateSceneFromSave();
}

std::shared_ptr<Caseworks::User::User> Player() {
    return DataBaseController::localUser();
}

// Stops at the first requirement the computer fails; a contract with no requirements accepts any
// computer.
bool Meets(const PC& pc, const Contract& contract) {
    for (const auto& [kind, value] : contract.requirements)
        if (!Caseworks::Data::CheckRequirement(pc, kind, value)) return false;
    return true;
}

}  // namespace

void ContractsController::Start() {
    auto user = Player();
    if (!user) return;
    // Taken before a delivery can happen, so that Close can tell whether computers have left.
    pcCountOnOpen = static_cast<int>(user->GetInventory()->pc.size());
    Show(ManufacturersPanel, true);
    RayCastController::DisableRayCasts();
    // GenerateContract returns at once without a contract, so one is made before the first draw.
    if (!user->contract)
        UserOperations::Edit(*user,
                             [](Caseworks::User::User& u) { u.contract = Contract::Random(); });
    GenerateContract();
    // The lock comes after GenerateContract, which shows the sign and next buttons of an unsigned
    // contract and would undo the hiding. The add button is left alone, so a contract already
    // signed can still be served. A player without stats counts as not locked.
    if (user->stats && user->stats->usrLvl.Level() < requiredLvl) {
        if (LockedByLvlHandler* badge = lockedByLvl.get()) {
            badge->Init(requiredLvl);
            badge->gameObject()->SetActive(true);
        }
        Show(NextButton, false);
        Show(SignButton, false);
    } else if (LockedByLvlHandler* badge = lockedByLvl.get()) {
        badge->gameObject()->SetActive(false);
    }
}

// Redraws the window from the stored contract, clearing the old requirement lines first so that it
// can be called repeatedly. The accepted flag picks the controls: sign and next before signing,
// add and the signature picture after.
void ContractsController::GenerateContract() {
    auto user = Player();
    if (!user || !user->contract) return;
    const Contract& c = *user->contract;
    Show(AddButton, c.accepted);
    Show(SignImage, c.accepted);
    Show(SignButton, !c.accepted);
    Show(NextButton, !c.accepted);
    ClearChildren(RequirementsPanel.get());
    if (rig::GameObject* makers = ManufacturersPanel.get())
        for (rig::Transform* child : makers->transform()->Children()) {
            rig::GameObject* sign = child->gameObject();
            // A maker's sign is found by its object name, which must equal the company name
            // exactly; the capitals made below are for the label only.
            const bool shown = sign->name() == c.companyName;
            sign->SetActive(shown);
            if (shown) {
                std::string name = c.companyName;
                std::transform(name.begin(), name.end(), name.begin(),
                               [](unsigned char ch) { return std::toupper(ch); });
                SetChildText(sign, "Name", name);
            }
        }
    if (rig::Text* t = PCCountText.get())
        t->SetText(std::to_string(c.activePCCount) + " / " + std::to_string(c.pcCount));
    bool failed = false;
    if (rig::GameObject* panel = RequirementsPanel.get(); panel && RequirementLine)
        for (const auto& [kind, value] : c.requirements) {
            rig::GameObject* line =
                rig::GameObject::Instantiate(RequirementLine.get(), panel->transform(), false);
            // Caught line by line, so one requirement that cannot be worded does not stop the
            // others from being drawn.
            try {
                SetChildText(line, "Text", OrdersSystemHandler::RequirementLine(kind, value));
            } catch (const std::exception& e) {
                rig::Debug::LogError(std::string("A contract line cannot be shown: ") + e.what());
                failed = true;
            }
        }
    Relayout(RequirementsPanel.get());
    if (rig::Button* faq = FAQ.get()) {
        std::vector<Caseworks::Data::PCRequirementType> kinds;
        for (const auto& [kind, value] : c.requirements) kinds.push_back(kind);
        HelpPanelFiller::WireButton(*faq, std::move(kinds));
    }
    if (failed) {
        // A contract that cannot be shown is replaced by a new one.
        rig::Ref<ContractsController> self(this);
        // Done in a delayed call because c still refers to the current contract, and calling
        // GenerateContract directly would nest it in itself for as long as new contracts failed
        // too. The player and the window are looked up again, as either may be gone by then.
        TimeService::Delay(0, [self] {
            auto u = Player();
            if (!u) return;
            UserOperations::Edit(*u,
                                 [](Caseworks::User::User& r) { r.contract = Contract::Random(); });
            if (ContractsController* c = self.get()) c->GenerateContract();
        });
    }
}

void ContractsController::Sign() {
    auto user = Player();
    if (!user || !user->contract) return;
    UserOperations::Edit(*user, [](Caseworks::User::User& u) { u.contract->accepted = true; });
    GenerateContract();
}

void ContractsController::NextContract() {
    auto user = Player();
    // A signed contract cannot be swapped. Payment comes before the replacement, so a player who
    // cannot pay keeps the present contract.
    if (!user || !user->contract || user->contract->accepted) return;
    if (!UserOperations::Pay(*user, Coin::USD, kNewContractPrice)) {
        Popup("popupErrorNotEnoughMoney");
        return;
    }
    UserOperations::Edit(*user, [](Caseworks::User::User& u) { u.contract = Contract::Random(); });
    GenerateContract();
}

void ContractsController::OpenPCSelectPanel() {
    auto user = Player();
    if (!user || !user->contract || !user->contract->accepted) return;
    Show(PCSelectPanel, true);
    rig::GameObject* content = PCSelectContent.get();
    ClearChildren(content);
    cards_.clear();
    // Forgets the choice of an earlier opening, so that ConfirmSelection cannot deliver it when
    // the new list is empty.
    selected_.reset();
    if (!content || !PCSelectButton) return;
    for (const auto& pc : user->GetInventory()->pc) {
        // Must stay the same filter as in the search below, which relies on the first card
        // standing for the first computer that passes.
        if (!pc || pc->source == Caseworks::Data::HWSourceType::GivenByTask) continue;
        rig::GameObject* card =
            rig::GameObject::Instantiate(PCSelectButton.get(), content->transform(), false);
        if (pc->hwHash) card->SetName(*pc->hwHash);
        if (pc->pcCase) {
            if (rig::GameObject* icon = Child(card, "Icon"))
                if (auto* img = icon->GetComponent<rig::Image>())
                    img->sprite = pc->pcCase->IconSprite();
            if (rig::GameObject* dot = Child(card, "ColorIndicator"))
                if (auto* img = dot->GetComponent<rig::Image>())
                    if (GameController* g = GameController::GetGameControllerInstance())
                        img->SetColor(g->CaseColor(pc->pcCase->color));
            SetChildText(card, "Text", pc->pcCase->ShortName());
        }
        if (rig::Button* b = ButtonOf(card)) {
            rig::Ref<ContractsController> self(this);
            // Held weakly, so a card's listener does not keep a delivered computer alive; a tap
            // after it has gone does nothing.
            std::weak_ptr<PC> weak = pc;
            rig::Ref<rig::GameObject> me(card);
            b->onClick.AddListener([self, weak, me] {
                if (ContractsController* c = self.get())
                    if (auto chosen = weak.lock()) c->Select(chosen, me.get());
            });
        }
        cards_.emplace_back(card);
    }
    Show(EmptyPCPanel, cards_.empty());
    if (!cards_.empty()) {
        // With an inventory of a task's computer, A and B, the cards are A and B and the search
        // finds A. As there is at least one card, the search cannot run off the end, and its
        // result may be dereferenced.
        auto first = std::find_if(
            user->GetInventory()->pc.begin(), user->GetInventory()->pc.end(), [](const auto& pc) {
                return pc && pc->source != Caseworks::Data::HWSourceType::GivenByTask;
            });
        Select(*first, cards_.front().get());
    }
}

// Marks the chosen card by making its button the one that cannot be pressed, then rebuilds the
// lines to show which requirements this computer meets. A computer that fails some can still be
// selected; AddPC is what refuses it.
void ContractsController::Select(const std::shared_ptr<PC>& pc, rig::GameObject* card) {
    auto user = Player();
    if (!user || !user->contract) return;
    for (auto& other : cards_)
        if (rig::Button* b = ButtonOf(other.get())) b->SetInteractable(other.get() != card);
    selected_ = pc;
    rig::GameObject* lines = PCSelectRequirementContent.get();
    ClearChildren(lines);
    if (!lines || !SelectRequirement) return;
    for (const auto& [kind, value] : user->contract->requirements) {
        rig::GameObject* line =
            rig::GameObject::Instantiate(SelectRequirement.get(), lines->transform(), false);
        try {
            SetChildText(line, "Text", OrdersSystemHandler::RequirementLine(kind, value));
        } catch (const std::exception& e) {
            rig::Debug::LogError(std::string("A contract line cannot be shown: ") + e.what());
        }
        if (auto* states = line->GetComponent<ButtonStatesHandler>())
            Caseworks::Data::CheckRequirement(*pc, kind, value) ? states->SetActiveState()
                                                                : states->SetIdleState();
    }
}

void ContractsController::ConfirmSelection() {
    if (auto pc = selected_.lock()) AddPC(pc);
    CloseSelectPanel();
}

void ContractsController::CloseSelectPanel() {
    Show(PCSelectPanel, false);
}

void ContractsController::AddPC(const std::shared_ptr<PC>& pc) {
    auto user = Player();
    if (!user || !user->contract || !pc) return;
    if (!Meets(*pc, *user->contract)) {
        Popup("contractIncompatible");
        return;
    }
    const auto hash = pc->hwHash;
    // The count goes up only once the removal has succeeded, so a failed removal brings no
    // progress.
    if (!UserOperations::RemoveComputer(*user, pc)) return;
    // The computer's parked system window goes with it.
    if (hash && !hash->empty())
        if (rig::GameObject* parked = rig::GameObject::Find(*hash)) rig::Object::Destroy(parked);
    IncrementContractCount();
}

void ContractsController::IncrementContractCount() {
    auto user = Player();
    if (!user || !user->contract) return;
    UserOperations::Edit(*user, [](Caseworks::User::User& u) { ++u.contract->activePCCount; });
    const Contract& c = *user->contract;
    // With a pcCount of 3, counts of 1 and 2 only redraw the window; a count of 3 goes on to the
    // reward.
    if (c.activePCCount < c.pcCount) {
        GenerateContract();
        return;
    }
    // Pays the price of pcObject times the number ordered, whatever the delivered computers were
    // worth: a price of 400 and a count of 3 give 1200. Without pcObject it pays 0 and the
    // contract still ends. It is worked out before the contract is replaced, because c refers to
    // the old one.
    const double reward =
        c.pcObject ? double(Caseworks::Data::GetInstantlyPrice(*c.pcObject)) * c.pcCount : 0;
    UserOperations::Earn(*user, Coin::USD, reward);
    UserOperations::Edit(*user, [](Caseworks::User::User& u) { u.contract = Contract::Random(); });
    Complete();
}

void ContractsController::Complete() {
    RebuildRoom();
    RayCastController::EnableRayCasts();
    auto* anim = GetComponent<rig::Animation>();
    // Destroyed here only when there is no animation or the clip cannot play; otherwise the window
    // stays up for the clip.
    if (!anim || !anim->Play("ContractPanelComplete")) rig::Object::Destroy(gameObject());
}

void ContractsController::Close() {
    auto user = Player();
    // Opened with 5 computers and closed with 4, the room is rebuilt; with 5 still there, it is
    // left as it is.
    if (user && pcCountOnOpen != 0 &&
        static_cast<int>(user->GetInventory()->pc.size()) < pcCountOnOpen)
        RebuildRoom();
    RayCastController::EnableRayCasts();
    auto* anim = GetComponent<rig::Animation>();
    if (!anim || !anim->Play("ContractPanelHide")) rig::Object::Destroy(gameObject());
}
