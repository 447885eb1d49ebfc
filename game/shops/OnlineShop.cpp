#include "game/shops/OnlineShop.h"

#include <cstdio>

#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "engine/ui/Animation.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/HardWareDB.h"
#include "game/core/ui/Notifications.h"
#include "game/core/ui/PopupDialog.h"
#include "game/core/ui/RayCastController.h"
#include "game/core/ui/ShowObject.h"
#include "game/shops/ShopComponents.h"
#include "game/user/DataBaseController.h"
#include "game/user/User.h"
#include "game/workshop/BuildingController.h"

using namespace Caseworks::Data;
using rig::GameObject;
using rig::Transform;

namespace {

std::string Format(std::string pattern, const std::string& argument) {
    for (auto at = pattern.find("{0}"); at != std::string::npos; at = pattern.find("{0}", at))
        pattern.replace(at, 3, argument), at += argument.size();
    return pattern;
}

std::string Dollars(float amount) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "$%.2f", double(amount));
    return buf;
}

void SetLabel(const rig::Ref<GameObject>& go, const char* child, const std::string& text) {
    if (!go) return;
    Transform* t = child ? go->transform()->Find(child) : go->transform();
    if (!t) return;
    if (auto* label = t->gameObject()->GetComponent<rig::Text>()) label->SetText(text);
}

// The entries a category lists, in catalogue order; Santa and Quantum entries are left out
// where the shop's table says so (SSDs and software are listed whole).
std::vector<std::shared_ptr<Item>> Entries(const std::string& category) {
    std::vector<std::shared_ptr<Item>> out;
    auto add = [&](const auto& list, bool cut) {
        for (const auto& e : list)
            if (e && !(cut && (e->rarity == Rarity::Santa || e->rarity == Rarity::Quantum)))
                out.push_back(e);
    };
    if (category == "MotherBoard")
        add(HardWareDB::motherBoards, true);
    else if (category == "CPU")
        add(HardWareDB::cpus, true);
    else if (category == "RAM")
        add(HardWareDB::RAMs, true);
    else if (category == "VideoCard")
        add(HardWareDB::videoCards, true);
    else if (category == "Drive") {
        add(HardWareDB::HDDs, true);
        add(HardWareDB::SSDs, false);
    } else if (category == "PowerSupply")
        add(HardWareDB::PowerSupplys, true);
    else if (category == "Cooler")
        add(HardWareDB::Coolers, true);
    else if (category == "ThermalGrease")
        add(HardWareDB::ThermalGreases, true);
    else if (category == "Software") {
        add(HardWareDB::OSs, false);
        add(HardWareDB::OSPrograms, false);
    } else if (category == "PCCase")
        add(HardWareDB::PCCases, true);
    return out;
}

// A notice the scene's window registry cannot open is logged; the purchase stands.
void Notify(void (*notice)()) {
    try {
        notice();
    } catch (const std::exception& e) {
        rig::Debug::LogError(std::string("The shop's notice cannot open: ") + e.what());
    }
}

bool Ordinary(Rarity r) {
    return r == Rarity::Ancient || r == Rarity::Normal || r == Rarity::Rare || r == Rarity::UnReal;
}

// A new owned copy of `entry` (of kind T) with its own hash, in the catalogue's state.
template <class T>
std::shared_ptr<Item> Fresh(const std::shared_ptr<Item>& entry) {
    auto typed = std::dynamic_pointer_cast<T>(entry);
    if (!typed) return nullptr;
    Inventory scratch;
    scratch.AddItem(std::make_shared<T>(*typed));
    auto& list = scratch.ListOf<T>();
    return list.empty() ? nullptr : list.back();
}

template <class T>
bool AddTo(const std::shared_ptr<Item>& copy, Inventory& player, Inventory* working) {
    auto typed = std::dynamic_pointer_cast<T>(copy);
    if (!typed) return false;
    player.ListOf<T>().push_back(typed);
    if (working) working->ListOf<T>().push_back(typed);
    return true;
}

}  // namespace

// ---- the window

void OnlineShopController::Start() {
    OnlineShopState::opened = true;
    RayCastController::DisableRayCasts();
    ShowBalance();
    Show(NoItemPanel, false);
    Show(HWListLoader, false);
    Show(FiltersButton, false);
    Show(hintPanel, activeCategory.name == "NONE");
}

void OnlineShopController::ShowBalance() {
    auto user = Caseworks::User::DataBaseController::localUser();
    if (balanceText && user && user->currency)
        SetLabel(balanceText, nullptr, Dollars(user->currency->USD()));
}

void OnlineShopController::SelectCategory(const std::string& name) {
    if (activeCategory.name == "NONE" && ScreenPanel)
        if (auto* a = ScreenPanel->GetComponent<rig::Animation>()) a->Play("ScreenTransitionUp");
    activeCategory = HWCategory(name);
    Show(hintPanel, false);
    GenerateHWList();
}

void OnlineShopController::GenerateHWList() {
    if (!HWListContent) return;
    Show(HWListContent, false);
    Show(HWListLoader, true);
    auto children = HWListContent->transform()->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        DestroyImmediate((*it)->gameObject());
    rig::Ref<OnlineShopController> self(this);
    int i = 0;
    for (const auto& entry : Entries(activeCategory.name)) {
        if (!cardPrefab) break;
        GameObject* go = GameObject::Instantiate(cardPrefab.get(), HWListContent->transform());
        go->SetName(activeCategory.name + " [" + std::to_string(i++) + "]");
        if (auto* card = go->GetComponent<ShopFlex>())
            card->Init(entry, [self] {
                if (auto* s = self.get()) s->ShowBalance();
            });
    }
    if (auto* rt = dynamic_cast<rig::RectTransform*>(HWListContent->transform()))
        rig::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
    Show(HWListContent, true);
    Show(HWListLoader, false);
    const bool empty = HWListContent->transform()->childCount() == 0;
    Show(NoItemPanel, empty);
    if (empty) {
        SetLabel(NoItemPanel, "MainText", Format(NoItemPanelMainText, activeCategory.name));
        SetLabel(NoItemPanel, "Text", Format(NoItemPanelText, activeCategory.name));
    }
}

void OnlineShopController::OnDestroy() {
    OnlineShopState::opened = false;
}

void OnlineShopController::Close() {
    OnlineShopState::opened = false;
    if (auto* a = GetComponent<rig::Animation>(); !a || !a->Play("OnlineShopHide"))
        Destroy(gameObject());
    RayCastController::EnableRayCasts();
    if (onClose) onClose();
}

// ---- the card

void ShopFlex::Init(const std::shared_ptr<Caseworks::Data::Item>& entry,
                    std::function<void()> afterClick) {
    Item = entry;
    afterClick_ = std::move(afterClick);
    if (!entry) return;
    if (Transform* t = transform()->Find("Name"))
        if (auto* label = t->gameObject()->GetComponent<rig::Text>())
            label->SetText(entry->ShortName());
    if (Transform* t = transform()->Find("Icon"))
        if (auto* image = t->gameObject()->GetComponent<rig::Image>())
            image->sprite = entry->IconSprite();
    if (Transform* t = transform()->Find("Border"))
        if (auto* image = t->gameObject()->GetComponent<rig::Image>())
            image->SetColor(entry->RarityColor());
    if (!buyBtn) return;
    if (Ordinary(entry->rarity)) {
        if (buyBtnText) buyBtnText->SetText(Dollars(entry->factoryPrice));
        rig::Ref<ShopFlex> self(this);
        buyBtn->onClick.RemoveAllListeners();
        buyBtn->onClick.AddListener([self] {
            if (auto* c = self.get()) c->Buy();
        });
    } else {
        // Entries of the wheel, the Santa game and the quantum line are not sold for dollars.
        if (buyBtnText) buyBtnText->SetText(entry->rarity == Rarity::Quantum ? "-" : "PRIZE ONLY");
        buyBtn->SetInteractable(false);
    }
}

bool ShopFlex::Buy() {
    if (!Item) return false;
    auto user = Caseworks::User::DataBaseController::localUser();
    if (!user || !user->currency || !user->GetInventory()) {
        rig::Debug::LogError("The shop has no player record to sell to");
        return false;
    }
    if (!user->currency->WithdrawUSD(Item->factoryPrice)) {
        Notify(&Notifications::NoMoney);
        return false;
    }
    AddToInventory();
    Caseworks::User::DataBaseController::SaveLocalUser();
    rig::Debug::Log("Bought " + Item->ShortName());
    Notify(&Notifications::SuccessPurchase);
    if (afterClick_) afterClick_();
    return true;
}

std::shared_ptr<Caseworks::Data::Item> ShopFlex::AddToInventory() {
    auto user = Caseworks::User::DataBaseController::localUser();
    std::shared_ptr<Inventory> player = user ? user->GetInventory() : nullptr;
    if (!Item || !player) return nullptr;
    std::shared_ptr<Caseworks::Data::Item> copy;
    for (auto make : {&Fresh<PCCase>, &Fresh<MotherBoard>, &Fresh<CPU>, &Fresh<RAM>,
                      &Fresh<VideoCard>, &Fresh<HDD>, &Fresh<SSD>, &Fresh<PowerSupply>,
                      &Fresh<Cooler>, &Fresh<ThermalGrease>, &Fresh<OS>, &Fresh<OSProgram>})
        if ((copy = make(Item))) break;
    if (!copy) return nullptr;
    // In the workshop the part joins its working inventory too, unless that is already the
    // player's own (once a step-by-step build was stored): then once is enough.
    BuildingController* bc = BuildingController::Instance.get();
    const bool inWorkshop = bc && rig::World::Current().activeScene().name == "3DBuilding";
    Inventory* working =
        inWorkshop && &bc->Working() != player.get() ? &bc->ActiveInventory : nullptr;
    (void)(AddTo<PCCase>(copy, *player, working) || AddTo<MotherBoard>(copy, *player, working) ||
           AddTo<CPU>(copy, *player, working) || AddTo<RAM>(copy, *player, working) ||
           AddTo<VideoCard>(copy, *player, working) || AddTo<HDD>(copy, *player, working) ||
           AddTo<SSD>(copy, *player, working) || AddTo<PowerSupply>(copy, *player, working) ||
           AddTo<Cooler>(copy, *player, working) || AddTo<ThermalGrease>(copy, *player, working) ||
           AddTo<OS>(copy, *player, working) || AddTo<OSProgram>(copy, *player, working));
    if (inWorkshop) bc->ChangeActiveCategory();
    return copy;
}

// ---- registration

void ShopsComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    ComponentTypes::Register<OnlineShopController>("OnlineShopController");
    Methods::Register<OnlineShopController>("OnlineShopController", "SelectCategory",
                                            &OnlineShopController::SelectCategory);
    Methods::Register<OnlineShopController>("OnlineShopController", "Close",
                                            &OnlineShopController::Close);
    ComponentTypes::Register<ShopFlex>("ShopFlex");
    Caseworks::Shops::ShopComponents::Register();
}
