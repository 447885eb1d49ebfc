/*
 * Runs the world map: its scroll position, its markers, and the menu of the company that was
 * tapped. A tap on a building either enters the player's own company at once or fills and shows
 * the context menu, from which the player can enter, join or buy. Joining and buying are
 * asynchronous: the request goes out through CompaniesHooks, and its answer is posted back to the
 * main thread before it touches the menu. The scroll position is stored on the ways out of the
 * map, so that Start can restore it.
 */
#include "game/shops/WorldMap.h"

#include <algorithm>
#include <cmath>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "engine/ui/Animation.h"
#include "game/core/json/JSON.h"
#include "game/core/ui/ButtonLoading.h"
#include "game/core/ui/PopupDialog.h"
#include "game/shops/LocalShops.h"
#include "game/user/DataBaseController.h"
#include "game/user/UserOperations.h"
#include "services/PlayerPrefs.h"

namespace Caseworks::Shops {

namespace {

constexpr int kMainScene = 1;
constexpr int kBuildingScene = 6;

void SetButton(const rig::Ref<rig::GameObject>& go, bool interactable) {
    if (!go) return;
    if (auto* b = go->GetComponent<rig::Button>()) b->SetInteractable(interactable);
}

void Loading(const rig::Ref<rig::GameObject>& go, bool on) {
    if (!go) return;
    if (auto* l = go->GetComponent<ButtonLoading>()) on ? l->StartLoading() : l->StopLoading();
}

}  // namespace

// ---- WorldMapController

void WorldMapController::SavePosition(const rig::ScrollRect* scrollRect) {
    // Callers pass whatever reference they hold; with none, the position stored earlier stays as
    // it was.
    if (!scrollRect) return;
    const glm::vec2 p = scrollRect->normalizedPosition();
    // The stored range is 0 to 1 on both axes, so a map dragged past its edge, say to x = 1.08, is
    // saved as 1.
    WorldMapPosition stored{std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.y, 0.0f, 1.0f)};
    rig::PlayerPrefs::SetString(kPositionKey, JSON::To(stored));
}

WorldMapPosition WorldMapController::StoredPosition() {
    // Before the first save there is no key, and the default position is used without parsing
    // anything.
    if (!rig::PlayerPrefs::HasKey(kPositionKey)) return {};
    WorldMapPosition p = JSON::From<WorldMapPosition>(rig::PlayerPrefs::GetString(kPositionKey));
    // A damaged preference opens the map at its corner.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {};
    // The finite check has to come first, since NaN fails both comparisons of a clamp and would
    // pass through it. Finite values outside the range are pulled in: (1.4, -0.2) becomes (1, 0).
    return {std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.y, 0.0f, 1.0f)};
}

void WorldMapController::Start() {
    SetMarkers(MarkersEnabled);
    const WorldMapPosition p = StoredPosition();
    if (scrollRect) scrollRect->SetNormalizedPosition({p.x, p.y});
}

void WorldMapController::Update() {
    if (rig::Input::GetKeyDown(rig::KeyCode::Escape)) LoadPreviousScene();
}

// Walks the direct children of the map image and switches only the object named
// "ManufacturerImage" below each one, so the child itself stays active and children without such
// an object are skipped.
void WorldMapController::SetMarkers(bool shown) {
    if (!WorldMapImageTransform) return;
    rig::Transform* t = WorldMapImageTransform->transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (rig::Transform* logo = t->GetChild(i)->Find("ManufacturerImage"))
            logo->gameObject()->SetActive(shown);
}

// Shows the logos without touching MarkersEnabled, so the next SwitchMarkers still flips the
// stored choice and not what is currently on screen. HideMarkers works the same way.
void WorldMapController::ShowMarkers() {
    SetMarkers(true);
}

void WorldMapController::HideMarkers() {
    SetMarkers(false);
}

void WorldMapController::SwitchMarkers() {
    MarkersEnabled = !MarkersEnabled;
    SetMarkers(MarkersEnabled);
}

// Also runs on Escape. The position is read before the load is requested, while this scene's
// scroll view is still there; the target is the main scene whichever scene came before.
void WorldMapController::LoadPreviousScene() {
    SavePosition(scrollRect.get());
    rig::SceneManager::LoadScene(kMainScene);
}

// ---- LocalShopButton

void LocalShopButton::OpenLocalShopContextMenu() {
    CompaniesHooks::activeCompanyName = manufacturer;
    // The player's own company skips the menu. This can be decided only once the companies record
    // is loaded; until then the menu opens for every building, with joining and buying disabled.
    if (CompaniesHooks::Loaded() && CompaniesHooks::userCompany) {
        const auto own = CompaniesHooks::userCompany();
        if (own && *own == manufacturer) {
            SavePositionAndEnter();
            return;
        }
    }
    if (!LocalShopContextMenu) return;
    if (rig::Transform* building = LocalShopContextMenu->transform()->Find("Building"))
        if (auto* img = building->gameObject()->GetComponent<rig::Image>())
            img->sprite = rig::Resources::Load<rig::Sprite>(buildingSprite);
    // Must be set before the menu is activated, because its OnEnable draws from
    // activeManufacturer.
    if (shopContextMenuController) shopContextMenuController->activeManufacturer = manufacturer;
    // Activating an object that is already active does not raise OnEnable, so a menu left open
    // from another building is redrawn here. A closed one is drawn by the SetActive call below.
    if (LocalShopContextMenu->activeSelf() && shopContextMenuController)
        shopContextMenuController->GenerateUI();
    LocalShopContextMenu->SetActive(true);
}

void LocalShopButton::SavePositionAndEnter() {
    if (shopContextMenuController)
        WorldMapController::SavePosition(shopContextMenuController->scrollRect.get());
    rig::SceneManager::LoadScene(kBuildingScene);
}

// ---- ShopContextMenuController

void ShopContextMenuController::OnEnable() {
    GenerateUI();
}

// Redraws the whole menu from activeManufacturer and the hooks, so it can be called again at any
// time. It runs on enable and when another building is tapped while the menu is open.
void ShopContextMenuController::GenerateUI() {
    if (Manufacturer)
        if (auto* img = Manufacturer->GetComponent<rig::Image>()) {
            img->sprite = rig::Resources::Load<rig::Sprite>(
                "Sprites/Inventory/ManufacturersWhite/" + activeManufacturer);
            img->preserveAspect = true;
        }
    if (ManufacturerName) ManufacturerName->SetText(activeManufacturer);
    const bool loaded = CompaniesHooks::Loaded();
    if (ParticipantsIndicator) {
        // Without the participants hook the count is 0. With 3 members and 10 slots the text would
        // be "3 / 10", and before loading "- / 10".
        const int members = loaded && CompaniesHooks::participants
                                ? CompaniesHooks::participants(activeManufacturer)
                                : 0;
        ParticipantsIndicator->SetText(
            loaded ? std::to_string(members) + " / " + std::to_string(CompaniesHooks::CompanySlots)
                   : "- / " + std::to_string(CompaniesHooks::CompanySlots));
    }
    // Joining and buying wait for the companies record.
    SetButton(JoinButton, loaded);
    SetButton(BuyButton, loaded);
    // While the record is not loaded, owned is false, so the buy button is visible but disabled;
    // it is hidden only for a company known to have an owner.
    const bool owned =
        loaded && CompaniesHooks::hasOwner && CompaniesHooks::hasOwner(activeManufacturer);
    if (BuyButton) BuyButton->SetActive(!owned);
}

// The manufacturer is handed over through a static field, as this menu does not outlive the scene
// change; it has to be set before the load.
void ShopContextMenuController::EntryLocalShop() {
    LocalShopController::activeManufacturer = activeManufacturer;
    WorldMapController::SavePosition(scrollRect.get());
    rig::SceneManager::LoadScene(kBuildingScene);
}

void ShopContextMenuController::Awake() {
    // Answers hold this shared link and not the menu itself, so a request can outlast the menu.
    link_ = std::make_shared<Link>();
    link_->menu = rig::Ref<ShopContextMenuController>(this);
}

void ShopContextMenuController::OnDestroy() {
    // Empties the link for answers still under way; they then find no menu and skip Answered.
    if (link_) link_->menu = {};
}

// Sends one join or buy request and handles its answer. The company is captured by value, because
// the menu may show another one by the time the answer comes.
void ShopContextMenuController::Ask(
    Answer kind,
    const std::function<void(const std::string&, std::function<void(bool)>)>& request) {
    std::shared_ptr<Link> link = link_;
    const std::string company = activeManufacturer;
    Loading(kind == Answer::Join ? JoinButton : BuyButton, true);
    // The answer may come on the database's thread: only the shared link and plain values
    // cross over, the rest runs on the main thread.
    request(company, [link, kind, company](bool ok) {
        rig::MainThread::Post([link, kind, company, ok] {
            if (ok && kind == Answer::Buy) {
                // The gems are taken once the purchase is confirmed.
                auto user = User::DataBaseController::localUser();
                const auto paid =
                    user ? User::UserOperations::PayGems(*user, CompaniesHooks::CompanyPrice)
                         : User::OpResult(User::Refusal::NoRecord);
                if (!paid)
                    rig::Debug::LogError(std::string("The company's gems could not be taken: ") +
                                         User::RefusalName(paid.refusal));
            }
            // Comes after the payment, so a confirmed purchase is charged even when the menu has
            // been destroyed in the meantime.
            if (ShopContextMenuController* menu = link ? link->menu.get() : nullptr)
                menu->Answered(kind, ok, company);
        });
    });
}

void ShopContextMenuController::JoinToCompany() {
    if (!CompaniesHooks::Loaded()) return;
    const int members =
        CompaniesHooks::participants ? CompaniesHooks::participants(activeManufacturer) : 0;
    // The last free slot can still be taken: with 10 slots, 9 members pass and 10 are refused.
    if (members >= CompaniesHooks::CompanySlots) {
        PopupDialog::Show(PopupType::Error, "The company is full [" + std::to_string(members) +
                                                " / " +
                                                std::to_string(CompaniesHooks::CompanySlots) + "]");
        return;
    }
    Ask(Answer::Join, CompaniesHooks::join);
}

void ShopContextMenuController::BuyCompany() {
    if (!CompaniesHooks::Loaded()) return;
    auto user = User::DataBaseController::localUser();
    // Only checks the balance; nothing is deducted here. Ask calls PayGems after the purchase is
    // confirmed, so a refused purchase costs nothing.
    if (!user || !User::UserOperations::CanPayGems(*user, CompaniesHooks::CompanyPrice)) {
        PopupDialog::Show(PopupType::Error, "Not enough money");
        return;
    }
    Ask(Answer::Buy, CompaniesHooks::buy);
}

// The loading state ends on either outcome, so a refusal leaves the menu open for another try.
void ShopContextMenuController::Answered(Answer kind, bool ok, const std::string& company) {
    Loading(kind == Answer::Join ? JoinButton : BuyButton, false);
    if (!ok) return;
    // Restores the company the request was made for, since EntryLocalShop enters whichever one is
    // active.
    activeManufacturer = company;
    EntryLocalShop();
}

void ShopContextMenuController::CloseShopContextMenu() {
    // When the clip starts, this method leaves the object active so that the animation can be
    // seen; without it the menu is hidden at once.
    if (auto* a = GetComponent<rig::Animation>(); a && a->Play("ShopContextMenuHide")) return;
    gameObject()->SetActive(false);
}

// The strings are the names under which methods are looked up, so renaming a C++ method must leave
// its string unchanged or the bindings that use it are lost.
void WorldMapComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    ComponentTypes::Register<WorldMapController>();
    Methods::Register<WorldMapController>("SwitchMarkers", &WorldMapController::SwitchMarkers);
    Methods::Register<WorldMapController>("LoadPreviousScene",
                                          &WorldMapController::LoadPreviousScene);
    ComponentTypes::Register<LocalShopButton>();
    Methods::Register<LocalShopButton>("OpenLocalShopContextMenu",
                                       &LocalShopButton::OpenLocalShopContextMenu);
    ComponentTypes::Register<ShopContextMenuController>();
    Methods::Register<ShopContextMenuController>("EntryLocalShop",
                                                 &ShopContextMenuController::EntryLocalShop);
    Methods::Register<ShopContextMenuController>("JoinToCompany",
                                                 &ShopContextMenuController::JoinToCompany);
    Methods::Register<ShopContextMenuController>("BuyCompany",
                                                 &ShopContextMenuController::BuyCompany);
    Methods::Register<ShopContextMenuController>("CloseShopContextMenu",
                                                 &ShopContextMenuController::CloseShopContextMenu);
}

}  // namespace Caseworks::Shops
