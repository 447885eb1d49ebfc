/*
 * Shows the player's progress as a horizontal map of milestones, scrolls it into place and opens
 * what a milestone offers. Awake hands the elements their milestones, OnEnable sets the progress
 * line for the current level, and Run starts the scroll. LevelUp is a second way in: it hides the
 * later milestones before activating the window, after which Run scrolls to the new level, plays
 * its selection and brings the rest back. The level is read from the player's record whenever it
 * is needed, also inside steps delayed by some frames. OnDisable undoes the hiding.
 */
#include "game/orders/RoadMap.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "game/catalogue/HardWareDB.h"
#include "game/catalogue/ui/GameController.h"
#include "game/catalogue/ui/HWContextMenu.h"
#include "game/catalogue/ui/OverviewController.h"
#include "game/core/time/TimeService.h"
#include "game/core/ui/PrefabsController.h"
#include "game/core/ui/RayCastController.h"
#include "game/core/ui/TutorialController.h"
#include "game/room/MainController.h"
#include "game/room/RoomUpgrades.h"
#include "game/user/DataBaseController.h"
#include "game/user/UserLevel.h"
#include "services/PlayerPrefs.h"
#include "services/RemoteConfigService.h"

namespace {

using Caseworks::User::DataBaseController;
using Caseworks::User::UserLevel;

// The player's level figures; level 1 and nothing earned without a player.
struct LevelFigures {
    int level = 1;
    int64_t currentLevelExp = 0;
    int64_t expToNextLevel = UserLevel::step;
};

LevelFigures PlayerLevel() {
    auto user = DataBaseController::localUser();
    if (!user || !user->stats) return {};
    const UserLevel& l = user->stats->usrLvl;
    return {l.Level(), l.CurrentLevelExp(), l.ExpToNextLevel()};
}

int PlayerLvl() {
    return PlayerLevel().level;
}

// The weight t is held to 0..1 and then eased: 0.25 becomes -2 * 0.015625 + 3 * 0.0625 = 0.15625,
// so from 0 to 100 the result is 15.625. Weights of 0, 0.5 and 1 stay unchanged.
float SmoothStep(float from, float to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

void Show(rig::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

// The first canvas group in an element's children (its own included).
rig::CanvasGroup* GroupOf(rig::RectTransform* element) {
    return element ? element->gameObject()->GetComponentInChildren<rig::CanvasGroup>(true)
                   : nullptr;
}

rig::GameObject* TryGetUI(const std::string& alias) {
    try {
        return PrefabsController::GetUI(alias);
    } catch (const std::exception& e) {
        rig::Debug::LogWarning("[" + alias + "] " + e.what());
        return nullptr;
    }
}

}  // namespace

// ---- a milestone

void RoadMapElementController::OnCloned(const rig::CloneMap& map) {
    map.Remap(lvlTxt);
    map.Remap(nameTxt);
    map.Remap(descriptionTxt);
    map.Remap(requiredExpTxt);
    map.Remap(requiredExpContainer);
    map.Remap(lockedPanel);
    map.Remap(displayIconImg);
    map.Remap(detailsBtn);
    map.Remap(animation);
    map.Remap(descriptionLT);
    map.Remap(nameLT);
    map.Remap(lvlLT);
    map.Remap(roadMapController);
}

// This can run many times for one element, so the old listeners go first; otherwise one tap would
// call Details once per enabling. The required experience starts hidden, and SetCurrentExpProgress
// shows it on the next milestone.
void RoadMapElementController::OnEnable() {
    if (rig::Button* b = detailsBtn.get()) {
        b->onClick.RemoveAllListeners();
        rig::Ref<RoadMapElementController> self(this);
        b->onClick.AddListener([self] {
            if (auto* e = self.get()) e->Details();
        });
    }
    Show(requiredExpContainer.get(), false);
    CheckLvl();
}

// The milestone is copied because CheckLvl, Details and ShowBuyingItems read it later. CheckLvl
// runs again at the end, since a call made before the copy judged the lock by other data.
void RoadMapElementController::Init(const RoadMapElement& element, RoadMapController* controller) {
    roadMapElement = element;
    roadMapController = rig::Ref<RoadMapController>(controller);
    if (LanguageTranslator* t = descriptionLT.get()) {
        t->key = element.description;
        t->Translate();
    }
    if (LanguageTranslator* t = nameLT.get()) {
        t->key = element.name;
        t->Translate();
    }
    if (rig::Text* t = lvlTxt.get()) t->SetText("LVL " + std::to_string(element.requiredLevel));
    if (rig::Image* i = displayIconImg.get()) i->sprite = element.sprite;
    CheckLvl();
}

void RoadMapElementController::CheckLvl() {
    // A milestone opens on its own level: for a player at level 5, one that requires 5 is open and
    // one that requires 6 is locked.
    const bool locked = PlayerLvl() < roadMapElement.requiredLevel;
    for (rig::Text* t : {nameTxt.get(), descriptionTxt.get()}) {
        if (!t) continue;
        rig::Color c = rig::Color::white();
        c.a = locked ? 74.0f / 255.0f : 1.0f;
        t->SetColor(c);
    }
    Show(lockedPanel.get(), locked);
    if (rig::Button* b = detailsBtn.get())
        b->gameObject()->SetActive(!locked && roadMapElement.type != RMEType::Order);
}

void RoadMapElementController::CheckDetails() {
    rig::Ref<RoadMapElementController> self(this);
    TimeService::SkipFrames(
        [self] {
            if (auto* e = self.get())
                if (rig::Button* b = e->detailsBtn.get())
                    b->gameObject()->SetActive(e->roadMapElement.type != RMEType::Order);
        },
        1);
}

// Shows the same expToNextLevel figure that the progress bar divides by. It belongs to the
// player's current level, not to this milestone's own data.
void RoadMapElementController::ShowRequiredExp() {
    if (rig::Text* t = requiredExpTxt.get())
        t->SetText(std::to_string(static_cast<long long>(PlayerLevel().expToNextLevel)));
    Show(requiredExpContainer.get(), true);
}

void RoadMapElementController::DisableAllExceptImage() {
    if (rig::Text* t = lvlTxt.get())
        if (rig::Transform* holder = t->transform()->parent())
            holder->gameObject()->SetActive(false);
    if (rig::Text* t = nameTxt.get()) t->gameObject()->SetActive(false);
    if (rig::Text* t = descriptionTxt.get()) t->gameObject()->SetActive(false);
    rig::Ref<RoadMapElementController> self(this);
    // LevelUp calls this before it activates the window, and the activation runs CheckLvl, which
    // switches the button on for an open milestone. CheckDetails can do the same one frame later,
    // so the button is hidden after two frames, behind both.
    TimeService::SkipFrames(
        [self] {
            if (auto* e = self.get())
                if (rig::Button* b = e->detailsBtn.get()) b->gameObject()->SetActive(false);
        },
        2);
}

// The callback is stored before the clip starts because OnAnimationEnd consumes it. Without a clip
// to play, OnAnimationEnd is called at once, so the level-up sequence continues; with one, the
// call has to come from elsewhere.
void RoadMapElementController::PlaySelection(std::function<void()> onEnd) {
    onAnimationEnd = std::move(onEnd);
    rig::Animation* clip = animation.get();
    if (!clip || !clip->Play("ElementSelection")) OnAnimationEnd();
}

void RoadMapElementController::PlayShow() {
    if (rig::Animation* clip = animation.get()) clip->Play("CanvasGroupShow");
}

void RoadMapElementController::OnAnimationEnd() {
    // The selection reveals what the icon alone announced.
    if (rig::Text* t = lvlTxt.get())
        if (rig::Transform* holder = t->transform()->parent())
            holder->gameObject()->SetActive(true);
    if (rig::Text* t = nameTxt.get()) t->gameObject()->SetActive(true);
    if (rig::Text* t = descriptionTxt.get()) t->gameObject()->SetActive(true);
    CheckLvl();
    // Emptied before the call, so a repeated end runs nothing and a callback that starts another
    // selection does not have its new action wiped.
    auto action = std::move(onAnimationEnd);
    onAnimationEnd = nullptr;
    if (action) action();
}

// Picks the items that open exactly at this level: one that requires 7 does not appear on
// milestone 8. Several items go to the overview panel, a single one to its context menu, and with
// none nothing opens.
void RoadMapElementController::ShowBuyingItems() {
    using Caseworks::Data::HardWareDB;
    std::vector<std::shared_ptr<Caseworks::Data::Item>> items;
    for (const auto& item : HardWareDB::GetItems())
        if (item && item->minimumRequiredLevel == roadMapElement.requiredLevel)
            items.push_back(item);
    if (items.size() > 1) {
        if (rig::GameObject* w = TryGetUI("OverviewPanel"))
            if (auto* overview = w->GetComponent<OverviewController>())
                overview->ShowItems(items, nullptr);
    } else if (items.size() == 1) {
        HWContextMenu(*items[0], HWContextMenuMode::Overview, [] {});
    }
}

void RoadMapElementController::Details() {
    // Opens the target for the milestone's type and then closes the map, even if nothing was
    // opened. For Other the level chooses: 6 opens a panel, 10 loads a scene, and 7 has no case.
    const int lvl = roadMapElement.requiredLevel;
    MainController* room = MainController::Instance();
    switch (roadMapElement.type) {
        case RMEType::Order:
        case RMEType::Gems:
            break;
        case RMEType::Item:
            ShowBuyingItems();
            break;
        case RMEType::Monitor:
            if (rig::GameObject* w = TryGetUI("UpgradeMonitorPanel")) {
                // The delayed step holds the panel and the level but not this element, because the
                // map is closed at the end of this method.
                rig::Ref<rig::GameObject> window(w);
                TimeService::SkipFrames(
                    [window, lvl] {
                        if (rig::GameObject* g = window.get())
                            if (auto* m = g->GetComponent<UpgradeMonitorController>())
                                m->ShowMonitorByLvl(lvl);
                    },
                    1);
            }
            break;
        case RMEType::RoomUpgrade:
            if (room) room->OpenRoomUpgrade(lvl);
            break;
        case RMEType::Skills:
            if (room) room->OpenSkillsPanel();
            break;
        case RMEType::Other:
            switch (lvl) {
                case 6:
                    TryGetUI("ContractsPanel");
                    break;
                case 10:
                    rig::SceneManager::LoadScene("OwnShop");
                    break;
                case 13:
                    rig::SceneManager::LoadScene("MiningRoom");
                    break;
                case 15:
                    if (room) room->OpenDarkNetPanel();
                    break;
                case 20:
                    rig::SceneManager::LoadScene("Room_Quantum");
                    break;
                default:
                    break;
            }
            break;
    }
    if (RoadMapController* map = roadMapController.get()) map->Close();
}

// ---- the window

void RoadMapController::OnCloned(const rig::CloneMap& map) {
    map.Remap(roadMapElementPrefab);
    map.Remap(content);
    map.Remap(fillAmountImg);
    map.Remap(bluredBGImg);
    map.Remap(spaceElement);
    map.Remap(rightOffset);
    map.Remap(lvlToLvlPanel);
    map.Remap(currentExpContainer);
    map.Remap(currentExp);
    map.Remap(filler);
    for (auto& pair : roadMapElements.pairs) map.Remap(pair.value);
}

rig::RectTransform* RoadMapController::ElementAt(int lvl) const {
    for (const auto& pair : roadMapElements.pairs)
        if (pair.key == lvl) return pair.value.get();
    return nullptr;
}

void RoadMapController::Awake() {
    if (rig::GameObject* tpl = roadMapElementPrefab.get())
        if (rig::Transform* mask = tpl->transform()->Find("ContentMask"))
            if (auto* rt = dynamic_cast<rig::RectTransform*>(mask)) elementWidth = rt->rect().width;
    mainController = rig::Ref<MainController>(MainController::Instance());
    // A remote "maxLvl" takes the place of the built-in cap. From the cap on, the window shows a
    // full line and no next level.
    const rig::ConfigValue cap = rig::RemoteConfigService::Current().GetValue("maxLvl");
    maxLvl = cap.exists() ? static_cast<int>(cap.LongValue())
                          : static_cast<int>(UserLevel::kDefaultMaxLvl);
    // Each element shows its milestone: element i (from 1) the i-th of the list.
    const auto& list = roadMap.roadMapElements;
    for (const auto& pair : roadMapElements.pairs) {
        rig::RectTransform* element = pair.value.get();
        if (!element) continue;
        // Keys count from 1 and the list from 0, so key 3 takes list[2]. A key of 0, or 21 with 20
        // milestones, would read outside the list.
        if (pair.key < 1 || pair.key > static_cast<int>(list.size())) {
            rig::Debug::LogError("The road map has no milestone for level " +
                                 std::to_string(pair.key));
            continue;
        }
        if (auto* e = element->gameObject()->GetComponent<RoadMapElementController>())
            e->Init(list[static_cast<size_t>(pair.key - 1)], this);
    }
}

void RoadMapController::OnEnable() {
    RayCastController::DisableRayCasts();
    const int L = PlayerLvl();
    if (rig::Image* bg = bluredBGImg.get())
        if (GameController* game = GameController::GetGameControllerInstance()) {
            rig::Color c = game->UserLevelColor(L);
            c.a = 200.0f / 255.0f;
            bg->SetColor(c);
        }
    if (rig::RectTransform* space = spaceElement.get()) space->SetSiblingIndex(L + 2);
    rig::Ref<RoadMapController> self(this);
    TimeService::SkipFrames(
        [self] {
            RoadMapController* map = self.get();
            if (!map) return;
            const int lvl = PlayerLvl();
            if (lvl < map->maxLvl) {
                rig::RectTransform* element = map->ElementAt(lvl);
                rig::RectTransform* box = map->content.get();
                // The line ends at the player's milestone: x 1500 in a content 6000 wide fills
                // 0.25. The width test above prevents a division by zero.
                if (element && box && box->rect().width > 0)
                    if (rig::Image* line = map->fillAmountImg.get())
                        line->SetFillAmount(element->anchoredPosition().x / box->rect().width);
                map->SetCurrentExpProgress();
            } else {
                if (rig::RectTransform* p = map->lvlToLvlPanel.get())
                    p->gameObject()->SetActive(false);
                if (rig::RectTransform* s = map->spaceElement.get())
                    s->gameObject()->SetActive(false);
                Show(map->rightOffset.get(), true);
                if (rig::Image* line = map->fillAmountImg.get()) line->SetFillAmount(1);
            }
        },
        2);
}

void RoadMapController::OnDisable() {
    level = -1;
    for (const auto& pair : roadMapElements.pairs)
        if (rig::CanvasGroup* g = GroupOf(pair.value.get())) {
            // Reverts what LevelUp did to the groups, even if the window is disabled before the
            // show clips ran; the elements would otherwise stay invisible when it is enabled
            // again.
            g->SetEnabled(false);
            g->alpha = 1;
        }
    if (rig::CanvasGroup* g = GroupOf(lvlToLvlPanel.get())) g->alpha = 1;
    RayCastController::EnableRayCasts();
    // The rate prompt prepared by LevelUp opens here, after ray casts are back on, and once only,
    // as the member is emptied first.
    auto action = std::move(rateGame);
    rateGame = nullptr;
    if (action) action();
}

void RoadMapController::SetCurrentExpProgress() {
    const int L = PlayerLvl();
    rig::RectTransform* here = ElementAt(L);
    rig::RectTransform* next = ElementAt(L + 1);
    rig::RectTransform* panel = lvlToLvlPanel.get();
    if (!here || !next || !panel) {
        rig::Debug::LogError("The road map has no milestone after level " + std::to_string(L));
        return;
    }
    if (auto* e = next->gameObject()->GetComponent<RoadMapElementController>())
        e->ShowRequiredExp();
    // The panel starts 0.43 of elementWidth after the current milestone's position and ends the
    // same distance before the next. With a width of 400 and milestones at 1000 and 1600, x is
    // 1000 + 172 = 1172 and the panel is |1600 - 172 - 1172| = 256 wide.
    const float x = here->anchoredPosition().x + 0.43f * elementWidth;
    panel->SetAnchoredPosition({x, panel->anchoredPosition().y});
    const float width = std::abs(next->anchoredPosition().x - 0.43f * elementWidth - x);
    panel->SetSizeWithCurrentAnchors(0, width);
    const LevelFigures lvl = PlayerLevel();
    const float fill = lvl.expToNextLevel > 0 ? static_cast<float>(lvl.currentLevelExp) /
                                                    static_cast<float>(lvl.expToNextLevel)
                                              : 0.0f;
    if (rig::Image* f = filler.get()) f->SetFillAmount(fill);
    if (rig::Text* t = currentExp.get())
        t->SetText(std::to_string(static_cast<long long>(lvl.currentLevelExp)));
    rig::Ref<RoadMapController> self(this);
    TimeService::SkipFrames(
        [self] {
            RoadMapController* map = self.get();
            if (!map) return;
            rig::RectTransform* p = map->lvlToLvlPanel.get();
            rig::RectTransform* marker = map->currentExpContainer.get();
            rig::Image* f = map->filler.get();
            if (!p || !marker || !f) return;
            const float pw = p->rect().width, mw = marker->rect().width;
            // Sets the marker back by its own width from the end of the fill: 256 * 0.25 - 40 =
            // 24. A fill shorter than the marker gives 0. The inner max keeps the upper bound from
            // falling below the lower one, which std::clamp does not allow.
            const float at = std::clamp(pw * f->fillAmount() - mw, 0.0f, std::max(0.0f, pw - mw));
            marker->SetAnchoredPosition({at, marker->anchoredPosition().y});
        },
        2);
}

void RoadMapController::Run() {
    // Chooses where to scroll. After LevelUp and below the cap, it goes to the new milestone and
    // then on to OnLevelUp. Otherwise a level set by Open selects the player's milestone, and -1
    // selects the panel between two levels.
    rig::Ref<RoadMapController> self(this);
    TimeService::SkipFrames(
        [self] {
            RoadMapController* map = self.get();
            if (!map) return;
            const int L = PlayerLvl();
            if (map->levelUp && L < map->maxLvl) {
                map->SmoothMove(map->ElementAt(L), [self] {
                    if (auto* m = self.get()) m->OnLevelUp();
                });
                return;
            }
            TimeService::SkipFrames(
                [self] {
                    RoadMapController* m = self.get();
                    if (!m) return;
                    rig::RectTransform* target =
                        m->level != -1 ? m->ElementAt(PlayerLvl()) : m->lvlToLvlPanel.get();
                    m->SmoothMove(target);
                },
                1);
        },
        1);
}

void RoadMapController::Open(int lvl) {
    level = lvl;
    gameObject()->SetActive(true);
}

void RoadMapController::LevelUp() {
    const int L = PlayerLvl();
    const int N = static_cast<int>(roadMapElements.pairs.size());
    if (L < N) {
        if (rig::RectTransform* e = ElementAt(L))
            if (auto* c = e->gameObject()->GetComponent<RoadMapElementController>())
                c->DisableAllExceptImage();
        // With level 5 of 20, milestones 6 to 20 turn invisible until OnLevelUp plays their show
        // clips. The groups are enabled as well because OnDisable leaves them switched off.
        for (int i = L + 1; i <= N; ++i)
            if (rig::CanvasGroup* g = GroupOf(ElementAt(i))) {
                g->SetEnabled(true);
                g->alpha = 0;
            }
        if (rig::CanvasGroup* g = GroupOf(lvlToLvlPanel.get())) g->alpha = 0;
    }
    // Both the flag and the hiding above come before the activation, so the later milestones are
    // not seen for a moment first.
    levelUp = true;
    gameObject()->SetActive(true);
    // The two conditions are tested when the window is disabled, not now, so a rating or tutorial
    // begun in the meantime counts.
    rateGame = [] {
        if (!rig::PlayerPrefs::HasKey(kGameRated) && !TutorialController::isPlaying)
            TryGetUI("RatePanel");
    };
}

void RoadMapController::OnLevelUp() {
    levelUp = false;
    SetCurrentExpProgress();
    const int L = PlayerLvl();
    rig::RectTransform* element = ElementAt(L);
    auto* c = element ? element->gameObject()->GetComponent<RoadMapElementController>() : nullptr;
    if (!c) return;
    rig::Ref<RoadMapController> self(this);
    c->PlaySelection([self, L] {
        RoadMapController* map = self.get();
        if (!map) return;
        if (rig::RectTransform* p = map->lvlToLvlPanel.get())
            if (auto* clip = p->gameObject()->GetComponent<rig::Animation>()) clip->Play();
        const int N = static_cast<int>(map->roadMapElements.pairs.size());
        for (int i = L + 1; i <= N; ++i)
            if (rig::RectTransform* e = map->ElementAt(i))
                if (auto* ec = e->gameObject()->GetComponent<RoadMapElementController>())
                    ec->PlayShow();
        TimeService::SkipFrames(
            [self] {
                if (auto* m = self.get()) m->SmoothMove(m->lvlToLvlPanel.get());
            },
            1);
    });
}

float RoadMapController::TargetX(const rig::RectTransform& target) const {
    const int L = PlayerLvl();
    rig::RectTransform* box = content.get();
    if (L == 1) return 0;
    const float screenW = static_cast<float>(rig::Screen::width());
    const float screenH = static_cast<float>(rig::Screen::height());
    // At the cap the target no longer matters and the map rests at its end: 1920 - 6000 = -4080.
    if (L >= maxLvl) return screenW - (box ? box->rect().width : 0.0f);
    float match = 0;
    if (rig::GameObject* canvas = rig::GameObject::Find("Canvas"))
        if (auto* scaler = canvas->GetComponent<rig::CanvasScaler>())
            match = scaler->matchWidthOrHeight;
    const float half = target.pivot().x == 0 ? target.rect().width / 2 : 0.0f;
    // On a 1920 by 1080 screen the bracket is 0, so a target at x 2000 gives 960 - 2000 = -1040,
    // and 200 less if it is 400 wide with a left pivot. On 2400 by 1080 with match 1, half of 480
    // is added, which gives -800.
    return 960.0f + ((1080.0f / screenH) * screenW - 1920.0f) * 0.5f * match -
           target.anchoredPosition().x - half;
}

void RoadMapController::SmoothMove(rig::RectTransform* target, std::function<void()> then) {
    // With nothing to scroll to, the follow-up still runs, so a level-up without an element
    // reaches OnLevelUp all the same.
    if (!target || !content) {
        if (then) then();
        return;
    }
    StartCoroutine(Move(rig::Ref<rig::RectTransform>(target), std::move(then)));
}

// Both parameters are taken by value because the coroutine outlives the call that started it, and
// references could dangle after the first wait.
rig::Routine RoadMapController::Move(rig::Ref<rig::RectTransform> target,
                                     std::function<void()> then) {
    moving_ = true;
    rig::ScrollRect* scroll = gameObject()->GetComponentInChildren<rig::ScrollRect>(true);
    if (scroll) {
        // Unrestricted movement keeps the scroll view from pulling the content back during the
        // move, and with horizontal scrolling off a drag cannot work against it.
        scroll->movementType = rig::MovementType::Unrestricted;
        scroll->horizontal = false;
    }
    while (true) {
        rig::RectTransform* box = content.get();
        rig::RectTransform* t = target.get();
        if (!box || !t) break;
        const float goal = TargetX(*t);
        const glm::vec2 at = box->anchoredPosition();
        if (std::abs(at.x - goal) <= 10.0f) break;
        // Each frame starts from the position reached so far: at 0 with a goal of -1000 and a
        // weight of 0.1, the eased weight is 0.028 and the content moves to -28. A very long frame
        // is clamped and lands on the goal, not past it.
        box->SetAnchoredPosition(
            {SmoothStep(at.x, goal, magnetizeSpeed * rig::Time::deltaTime()), at.y});
        co_await rig::NextFrame{};
    }
    // Also reached when the content or the target has vanished, so the follow-up runs in that case
    // too.
    if (scroll) {
        scroll->horizontal = true;
        scroll->movementType = rig::MovementType::Elastic;
    }
    moving_ = false;
    if (then) then();
}

void RoadMapController::Close() {
    rig::Object::Destroy(gameObject());
}

void RoadMapComponents::Register() {
    // Run and CheckDetails have no direct caller among these methods, and PlaySelection calls
    // OnAnimationEnd itself only if its clip did not start, so these entries must keep their
    // names.
    rig::ComponentTypes::Register<RoadMapController>();
    rig::Methods::Register<RoadMapController>("Run", &RoadMapController::Run);
    rig::Methods::Register<RoadMapController>("Close", &RoadMapController::Close);
    rig::ComponentTypes::Register<RoadMapElementController>();
    rig::Methods::Register<RoadMapElementController>("OnAnimationEnd",
                                                     &RoadMapElementController::OnAnimationEnd);
    rig::Methods::Register<RoadMapElementController>("CheckDetails",
                                                     &RoadMapElementController::CheckDetails);
}
