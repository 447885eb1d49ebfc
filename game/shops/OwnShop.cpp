/*
 * Runs the player's own computer shop: the scene with its stands and panels, the price window for
 * one computer, and the buyers who take listings over time. The shop's state lives in the local
 * user's record; the screen code changes it through UserOperations and then redraws from the
 * record. A new listing goes from the picker window to the price window to ListPC, while a click
 * on a listed computer opens the same price window with edit and stop actions.
 * OwnShopProcessController rolls for a sale at intervals and tells the scene through the static
 * onPurchase hook. Callbacks hold a Ref to the controller and test it before use, because the
 * windows, the hook and the scene can end at different times.
 */
#include "game/shops/OwnShop.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/render/Paint.h"
#include "engine/render/Physics.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "engine/ui/Animation.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/NumberFormat.h"
#include "game/catalogue/PartKinds.h"
#include "game/catalogue/ui/GameController.h"
#include "game/catalogue/ui/LockedByLvlHandler.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/settings/Themes.h"
#include "game/core/ui/PopupDialog.h"
#include "game/core/ui/PrefabsController.h"
#include "game/core/ui/RayCastController.h"
#include "game/core/util/RandomHelper.h"
#include "game/room/PCCaseController.h"
#include "game/room/SellPCController.h"
#include "game/shops/ShopComponents.h"
#include "game/user/DataBaseController.h"
#include "game/user/UserOperations.h"

namespace Caseworks::Shops {

using Data::PC;
using Data::PCLot;
using User::Refusal;
using User::UserOperations;

namespace {

constexpr int kMainScene = 1;

// Listeners call this again when they fire instead of keeping the record they were wired with. The
// result can be null, so it is tested before use.
std::shared_ptr<User::User> LocalUser() {
    return User::DataBaseController::localUser();
}

// Goes byte by byte, so in the default C locale only a to z change. The cast to unsigned char is
// needed because toupper is undefined for negative char values.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Unset references are let through here and in Show, so a scene that leaves out a label or panel
// still works.
void SetText(const rig::Ref<rig::Text>& t, const std::string& s) {
    if (t) t->SetText(s);
}

void Show(const rig::Ref<rig::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

// Falls back to the neutral colour when there is no GameController or the computer has no case, so
// rows and icons can be tinted without a check of their own.
rig::Color CaseColour(const PC& pc) {
    GameController* colours = GameController::GetGameControllerInstance();
    if (!colours || !pc.pcCase) return GameController::NeutralColor();
    return colours->CaseColor(pc.pcCase->color);
}

// Destroys at once, not at the end of the frame: the loop ends only because childCount falls on
// each pass, and InstantiateLot takes a stand for free only when it has no children.
void DestroyChildren(rig::GameObject* go) {
    if (!go) return;
    rig::Transform* t = go->transform();
    while (t->childCount() > 0) rig::Object::DestroyImmediate(t->GetChild(0)->gameObject());
}

void ErrorPopup(const std::string& text) {
    PopupDialog::Show(PopupType::Error, text);
}

// Needed by the onPurchase hook, which is static and stays set after the shop scene has been left.
bool InShopScene() {
    return rig::World::Current().activeScene().name == "OwnShop";
}

}  // namespace

// ---- OwnShopController

void OwnShopController::Start() {
    if (CloseButton)
        if (auto* b = CloseButton->GetComponent<rig::Button>()) {
            rig::Ref<OwnShopController> self(this);
            b->onClick.AddListener([self] {
                if (auto* c = self.get()) c->Close();
            });
        }
    rig::Ref<OwnShopController> self(this);
    // Each new shop scene replaces the hook. After the scene is gone the dead Ref or the scene
    // check turns the call into nothing, while buyers go on buying elsewhere.
    OwnShopProcessController::onPurchase = [self] {
        OwnShopController* c = self.get();
        if (!c || !InShopScene()) return;
        c->GenerateShop();
        c->GenerateMainUI();
    };
    // Comes before the record check because GenerateShop returns by itself when there is no
    // record.
    GenerateShop();
    auto user = LocalUser();
    if (!user || !user->ownShop) {
        rig::Debug::LogError("The own shop has no player record");
        return;
    }
    // Three states: not bought shows the offer, bought but not set up shows the setup, and both
    // done shows the main panel. A player who left during setup therefore lands in setup again.
    if (!user->ownShop->status.bought)
        GeneratePromotionUI();
    else if (user->ownShop->status.setuped)
        GenerateMainUI();
    else
        GenerateSetupUI();
}

void OwnShopController::Close() {
    // The scene loads asynchronously, so the button stays reachable for a while; the flag keeps a
    // second click from starting a second load.
    if (closing_) return;
    closing_ = true;
    if (CloseButton)
        if (auto* b = CloseButton->GetComponent<rig::Button>()) b->SetInteractable(false);
    rig::SceneManager::LoadSceneAsync(kMainScene);
}

// Returns null, with one log line, both for an unset template and for a scene without "Canvas".
// Callers must test the result before asking it for a component.
rig::GameObject* OwnShopController::UnderCanvas(const rig::Ref<rig::GameObject>& tpl) {
    rig::GameObject* canvas = rig::GameObject::Find("Canvas");
    if (!tpl || !canvas) {
        rig::Debug::LogError("The own shop's window template is not set");
        return nullptr;
    }
    rig::GameObject* w = rig::GameObject::Instantiate(tpl.get(), canvas->transform());
    w->SetName(tpl->name());
    return w;
}

// Redraws the logo, name, level elements and stands from the record. It clears the stands before
// filling them, so it can be called after any change without doubling models.
void OwnShopController::GenerateShop() {
    auto user = LocalUser();
    if (!user || !user->ownShop) return;
    const auto& p = user->ownShop->parameters;
    if (ShopLogos) {
        rig::Transform* t = ShopLogos->transform();
        // A logo's position among the children is its id. An id outside the children hides them
        // all.
        for (int i = 0; i < t->childCount(); ++i)
            t->GetChild(i)->gameObject()->SetActive(i == p.logoId);
    }
    SetText(ShopName, Upper(p.name));
    // Clamped at both ends: with 5 elements, level 3 shows the first three, level 9 shows all five
    // and a negative level shows none.
    const int shown = std::min<int>(std::max(p.shopLevel, 0), int(OwnShopElements.size()));
    for (int i = 0; i < int(OwnShopElements.size()); ++i)
        Show(OwnShopElements[size_t(i)], i < shown);
    // All stands are emptied before the first lot is placed, as InstantiateLot looks for childless
    // ones. The click handler goes too, so an empty stand cannot open a listing that has left it.
    for (auto& stand : ProductBoxes) {
        if (!stand) continue;
        DestroyChildren(stand.get());
        if (auto* box = stand->GetComponent<ProductBoxController>()) box->onMouseClick = nullptr;
    }
    // Lots take the stands in record order, so when one is withdrawn the later ones move up.
    for (const auto& lot : user->ownShop->pcLots) InstantiateLot(lot);
}

void OwnShopController::InstantiateLot(const PCLot& lot) {
    rig::GameObject* stand = nullptr;
    for (auto& s : ProductBoxes)
        if (s && s->transform()->childCount() == 0) {
            stand = s.get();
            break;
        }
    if (!stand || !lot.obj.pcCase) return;  // more listings than stands: the list shows them
    // The index comes from the saved case, so it is checked against the prefab list before use. A
    // bad one is logged and leaves the stand free for the next lot.
    const int index = lot.obj.pcCase->prefabIndex;
    if (index < 0 || index >= int(PCPrefabs.size()) || !PCPrefabs[size_t(index)]) {
        rig::Debug::LogError("The own shop has no case model " + std::to_string(index));
        return;
    }
    rig::GameObject* model =
        rig::GameObject::Instantiate(PCPrefabs[size_t(index)].get(), stand->transform());
    // The same case model serves the room; its room behaviour is removed at once so that the
    // display copy does not act as a room computer.
    if (auto* room = model->GetComponent<PCCaseController>()) rig::Object::DestroyImmediate(room);
    // With the model's colliders off, they cannot take the pointer from the stand, which carries
    // the click handler.
    for (auto* collider : model->GetComponentsInChildren<rig::Collider>(true))
        collider->SetEnabled(false);
    if (auto* renderer = model->GetComponentInChildren<rig::MeshRenderer>(true))
        if (GameController* colours = GameController::GetGameControllerInstance()) {
            auto materials = renderer->materials();
            // The case names which material slot is its painted body. A slot outside the model's
            // materials leaves the model in its own colours.
            const int slot = lot.obj.pcCase->colorIndex;
            if (slot >= 0 && slot < int(materials.size())) {
                // Gradient is no single colour, so the whole material in the slot is swapped; the
                // other colours only tint the slot.
                if (lot.obj.pcCase->color == Data::PCCaseColor::Gradient) {
                    materials[size_t(slot)] = colours->CaseMaterial(lot.obj.pcCase->color);
                    renderer->SetMaterials(materials);
                } else {
                    renderer->SetColor(slot, colours->CaseColor(lot.obj.pcCase->color));
                }
            }
        }
    // The painted layers: the body's on the model's first paintable texture, the side
    // cover's on its child "Cup".
    const Data::PCCase& pcCase = *lot.obj.pcCase;
    if (auto* paint = model->GetComponentInChildren<rig::PaintableTexture>(true))
        if (!pcCase.pcPaintHash.empty()) paint->Load(pcCase.pcPaintHash);
    rig::Transform* cup = nullptr;
    // The walk visits the whole tree, but the test on cup keeps the first match.
    model->ForEachInTree([&](rig::GameObject* o) {
        if (!cup && o->name() == "Cup") cup = o->transform();
    });
    if (cup)
        if (auto* paint = cup->gameObject()->GetComponent<rig::PaintableTexture>())
            if (!pcCase.cupPaintHash.empty()) paint->Load(pcCase.cupPaintHash);
    if (auto* box = stand->GetComponent<ProductBoxController>()) {
        rig::Ref<OwnShopController> self(this);
        // The handler keeps the hash by value, not a pointer to the lot, because the list of lots
        // can change before the click. OpenSellPanel looks the lot up again.
        const std::string hash = lot.obj.hwHash.value_or("");
        box->onMouseClick = [self, hash] {
            if (auto* c = self.get()) c->OpenSellPanel(hash, true);
        };
    }
}

void OwnShopController::GeneratePromotionUI() {
    Show(PromotionPanel, true);
    Show(SetupPanel, false);
    Show(MainPanel, false);
    auto user = LocalUser();
    if (!user) return;
    if (BuyButton)
        if (auto* b = BuyButton->GetComponent<rig::Button>()) {
            // Cleared first so that showing this panel again does not leave two listeners, which
            // would try to buy twice on one click.
            b->onClick.RemoveAllListeners();
            rig::Ref<OwnShopController> self(this);
            b->onClick.AddListener([self] {
                OwnShopController* c = self.get();
                auto u = LocalUser();
                if (!c || !u) return;
                // The operation decides whether the purchase goes through. Only a lack of money is
                // told to the player; other refusals go to the log.
                const auto bought = UserOperations::BuyOwnShop(*u, c->shopCost);
                if (bought) {
                    c->GenerateSetupUI();
                } else if (bought.refusal == Refusal::NotEnoughMoney) {
                    ErrorPopup(LanguageTranslator::TranslateByKey("buyShopErrorDescription"));
                } else {
                    rig::Debug::LogWarning(std::string("The own shop was not bought: ") +
                                           User::RefusalName(bought.refusal));
                }
            });
        }
    // A record without stats counts as unlocked. When locked, the badge takes the place of the buy
    // button, so the two are never shown together.
    const bool locked = user->stats && user->stats->usrLvl.Level() < requiredLvl;
    Show(lockedByLvl, locked);
    Show(BuyButton, !locked);
    if (locked && lockedByLvl)
        if (auto* badge = lockedByLvl->GetComponent<LockedByLvlHandler>()) badge->Init(requiredLvl);
}

void OwnShopController::GenerateSetupUI() {
    Show(PromotionPanel, false);
    Show(SetupPanel, true);
    Show(MainPanel, false);
    auto user = LocalUser();
    if (!user || !user->ownShop) return;
    const std::string name = Upper(user->userName);
    // The name is written to the record before GenerateShop runs, since the sign over the shop is
    // drawn from the record and not from the input field.
    UserOperations::Edit(*user, [&](User::User& u) { u.ownShop->parameters.name = name; });
    GenerateShop();
    rig::Ref<OwnShopController> self(this);
    if (ShopNameInputField) {
        // The old listeners go before SetText and the new one comes after it, so filling the field
        // in code does not count as typing.
        ShopNameInputField->onValueChanged.RemoveAllListeners();
        ShopNameInputField->SetText(name);
        ShopNameInputField->onValueChanged.AddListener([self](const std::string& typed) {
            auto u = LocalUser();
            if (!u || !u->ownShop) return;
            // The record keeps the text as typed; capitals are put on only when the name is drawn.
            // Each change is saved at once, so there is no separate confirm step.
            UserOperations::Edit(*u, [&](User::User& r) { r.ownShop->parameters.name = typed; });
            if (auto* c = self.get()) c->GenerateShop();
        });
    }
    if (LogosGrid) {
        rig::Transform* grid = LogosGrid->transform();
        for (int i = 0; i < grid->childCount(); ++i) {
            rig::GameObject* logo = grid->GetChild(i)->gameObject();
            auto* b = logo->GetComponent<rig::Button>();
            if (!b) continue;
            int id = 0;
            const std::string& n = logo->name();
            // A logo button's id is the number its object name starts with: "3" gives 3, while a
            // name that starts with a letter is skipped and left unwired.
            if (std::from_chars(n.data(), n.data() + n.size(), id).ec != std::errc()) continue;
            // The logo in use is the one button that cannot be clicked, which marks it as chosen.
            b->SetInteractable(id != user->ownShop->parameters.logoId);
            b->onClick.RemoveAllListeners();
            rig::Ref<rig::Button> me(b);
            b->onClick.AddListener([self, me, id] {
                OwnShopController* c = self.get();
                auto u = LocalUser();
                if (!c || !u || !u->ownShop) return;
                // All buttons are enabled before the clicked one is disabled, so the earlier
                // choice is freed without having to remember which it was.
                if (c->LogosGrid) {
                    rig::Transform* g = c->LogosGrid->transform();
                    for (int k = 0; k < g->childCount(); ++k)
                        if (auto* other = g->GetChild(k)->gameObject()->GetComponent<rig::Button>())
                            other->SetInteractable(true);
                }
                if (me) me->SetInteractable(false);
                UserOperations::Edit(*u, [&](User::User& r) { r.ownShop->parameters.logoId = id; });
                c->GenerateShop();
            });
        }
    }
    if (StartButton)
        if (auto* b = StartButton->GetComponent<rig::Button>()) {
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener([self] {
                auto u = LocalUser();
                if (!u || !u->ownShop) return;
                // Once this flag is saved, Start goes straight to the main panel on later visits.
                UserOperations::Edit(*u, [](User::User& r) { r.ownShop->status.setuped = true; });
                if (auto* c = self.get()) c->GenerateMainUI();
            });
        }
}

// Rebuilds the main panel from the record: the figures, one row per listing, and one "add" row for
// each free place. It changes nothing in the record, so the references to the shop stay good
// throughout.
void OwnShopController::GenerateMainUI() {
    Show(PromotionPanel, false);
    Show(SetupPanel, false);
    Show(MainPanel, true);
    auto user = LocalUser();
    if (!user || !user->ownShop) return;
    const auto& shop = *user->ownShop;
    const auto& p = shop.parameters;
    SetText(UIShopName, Upper(p.name));
    rig::Color level = GameController::NeutralColor();
    if (!ShopLevelColors.empty()) {
        const int n = int(ShopLevelColors.size());
        // The colours repeat when the level passes their number. With 4 colours, level 5 gives
        // index 1; the added n keeps a negative level in range, so level -1 gives 3.
        level = ShopLevelColors[size_t(((p.shopLevel % n) + n) % n)];
    }
    for (auto& img : UIShopLevelElements)
        if (img) img->color = level;
    // On the dark theme the name is white; only the level elements keep the level's colour there.
    if (UIShopName)
        UIShopName->color =
            ThemeHandler::GetTheme() == ThemeType::Dark ? rig::Color::white() : level;
    SetText(UIShopLevel, std::to_string(p.shopLevel));
    SetText(UITotalEarnedMoney, "$" + Data::FormatFixed(p.totalEarnedMoney, 2));
    SetText(UIShopReputation, std::to_string(p.shopReputation));
    DestroyChildren(LotsPanel.get());
    rig::Ref<OwnShopController> self(this);
    if (LotsPanel && UILotPrefab)
        for (const auto& lot : shop.pcLots) {
            rig::GameObject* row =
                rig::GameObject::Instantiate(UILotPrefab.get(), LotsPanel->transform());
            if (auto* img = row->GetComponent<rig::Image>()) img->color = CaseColour(lot.obj);
            const std::string hash = lot.obj.hwHash.value_or("");
            if (rig::Transform* t = row->transform()->Find("Lot"))
                if (auto* b = t->gameObject()->GetComponent<rig::Button>())
                    b->onClick.AddListener([self, hash] {
                        if (auto* c = self.get()) c->OpenSellPanel(hash, false);
                    });
            if (rig::Transform* t = row->transform()->Find("Lot/Case"))
                if (auto* img = t->gameObject()->GetComponent<rig::Image>())
                    img->color = CaseColour(lot.obj);
            if (rig::Transform* t = row->transform()->Find("Lot/Price"))
                if (auto* label = t->gameObject()->GetComponent<rig::Text>())
                    label->SetText("$" + Data::FormatFixed(lot.price, 2));
        }
    // With a limit of 5 and 3 listings there are 2 add rows. The floor at 0 covers a record that
    // holds more listings than its limit.
    const int free = std::max(0, p.lotsLimit - int(shop.pcLots.size()));
    if (LotsPanel && UIAddPrefab)
        for (int i = 0; i < free; ++i) {
            rig::GameObject* row =
                rig::GameObject::Instantiate(UIAddPrefab.get(), LotsPanel->transform());
            if (auto* b = row->GetComponent<rig::Button>())
                b->onClick.AddListener([self] {
                    if (auto* c = self.get()) c->SellPC();
                });
        }
    // The rows have just been replaced, so the layout is computed now instead of showing the old
    // positions until the next pass.
    if (LotsPanel)
        if (auto* rt = LotsPanel->GetComponent<rig::RectTransform>())
            rig::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
    Show(SellButton, int(shop.pcLots.size()) < p.lotsLimit);
    SetText(UpgradePrice, std::to_string(GetUpgradePrice()));
}

int OwnShopController::GetUpgradePrice() const {
    auto user = LocalUser();
    return user ? int(UserOperations::OwnShopUpgradePrice(*user)) : 0;
}

// Chains two windows: the picker hands over a computer, then the price window hands over a price,
// and only then does ListPC touch the record. Closing either one early lists nothing.
void OwnShopController::SellPC() {
    rig::GameObject* w = UnderCanvas(PCSelectPanel);
    auto* picker = w ? w->GetComponent<PCSelectController>() : nullptr;
    if (!picker) return;
    rig::Ref<OwnShopController> self(this);
    picker->Initialize([self](std::shared_ptr<PC> pc) {
        // Comes before the checks, so the ray casts are back even when no computer was handed
        // over. The price window turns them off again in its Start.
        RayCastController::EnableRayCasts();
        OwnShopController* c = self.get();
        if (!c || !pc) return;
        rig::GameObject* panel = c->UnderCanvas(c->PCSellPanel);
        auto* sale = panel ? panel->GetComponent<PCSellController>() : nullptr;
        if (!sale) return;
        // The lambda shares ownership of the computer, which keeps the object alive until the
        // player settles on a price.
        sale->Initialize(pc, [self, pc](float price) {
            if (auto* s = self.get()) s->ListPC(pc, price);
        });
    });
}

// The last step of a sale offer. On a refusal the record's view is left as it is, and only the
// customer's computer case has a message for the player.
void OwnShopController::ListPC(const std::shared_ptr<PC>& pc, float price) {
    auto user = LocalUser();
    if (!user || !pc) return;
    const auto listed = UserOperations::ListComputer(*user, pc, price);
    if (!listed) {
        if (listed.refusal == Refusal::CustomerComputer)
            ErrorPopup(LanguageTranslator::TranslateByKey("popupErrorPCSellAnotherPC"));
        else
            rig::Debug::LogWarning(std::string("The computer was not listed: ") +
                                   User::RefusalName(listed.refusal));
        return;
    }
    // A system window left running for the computer goes with it.
    if (pc->hwHash)
        if (rig::GameObject* os = rig::GameObject::Find(*pc->hwHash)) rig::Object::Destroy(os);
    rig::Debug::Log("Listed " + pc->hwHash.value_or("") + " for $" + Data::FormatFixed(price, 2));
    GenerateShop();
    GenerateMainUI();
}

// A refused change leaves the screen alone, as there is nothing new to draw.
void OwnShopController::EditLot(const std::string& hwHash, float price) {
    auto user = LocalUser();
    if (!user) return;
    if (!UserOperations::ChangeLotPrice(*user, hwHash, price)) return;
    GenerateShop();
    GenerateMainUI();
}

// fromStand only picks the wording shown when the room is full; the operation is the same from a
// stand and from the list. After a refusal the listing stays where it is.
void OwnShopController::StopLot(const std::string& hwHash, bool fromStand) {
    auto user = LocalUser();
    if (!user) return;
    const auto back = UserOperations::WithdrawLot(*user, hwHash);
    if (!back) {
        if (back.refusal == Refusal::RoomFull)
            ErrorPopup(fromStand
                           ? std::string("NO PLACE IN ROOM")
                           : LanguageTranslator::TranslateByKey("popupErrorRoomNotEnoughSpace"));
        else
            rig::Debug::LogWarning(std::string("The listing was not taken back: ") +
                                   User::RefusalName(back.refusal));
        return;
    }
    GenerateShop();
    GenerateMainUI();
}

void OwnShopController::OpenSellPanel(const std::string& hwHash, bool fromStand) {
    auto user = LocalUser();
    if (!user || !user->ownShop) return;
    const PCLot* lot = nullptr;
    // Searched at click time, since a buyer may have taken the listing after the row or stand was
    // drawn; then nothing opens. A listing without a hash never matches, because an empty optional
    // does not equal a string.
    for (const auto& l : user->ownShop->pcLots)
        if (l.obj.hwHash == hwHash) {
            lot = &l;
            break;
        }
    if (!lot) return;
    rig::GameObject* panel = UnderCanvas(PCSellPanel);
    auto* sale = panel ? panel->GetComponent<PCSellController>() : nullptr;
    if (!sale) return;
    rig::Ref<OwnShopController> self(this);
    // Initialize copies the computer out of the lot, and the lambdas keep only the hash, so the
    // window does not depend on the lot staying in the list while it is open.
    sale->Initialize(
        *lot,
        [self, hwHash](float price) {
            if (auto* c = self.get()) c->EditLot(hwHash, price);
        },
        [self, hwHash, fromStand] {
            if (auto* c = self.get()) c->StopLot(hwHash, fromStand);
        });
}

void OwnShopController::UpgradeShopButton() {
    auto user = LocalUser();
    if (!user) return;
    // Only a shortage of reputation leads to the other panel. Any other refusal falls through to
    // UpgradeShop, which tries the upgrade itself and stops there without a message.
    if (UserOperations::CanUpgradeOwnShop(*user).refusal == Refusal::NotEnoughReputation) {
        UnderCanvas(FreeUpgradePanel);
        return;
    }
    UpgradeShop();
}

void OwnShopController::UpgradeShop() {
    auto user = LocalUser();
    if (!user || !UserOperations::UpgradeOwnShop(*user)) return;
    // Read after the upgrade, so this is the new level. Its element is at level - 1: reaching
    // level 3 switches on index 2, and a level beyond the list has no element.
    const int level = user->ownShop->parameters.shopLevel;
    if (level <= int(OwnShopElements.size()))
        if (rig::GameObject* element = OwnShopElements[size_t(level - 1)].get()) {
            element->SetActive(true);
            // Only the new element is switched on, so it can play its entrance; the stands are not
            // rebuilt, as the listings have not changed.
            if (auto* a = element->GetComponent<rig::Animation>()) a->Play("RoomObjectAppear");
        }
    if (LevelUp)
        if (auto* a = LevelUp->GetComponent<rig::Animation>()) {
            // Stopped first so that a further upgrade starts the bounce from the beginning.
            a->Stop();
            a->Play("LevelUpBounce");
        }
    rig::Debug::Log("The own shop is at level " + std::to_string(level));
    GenerateMainUI();
}

// ---- PCSellController

void PCSellController::Start() {
    // Keeps the scene behind the window from being clicked through it. Close turns the ray casts
    // back on, so the window should be left through Close.
    RayCastController::DisableRayCasts();
}

void PCSellController::Initialize(std::shared_ptr<PC> pc, std::function<void(float)> sell) {
    activePC = std::move(pc);
    onSell = std::move(sell);
    // No listed price means the computer is not on sale yet, which gives the view its sell button.
    BuildView(std::nullopt);
}

void PCSellController::Initialize(const PCLot& lot, std::function<void(float)> edit,
                                  std::function<void()> stop) {
    // Works on a copy of the listed computer, so the view holds no pointer into the record's list
    // of lots.
    activePC = std::make_shared<PC>(lot.obj);
    onEdit = std::move(edit);
    onStop = std::move(stop);
    BuildView(lot.price);
}

// The presence of a listed price picks the mode: without one only the sell button shows, with one
// the edit and stop buttons do.
void PCSellController::BuildView(std::optional<float> listed) {
    Show(SellButton, !listed);
    Show(EditButton, bool(listed));
    Show(StopButton, bool(listed));
    if (!activePC) return;
    const PC& pc = *activePC;
    if (CaseIcon) CaseIcon->color = CaseColour(pc);
    if (HWListPanel) {
        DestroyChildren(HWListPanel.get());
        int rows = 0;
        // Counts only the rows it really makes; a kind without a template or an empty part slot
        // adds nothing to the total tested below.
        auto row = [&](const rig::Ref<rig::GameObject>& tpl, const Data::Item* part) {
            if (!tpl || !part) return;
            rig::GameObject* r = rig::GameObject::Instantiate(tpl.get(), HWListPanel->transform());
            ++rows;
            if (rig::Transform* t = r->transform()->Find("Text"))
                if (auto* label = t->gameObject()->GetComponent<rig::Text>())
                    label->SetText(part->ShortName());
        };
        // Each kind's parts on its own line template, in category order (the case has none).
        Data::ForEachPartKind([&](const auto& kind) {
            // The row template is found through the field name the kind gives, so a new kind needs
            // a bound field of that name here to appear in the list.
            const auto* tpl = Data::BoundField<rig::Ref<rig::GameObject>>(*this, kind.lines.part);
            if (!tpl) return;
            const auto parts = Data::PartsOf(pc, kind);
            // Kinds marked firstOnly get a single row however many parts there are.
            const std::size_t shown = kind.lines.firstOnly ? 1 : parts.size();
            for (std::size_t i = 0; i < parts.size() && i < shown; ++i) row(*tpl, parts[i].get());
        });
        // At most 13 part rows, then one row standing for the rest.
        if (rows >= 14) {
            // With 16 rows, the child at index 13 is removed three times as the later ones move
            // down, and the closing row makes 14 lines. Exactly 13 rows stay as they are.
            rig::Transform* t = HWListPanel->transform();
            while (t->childCount() > 13)
                rig::Object::DestroyImmediate(t->GetChild(13)->gameObject());
            if (OtherPrefab) rig::GameObject::Instantiate(OtherPrefab.get(), t);
        }
        if (auto* rt = HWListPanel->GetComponent<rig::RectTransform>())
            rig::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
    }
    const float instant = Data::GetInstantlyPrice(pc);
    SetText(InstantlyPrice, "$" + Data::FormatFixed(instant, 2));
    if (PriceInputField) {
        // The instant price is only a hint in the placeholder. It does not count as typed text, so
        // an unlisted computer cannot be sold until the player enters a price.
        if (PriceInputField->placeholder)
            if (auto* ph = dynamic_cast<rig::Text*>(PriceInputField->placeholder.get()))
                ph->SetText(Data::FormatFixed(instant, 2));
        if (listed) PriceInputField->SetText(Data::FormatFixed(*listed, 2));
    }
    // Runs last, so that a listed price just put in the field already colours the indicator.
    OnPriceChange();
}

// Takes a price only when the whole text is one finite number of at least zero. "12.50" gives
// 12.5; "12a" stops before the end and fails, as do "12,5", "-3" and an empty field. from_chars
// also reads "inf" and "nan", hence the isfinite test.
std::optional<float> PCSellController::TypedPrice() const {
    if (!PriceInputField) return std::nullopt;
    const std::string& s = PriceInputField->text();
    if (s.empty()) return std::nullopt;
    float value = 0;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value) || value < 0) return std::nullopt;
    return value;
}

// Text that is not a price leaves the indicator at its last colour.
void PCSellController::OnPriceChange() {
    const auto price = TypedPrice();
    if (!price || !activePC || !AffordabilityIndicator) return;
    // The affordability class is used as an index into the colours, so their order must follow the
    // order of the classes.
    const auto cls = static_cast<size_t>(Data::GetAffordabilityByPrice(*activePC, *price));
    if (cls < EstimatedAffordabilityColors.size())
        AffordabilityIndicator->color = EstimatedAffordabilityColors[cls];
}

// An unreadable price keeps the window open for another try.
void PCSellController::Sell() {
    const auto price = TypedPrice();
    if (!price) return;
    if (!onSell) {
        rig::Debug::LogError("On Sell Action is NULL");
        return;
    }
    // Copied because Close empties onSell. The action runs after Close, so anything it opens or
    // redraws comes when the ray casts are already back on.
    auto action = onSell;
    Close();
    action(*price);
}

void PCSellController::Edit() {
    const auto price = TypedPrice();
    if (!price) return;
    if (!onEdit) {
        rig::Debug::LogError("On Edit Action is NULL");
        return;
    }
    auto action = onEdit;
    Close();
    action(*price);
}

// Needs no price, so a listing can be taken back whatever is in the field.
void PCSellController::Stop() {
    if (!onStop) {
        rig::Debug::LogError("On Stop Action is NULL");
        return;
    }
    auto action = onStop;
    Close();
    action();
}

void PCSellController::Close() {
    RayCastController::EnableRayCasts();
    // The window may stay on screen while it hides; with the actions cleared, a click in that time
    // only logs.
    onSell = onEdit = nullptr;
    onStop = nullptr;
    // The object is destroyed here only when there is no animation or the hide clip cannot play.
    if (auto* a = GetComponent<rig::Animation>(); a && a->Play("PCSellPanelHide")) return;
    rig::Object::Destroy(gameObject());
}

// ---- OwnShopProcessController

void OwnShopProcessController::Start() {
    // A second copy with the same tag removes itself before it starts the loop, so sales are not
    // rolled twice. The count includes this object, hence more than 1; an untagged object skips
    // the check.
    const std::string& myTag = gameObject()->tag();
    if (!myTag.empty() && myTag != "Untagged" &&
        rig::GameObject::FindGameObjectsWithTag(myTag).size() > 1) {
        rig::Object::Destroy(gameObject());
        return;
    }
    // The buyers buy in every scene while the game runs.
    rig::Object::DontDestroyOnLoad(gameObject());
    StartCoroutine(ProcessUpdator());
}

rig::Routine OwnShopProcessController::ProcessUpdator() {
    co_await rig::Wait{5};
    for (;;) {
        Attempt();
        co_await rig::Wait{std::max(RequestTimeDelay, 0.1f)};
    }
}

// One round picks one lot at random and rolls once, so at most one computer is sold per round.
// More listings give more choice, not more rolls.
void OwnShopProcessController::Attempt() {
    auto user = LocalUser();
    if (!user || !user->ownShop || user->ownShop->pcLots.empty()) return;
    const auto& lots = user->ownShop->pcLots;
    // Relies on Range leaving out its upper end: with 3 lots the index is 0, 1 or 2. The empty
    // list was ruled out above.
    const PCLot& lot = lots[size_t(rig::Random::Range(0, int(lots.size())))];
    const float p = lot.GetLotAffordability(user->ownShop->parameters.shopLevel);
    // The hash is passed as its own string, so it stays valid in Purchase even if the sale removes
    // the lot that this reference points to.
    if (RandomHelper::RandomByProbability(p)) Purchase(lot.obj.hwHash.value_or(""));
}

void OwnShopProcessController::Purchase(const std::string& hwHash) {
    auto user = LocalUser();
    if (!user) return;
    const auto sold = UserOperations::SellLot(*user, hwHash);
    if (!sold) {
        rig::Debug::LogWarning(std::string("The buyer's purchase was refused: ") +
                               User::RefusalName(sold.refusal));
        return;
    }
    rig::Debug::Log("A buyer bought " + hwHash);
    // The sale is already in the record at this point. A notice that cannot open is logged, so the
    // shop scene is still told to redraw.
    try {
        PrefabsController::OpenUI("SoldItem");
    } catch (const std::exception& e) {
        rig::Debug::LogError(std::string("The sale's notice cannot open: ") + e.what());
    }
    if (onPurchase) {
        // Called through a copy, so a handler that replaces the hook does not destroy the function
        // while it is running.
        auto action = onPurchase;
        action();
    }
}

// Makes the three component types known to the engine and gives the button methods their text
// names. The names are plain strings, so renaming a method in C++ does not rename it for whoever
// calls it by text.
void OwnShopComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    ComponentTypes::Register<OwnShopController>();
    Methods::Register<OwnShopController>("SellPC", &OwnShopController::SellPC);
    Methods::Register<OwnShopController>("UpgradeShopButton",
                                         &OwnShopController::UpgradeShopButton);
    ComponentTypes::Register<PCSellController>();
    Methods::Register<PCSellController>("OnPriceChange", &PCSellController::OnPriceChange);
    Methods::Register<PCSellController>("Sell", &PCSellController::Sell);
    Methods::Register<PCSellController>("Edit", &PCSellController::Edit);
    Methods::Register<PCSellController>("Stop", &PCSellController::Stop);
    Methods::Register<PCSellController>("Close", &PCSellController::Close);
    ComponentTypes::Register<OwnShopProcessController>();
}

}  // namespace Caseworks::Shops
