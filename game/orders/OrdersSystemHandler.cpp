/*
 * Runs the orders window: it lists the open orders as customer buttons, shows the chosen order,
 * lets the player pick a computer, and sends accept, verify and decline to the record functions.
 * Start fills the list and selects an order; SelectCustomer marks its button and passes on to
 * OpenOrder, which sets `activeOrder` and `activePC` and fills either the main or the quantum
 * panel. The pickers change `activePC`, and the verify actions read it. After a record change the
 * list and panel are built again from the player record, because `activeOrder` is a copy. Close
 * gives order announcements back to the popup.
 */
#include "game/orders/OrdersSystemHandler.h"

#include "game/orders/HelpPanelFiller.h"
#include "game/orders/OrderWindowParts.h"

#include <cmath>
#include <exception>
#include <string>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/ui/Animation.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/ObjectTranslator.h"
#include "game/catalogue/ui/CardParts.h"
#include "game/catalogue/ui/GameController.h"
#include "game/core/localization/LanguageChanger.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/time/TimeService.h"
#include "game/core/ui/ButtonLoading.h"
#include "game/core/ui/ButtonStatesHandler.h"
#include "game/core/ui/PopupDialog.h"
#include "game/core/ui/PrefabsController.h"
#include "game/core/ui/RayCastController.h"
#include "game/core/ui/TutorialController.h"
#include "game/orders/OrderRecordChanges.h"
#include "game/orders/OrderSystemController.h"
#include "game/pcmodel/PCRequirements.h"
#include "game/room/MainController.h"
#include "game/user/DataBaseController.h"
#include "services/PlayerPrefs.h"

using Caseworks::Data::HWSourceType;
using Caseworks::Data::Rarity;
using Caseworks::User::DataBaseController;
namespace Records = Caseworks::Orders;

namespace {

constexpr const char* kGameRated = "GameRated";

using CardParts::Child;
using OrderWindowParts::ButtonOf;
using OrderWindowParts::ClearChildren;
using OrderWindowParts::Popup;
using OrderWindowParts::Relayout;
using OrderWindowParts::SetChildText;
using OrderWindowParts::Show;

template <class T>
void ShowOf(const rig::Ref<T>& c, bool on) {
    if (T* p = c.get()) p->gameObject()->SetActive(on);
}

void SetText(const rig::Ref<rig::Text>& t, const std::string& value) {
    if (rig::Text* p = t.get()) p->SetText(value);
}

const rig::Sprite* AvatarSprite(int id) {
    return rig::Resources::Load<rig::Sprite>("Sprites/Avatars/" + std::to_string(id));
}

void SetChildSprite(rig::GameObject* go, const char* path, const rig::Sprite* sprite) {
    if (rig::GameObject* c = Child(go, path))
        if (auto* img = c->GetComponent<rig::Image>()) img->sprite = sprite;
}

void SetInteractable(const rig::Ref<rig::GameObject>& go, bool on) {
    if (rig::Button* b = ButtonOf(go.get())) b->SetInteractable(on);
}

void Loading(const rig::Ref<rig::GameObject>& go, bool on) {
    if (rig::GameObject* g = go.get())
        if (auto* l = g->GetComponent<ButtonLoading>()) on ? l->StartLoading() : l->StopLoading();
}

void States(rig::GameObject* go, bool active) {
    if (!go) return;
    if (auto* s = go->GetComponent<ButtonStatesHandler>())
        active ? s->SetActiveState() : s->SetIdleState();
}

// "0" format: rounded to a whole number, halves away from zero.
std::string Whole(float value) {
    // 0.5 gives "1" and 2.4 gives "2".
    return std::to_string(static_cast<long long>(std::round(value)));
}

void CaseLook(const std::shared_ptr<Caseworks::Data::PC>& pc, rig::Image* icon,
              rig::Image* colour) {
    // A computer without a case leaves the icon and colour as they were, so a reused image keeps
    // its previous look.
    if (!pc || !pc->pcCase) return;
    if (icon) icon->sprite = pc->pcCase->IconSprite();
    if (colour)
        if (GameController* g = GameController::GetGameControllerInstance())
            colour->SetColor(g->CaseColor(pc->pcCase->color));
}

// A window of a screen that may not be in the game yet: opened when the registry has it.
rig::GameObject* TryOpen(const std::string& alias) {
    try {
        return PrefabsController::OpenUI(alias);
    } catch (const std::exception& e) {
        // A window that fails to open costs a warning and a null result; the caller carries on,
        // and the rating offer uses the null to tell that nothing was shown.
        rig::Debug::LogWarning("[" + alias + "] " + e.what());
        return nullptr;
    }
}

void RebuildRoom() {
    if (MainController* room = MainController::Instance()) room->GenerateSceneFromSave();
}

// The in-game system's window of a computer is named by its hash; it goes with the computer.
void DestroyParkedWindow(const std::optional<std::string>& hash) {
    if (!hash || hash->empty()) return;
    if (rig::GameObject* w = rig::GameObject::Find(*hash)) rig::Object::Destroy(w);
}

std::shared_ptr<Caseworks::User::User> Player() {
    return DataBaseController::localUser();
}

}  // namespace

// ---- texts

void OrdersSystemHandler::GenerateTranslations() {
    using T = OrderType;
    shortDescriptions.clear();
    descriptions.clear();
    requirements.clear();
    for (T t : {T::Create, T::Upgrade, T::OptimizeOS, T::Overclock, T::Quantum}) {
        const std::string name = rig::serial::EnumNames<OrderType>::ToText(t);
        const std::string shortKey = "orderShortDescription" + name;
        const std::string longKey = "orderDescription" + name;
        shortDescriptions[t] = LanguageTranslator::TranslateByKey(shortKey);
        descriptions[t] = LanguageTranslator::TranslateByKey(longKey);
    }
    // Walks the kinds by number, so it needs them to run without gaps from 0 to Quantum. A kind
    // numbered after Quantum would get no text, and RequirementLine would show "Unknown
    // requirement" for it.
    for (int k = 0; k <= int(PCRequirementType::Quantum); ++k) {
        const auto kind = static_cast<PCRequirementType>(k);
        // The key for this kind is spelled differently from the enum name, so it can't be built
        // from ToText like the others.
        const std::string name = kind == PCRequirementType::VideocardsBenchmark
                                     ? std::string("VideocardBenchmark")
                                     : rig::serial::EnumNames<PCRequirementType>::ToText(kind);
        const std::string key = "orderRequirement" + name;
        requirements[kind] = LanguageTranslator::TranslateByKey(key);
    }
}

std::string OrdersSystemHandler::ShortDescriptionOf(OrderType type) {
    auto it = shortDescriptions.find(type);
    return it == shortDescriptions.end() ? "Unknown Type" : it->second;
}

std::string OrdersSystemHandler::DescriptionOf(OrderType type) {
    auto it = descriptions.find(type);
    return it == descriptions.end() ? "Unknown Type" : it->second;
}

std::string OrdersSystemHandler::RequirementLine(PCRequirementType kind,
                                                 const rig::serial::Json& value) {
    auto it = requirements.find(kind);
    std::string line = it == requirements.end() ? "Unknown requirement" : it->second;
    const std::string text = Caseworks::Data::ObjectTranslator::ObjectToString(kind, value);
    // Fills in every "{0}". The search resumes after the inserted text, so a value that itself
    // contains "{0}" cannot make the loop endless. With "Score {0}" and "500", the three
    // characters at 6 are replaced, and the next search starts at 9, the end of "Score 500".
    for (size_t at = line.find("{0}"); at != std::string::npos;
         at = line.find("{0}", at + text.size()))
        line.replace(at, 3, text);
    return line;
}

// Points into the live player record, not at a copy. Null means there is no player or no order
// data, which differs from an empty list, so callers test for both where it matters. Fetch it
// again after a call that may change the orders.
std::vector<OrdersSystemHandler::Order>* OrdersSystemHandler::OpenOrders() {
    auto user = Player();
    return user && user->orders ? &user->orders->orders : nullptr;
}

// ---- the window

void OrdersSystemHandler::Start() {
    // The texts must be ready before the list and panels below read them. Start also runs again
    // for an order that arrives while the window is open, so its steps have to bear repeating.
    GenerateTranslations();
    RayCastController::DisableRayCasts();
    auto* open = OpenOrders();
    if (open && !open->empty()) {
        Show(CustomersList, true);
        Show(MainOrderPanel, true);
        Show(NoOrdersPanel, false);
        GenerateCustomersList();
        // The chosen order decides between the details and the quantum panel.
        const bool quantumFirst = Player()->orders->HasQuantumOrder() && open->size() >= 2;
        SelectCustomer((*open)[quantumFirst ? 1 : 0]);
    } else {
        Show(CustomersList, false);
        Show(MainOrderPanel, false);
        Show(quantumPanel, false);
        Show(NoOrdersPanel, true);
    }
    // The callback is stored in a static and can outlive this window, so it holds a Ref and checks
    // it before use.
    rig::Ref<OrdersSystemHandler> self(this);
    OrderSystemController::OnOrderCome([self](const Order&) {
        if (OrdersSystemHandler* h = self.get()) h->Start();
    });
    // Captures nothing, so it stays usable after the window is gone. It rebuilds the tables; texts
    // already on screen change when their panel is next filled.
    LanguageChanger::OnLanguageChange = [] { GenerateTranslations(); };
    // Runs on each pass of Start, so also after an order arrives in the open window, not once per
    // window.
    if (onOpen) onOpen();
}

void OrdersSystemHandler::OnDestroy() {
    // Gone by any way: new orders are announced by the popup again.
    OrderSystemController::RestoreDefaultEvent();
}

void OrdersSystemHandler::GenerateCustomersList() {
    rig::GameObject* content = CustomersContent.get();
    auto* open = OpenOrders();
    if (!content || !open) return;
    // Objects and references are cleared together, and the entries then follow the order of the
    // open list, because SelectCustomer matches buttons to orders by position.
    ClearChildren(content);
    Customers.clear();
    rig::Ref<OrdersSystemHandler> self(this);
    for (const Order& order : *open) {
        const bool quantum = order.orderType == OrderType::Quantum;
        // The quantum order falls back to the ordinary button when it has no template of its own.
        rig::GameObject* tpl =
            (quantum && customerBtnQuantum ? customerBtnQuantum : CustomerButton).get();
        if (!tpl) continue;
        rig::GameObject* b = rig::GameObject::Instantiate(tpl, content->transform(), false);
        b->SetName(order.orderHash);
        SetChildSprite(b, "Avatar", AvatarSprite(order.customerAvatarID));
        SetChildText(b, "UserName", order.customerName);
        SetChildText(b, "ShortDescription", ShortDescriptionOf(order.orderType));
        if (!quantum)
            if (rig::GameObject* taken = Child(b, "TakenIcon")) taken->SetActive(order.accepted);
        if (rig::Button* button = ButtonOf(b)) {
            // The listener keeps the hash and looks the order up when tapped, so it shows the
            // record's current state. A tap on an order that has since left the record does
            // nothing.
            const std::string hash = order.orderHash;
            button->onClick.AddListener([self, hash] {
                OrdersSystemHandler* h = self.get();
                auto user = Player();
                if (!h || !user || !user->orders) return;
                if (const Order* o = user->orders->Find(hash)) h->SelectCustomer(*o);
            });
        }
        Customers.emplace_back(b);
    }
    Relayout(content);
}

void OrdersSystemHandler::SelectCustomer(const Order& order) {
    // Stays -1 when the order is not in the open list. Then no button is marked as chosen and all
    // remain pressable, but the details still open.
    int index = -1;
    if (auto* open = OpenOrders())
        for (size_t i = 0; i < open->size(); ++i)
            if ((*open)[i].orderHash == order.orderHash) index = int(i);
    for (size_t i = 0; i < Customers.size(); ++i) {
        rig::GameObject* b = Customers[i].get();
        if (!b) continue;
        const bool chosen = int(i) == index;
        // The chosen customer's button can't be pressed again while its order is shown; the others
        // can.
        if (rig::Button* button = ButtonOf(b)) button->SetInteractable(!chosen);
        States(b, chosen);
    }
    OpenOrder(order);
}

void OrdersSystemHandler::OpenOrder(const Order& order) {
    // Copied because `order` is usually an element of the live list, which may change while the
    // panel is open. The copy does not follow the record: after accepting, the order has to be
    // selected again for `accepted` to be up to date.
    activeOrder = std::make_shared<Order>(order);
    // The previous order's computer must not carry over. Creation and quantum orders start with
    // none and wait for the player's pick, while the other types use the customer's computer,
    // taken from the inventory once the order is accepted.
    activePC = nullptr;
    auto user = Player();
    if (order.orderType != OrderType::Create && order.orderType != OrderType::Quantum) {
        if (order.accepted)
            activePC = user ? Records::CustomerPCInInventory(*user, order) : nullptr;
        else
            activePC = order.pcObject;  // the customer's computer, as a preview
    }
    if (order.orderType == OrderType::Quantum) {
        Show(MainOrderPanel, false);
        GenerateQuantumOrderPanel();
        Show(quantumPanel, true);
    } else {
        Show(quantumPanel, false);
        GenerateMainOrderPanel();
        Show(MainOrderPanel, true);
    }
    // During the tutorial the first inventory computer replaces the one chosen above. This comes
    // after the panels are filled, so it takes effect on the next refill or verify, not on what
    // was just drawn.
    if (TutorialController::isPlaying && user && !user->GetInventory()->pc.empty())
        activePC = user->GetInventory()->pc[0];
    if (rig::Button* faq = FAQOrder.get()) {
        std::vector<Caseworks::Data::PCRequirementType> kinds;
        for (const auto& [kind, value] : order.requirements) kinds.push_back(kind);
        HelpPanelFiller::WireButton(*faq, std::move(kinds));
    }
}

// Switching on also stops the loading state of the three buttons. Switching off does not start it,
// so the actions start it themselves on the button that was pressed.
void OrdersSystemHandler::SetButtonsInteractable(bool on) {
    for (auto* b : {&AcceptButton, &VerifyButton, &DeclineButton}) {
        SetInteractable(*b, on);
        if (on) Loading(*b, false);
    }
}

void OrdersSystemHandler::GenerateMainOrderPanel() {
    if (!activeOrder) return;
    const Order& order = *activeOrder;
    // A window without an accept button is treated as the short form: it gets the texts and
    // requirement lines, but no button changes and no penalty.
    const bool full = bool(AcceptButton);
    if (full) {
        Show(RequirementsText, true);
        Show(RequirementsPanel, true);
        Show(PCPreview, true);
        Show(AcceptButton, true);
        Show(DeclineButton, true);
        // Hiding the picker and its select button, with the areas above shown, undoes what
        // OpenPCSelectionPanel did, so filling this panel is also the way back from the picker.
        Show(PCSelectScrollView, false);
        Show(SelectButton, false);
        SetButtonsInteractable(true);
        // Accept shows before the order is taken and Verify after it, so the two never show
        // together.
        Show(AcceptButton, !order.accepted);
        Show(VerifyButton, order.accepted);
    }
    if (rig::Image* a = Avatar.get()) a->sprite = AvatarSprite(order.customerAvatarID);
    SetText(UserName, order.customerName);
    SetText(ShortDescription, ShortDescriptionOf(order.orderType));
    SetText(Description, DescriptionOf(order.orderType));
    SetText(RewardUSDValue, Whole(order.reward.USD));
    SetText(RewardEXPValue, Whole(order.reward.EXP));
    SetText(RewardREPValue, Whole(order.reward.REP));

    rig::GameObject* icon = PCPreviewIcon.get();
    if (icon) icon->SetActive(bool(activePC));
    if (activePC)
        CaseLook(activePC, icon ? icon->GetComponent<rig::Image>() : nullptr,
                 PCPreviewColorIndicator.get());
    // The picker's opener is pressable for creation orders alone, since the other types handled
    // here already have the customer's computer.
    if (rig::Button* preview = ButtonOf(PCPreview.get()))
        preview->SetInteractable(full && !OSPanelActive && order.orderType == OrderType::Create);

    if (rig::GameObject* panel = RequirementsPanel.get()) {
        ClearChildren(panel);
        for (const auto& [kind, value] : order.requirements) {
            if (!Requirement) break;
            rig::GameObject* line =
                rig::GameObject::Instantiate(Requirement.get(), panel->transform(), false);
            line->SetName(rig::serial::EnumNames<PCRequirementType>::ToText(kind));
            SetChildText(line, "Text", RequirementLine(kind, value));
            // Without a computer there is nothing to check, and the line keeps its template's
            // look.
            if (activePC) States(line, Caseworks::Data::CheckRequirement(*activePC, kind, value));
        }
        Relayout(panel);
    }
    // Half the reputation reward for an accepted order, a tenth before that: with a REP of 30 the
    // text is "-15" or "-3". This fills the text and changes no record.
    if (full) SetText(PenaltyValue, "-" + Whole(order.reward.REP * (order.accepted ? 0.5f : 0.1f)));
    // Has to come after the button changes above, which would otherwise bring the action buttons
    // back into the read-only view.
    if (OSPanelActive) {
        Show(PCPreviewSelectButton, false);
        for (auto* b : {&AcceptButton, &DeclineButton, &VerifyButton}) {
            Show(*b, false);
            SetInteractable(*b, false);
        }
    }
}

// `PCButton` must be set and `pc` not null, as neither is checked here; both pickers test for this
// before calling. `choose` is a plain function pointer, so a lambda passed to it can't capture
// anything.
void OrdersSystemHandler::AddPCButton(rig::GameObject& content, const std::shared_ptr<PC>& pc,
                                      std::shared_ptr<PC> (*choose)(const std::shared_ptr<PC>&)) {
    rig::GameObject* b = rig::GameObject::Instantiate(PCButton.get(), content.transform(), false);
    if (pc->hwHash) b->SetName(*pc->hwHash);
    rig::GameObject* icon = Child(b, "Icon");
    rig::GameObject* colour = Child(b, "ColorIndicator");
    CaseLook(pc, icon ? icon->GetComponent<rig::Image>() : nullptr,
             colour ? colour->GetComponent<rig::Image>() : nullptr);
    if (rig::Button* button = ButtonOf(b)) {
        rig::Ref<OrdersSystemHandler> self(this);
        // The button does not keep the computer alive. If it is gone by the time of the tap, the
        // tap does nothing and the earlier choice stays.
        std::weak_ptr<PC> weak = pc;
        rig::Ref<rig::GameObject> me(b);
        button->onClick.AddListener([self, weak, me, choose] {
            OrdersSystemHandler* h = self.get();
            auto chosen = weak.lock();
            if (!h || !chosen) return;
            for (auto& other : h->PCSelectionButtons)
                if (rig::Button* ob = ButtonOf(other.get())) ob->SetInteractable(other != me);
            h->activePC = choose(chosen);
        });
    }
    PCSelectionButtons.emplace_back(b);
}

void OrdersSystemHandler::OpenPCSelectionPanel() {
    Show(RequirementsText, false);
    Show(RequirementsPanel, false);
    Show(PCPreview, false);
    Show(AcceptButton, false);
    Show(VerifyButton, false);
    Show(DeclineButton, false);
    Show(PCSelectScrollView, true);
    Show(SelectButton, true);
    rig::GameObject* content = PCSelectContent.get();
    auto user = Player();
    if (!content || !user || !PCButton) return;
    ClearChildren(content);
    PCSelectionButtons.clear();
    for (const auto& pc : user->GetInventory()->pc) {
        // Computers with the source GivenByTask are not offered, so an order can't be filled with
        // one of those.
        if (!pc || pc->source == HWSourceType::GivenByTask) continue;
        // The choice becomes a copy, so `activePC` is a different object from the one in the
        // inventory. The quantum picker hands over the original instead.
        AddPCButton(*content, pc, [](const std::shared_ptr<PC>& chosen) {
            return chosen ? chosen->Copy() : nullptr;
        });
        // AddPCButton always appends its button, so the last entry is the one for this computer.
        if (pc->pcCase)
            SetChildText(PCSelectionButtons.back().get(), "Text", pc->pcCase->ShortName());
    }
    for (auto& b : PCSelectionButtons) {
        rig::Button* button = ButtonOf(b.get());
        if (!button) continue;
        // Compared by hash, which is also the button's name, because `activePC` may be a copy and
        // its address would then match nothing in the inventory.
        const bool current = activePC && b->name() == activePC->hwHash.value_or("");
        button->SetInteractable(!current);
    }
    Relayout(content);
}

// ---- the actions

void OrdersSystemHandler::AcceptOrder() {
    auto user = Player();
    if (!activeOrder || !user) return;
    SetInteractable(DeclineButton, false);
    SetInteractable(AcceptButton, false);
    Loading(AcceptButton, true);
    const auto result = Records::Accept(*user, activeOrder->orderHash);
    if (result == Records::AcceptResult::RoomFull) Popup("popupErrorRoomNotEnoughSpace");
    // Runs whatever the result was. Selecting the order again takes its new state from the record
    // and also ends the loading state and frees the buttons; if the order is no longer there, the
    // panel is refilled from the old copy.
    GenerateCustomersList();
    if (const Order* o = user->orders->Find(activeOrder->orderHash))
        SelectCustomer(*o);
    else
        GenerateMainOrderPanel();
    // A creation order has no customer computer that could join the room, so the room is rebuilt
    // for the other types.
    if (result == Records::AcceptResult::Accepted && activeOrder->orderType != OrderType::Create)
        RebuildRoom();
}

void OrdersSystemHandler::VerifyOrder() {
    auto user = Player();
    if (!activeOrder || !user) return;
    // Holds the computer until the end of the method, since its hash is still needed after the
    // record change. The code below relies on Paid never being returned for a null computer.
    const auto pc = activePC;
    const auto result = Records::Verify(*user, activeOrder->orderHash, pc.get());
    switch (result) {
        case Records::VerifyResult::NoComputer:
            Popup("popupErrorSelectPCBeforeVerifying");
            return;
        case Records::VerifyResult::Mining:
            Popup("popupErrorStopMining");
            return;
        case Records::VerifyResult::Unmet:
        case Records::VerifyResult::NoOrder:
            return;  // the requirement lines show what is missing
        case Records::VerifyResult::Paid:
            break;
    }
    SetInteractable(DeclineButton, false);
    SetInteractable(VerifyButton, false);
    Loading(VerifyButton, true);
    DestroyParkedWindow(pc->hwHash);
    Close();
    SetButtonsInteractable(true);
    RebuildRoom();
    // The callback uses nothing of this window, which may be gone by then, and tests the mark and
    // the tutorial when it fires rather than now.
    TimeService::Delay(6.0f, [] {
        if (rig::PlayerPrefs::HasKey(kGameRated) || TutorialController::isPlaying) return;
        // Offered once: the mark is written only when the window could open.
        if (TryOpen("RatePanel")) rig::PlayerPrefs::SetInt(kGameRated, 0);
    });
}

void OrdersSystemHandler::DeclineOrder() {
    auto user = Player();
    if (!activeOrder || !user) return;
    // Keeps the order as it was before the decline, as `accepted` and the computer's hash are
    // needed once the record has changed.
    const Order order = *activeOrder;
    SetInteractable(DeclineButton, false);
    SetInteractable(AcceptButton, false);
    SetInteractable(VerifyButton, false);
    Loading(DeclineButton, true);
    const auto result = Records::Decline(*user, order.orderHash);
    if (!result.declined) {
        // The order stays open, so the buttons and the loading state go back to how they were.
        SetButtonsInteractable(true);
        return;
    }
    // Before acceptance the customer's computer is just a preview, so there is no window to remove
    // and no room to rebuild.
    if (order.accepted && order.orderType != OrderType::Create && order.pcObject) {
        DestroyParkedWindow(order.pcObject->hwHash);
        RebuildRoom();
    }
    auto* open = OpenOrders();
    if (!open || open->empty()) {
        Close();
        RebuildRoom();
        return;
    }
    // The list comes first, because SelectCustomer marks buttons by their position in the new
    // list.
    GenerateCustomersList();
    SelectCustomer(open->front());
}

// ---- the quantum order

void OrdersSystemHandler::GenerateQuantumOrderPanel() {
    if (rig::Button* cartoon = quantumPlayCartoon.get()) {
        // This panel is filled many times in one window. Without the removal each pass would add
        // another listener, and one tap would run the action several times.
        cartoon->onClick.RemoveAllListeners();
        cartoon->onClick.AddListener([] { TryOpen("Cartoon_0"); });
    }
    if (activeOrder) SetChildText(quantumPanel.get(), "UserName", activeOrder->customerName);
    Show(quantumText, true);
    Show(quantumRequirementsText, true);
    Show(quantumRequirementsPanel, true);
    Show(quantumPCPreview, true);
    // The picker hid its opener; back from it the player may open it again.
    ShowOf(quantumPCPreviewBtn, true);
    ShowOf(quantumPlayCartoon, true);
    Show(quantumPCSelectScrollView, false);
    if (rig::Image* icon = quantumPCPreviewIcon.get()) {
        icon->gameObject()->SetActive(bool(activePC));
        if (activePC) CaseLook(activePC, icon, quantumPCPreviewColorIndicator.get());
    }
    if (activeOrder && activePC)
        for (const auto& [kind, value] : activeOrder->requirements)
            States(quantumRequirementLine.get(),
                   Caseworks::Data::CheckRequirement(*activePC, kind, value));
    ShowOf(quantumVerifyButton, true);
    ShowOf(quantumSelectButton, false);
    rig::Ref<OrdersSystemHandler> self(this);
    auto bind = [self](const rig::Ref<rig::Button>& b, void (OrdersSystemHandler::*fn)()) {
        if (rig::Button* button = b.get()) {
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener([self, fn] {
                if (OrdersSystemHandler* h = self.get()) (h->*fn)();
            });
        }
    };
    // The pick is already in `activePC` from the tap on a computer's button, so Select just has to
    // refill the panel, which closes the picker and checks the requirement.
    bind(quantumSelectButton, &OrdersSystemHandler::GenerateQuantumOrderPanel);
    bind(quantumPCPreviewBtn, &OrdersSystemHandler::OpenQuantumPCSelection);
    bind(quantumVerifyButton, &OrdersSystemHandler::VerifyQuantumOrder);
}

void OrdersSystemHandler::OpenQuantumPCSelection() {
    ShowOf(quantumPlayCartoon, false);
    ShowOf(quantumVerifyButton, false);
    Show(quantumText, false);
    Show(quantumRequirementsText, false);
    Show(quantumRequirementsPanel, false);
    ShowOf(quantumPCPreviewBtn, false);
    Show(quantumPCSelectScrollView, true);
    ShowOf(quantumSelectButton, true);
    rig::GameObject* content = quantumPCSelectContent.get();
    auto user = Player();
    if (!content || !user || !PCButton) return;
    ClearChildren(content);
    PCSelectionButtons.clear();
    for (const auto& pc : user->GetInventory()->pc) {
        // Narrower than the creation picker: the computer also needs a case, and that case must be
        // of Quantum rarity.
        if (!pc || pc->source == HWSourceType::GivenByTask || !pc->pcCase ||
            pc->pcCase->rarity != Rarity::Quantum)
            continue;
        // Passes the inventory's own object, so CompleteQuantum receives the real computer and not
        // a copy.
        AddPCButton(*content, pc, [](const std::shared_ptr<PC>& chosen) { return chosen; });
    }
    for (auto& b : PCSelectionButtons)
        if (rig::Button* button = ButtonOf(b.get())) button->SetInteractable(true);
    Relayout(content);
}

void OrdersSystemHandler::VerifyQuantumOrder() {
    auto user = Player();
    if (!activeOrder || !user) return;
    const auto pc = activePC;
    switch (Records::CompleteQuantum(*user, activeOrder->orderHash, pc.get())) {
        case Records::VerifyResult::NoComputer:
            Popup("popupErrorSelectPCBeforeVerifying");
            return;
        case Records::VerifyResult::Mining:
            Popup("popupErrorStopMining");
            return;
        // Unlike VerifyOrder, an unmet requirement is told by a popup here.
        case Records::VerifyResult::Unmet:
            Popup("popupErrorCompleteBeforeVerify");
            return;
        case Records::VerifyResult::NoOrder:
            return;
        case Records::VerifyResult::Paid:
            break;
    }
    if (rig::Button* b = quantumVerifyButton.get()) b->SetInteractable(false);
    DestroyParkedWindow(pc->hwHash);
    RebuildRoom();
    Close();
    // Looked up again because Close may have destroyed the window.
    if (rig::Button* b = quantumVerifyButton.get()) b->SetInteractable(true);
    TryOpen("Cartoon_1");
}

void OrdersSystemHandler::Close() {
    // Done before the hide animation, so an order arriving meanwhile gets the popup instead of
    // restarting a closing window.
    OrderSystemController::RestoreDefaultEvent();
    // Lifts the block set in Start, except in the tutorial, where it stays in force.
    if (!TutorialController::isPlaying) RayCastController::EnableRayCasts();
    auto* anim = GetComponent<rig::Animation>();
    // Destroyed here when there is no animation or the clip can't play; otherwise the window stays
    // alive while the clip runs.
    if (!anim || !anim->Play("OrdersPanelHide")) rig::Object::Destroy(gameObject());
    // Runs straight away, without waiting for the hide animation to end.
    if (onClose) onClose();
}
