#pragma once
// The mini-games: three windows that pay out parts and currency.
//
//  - The fortune wheel ("FortuneWheelPanel"): a spin for `wheelPrice` bitcoin always wins one
//    part of rarity Rare, UnReal, Exclusive or Innovation (weights 50/25/15/10 over a draw of
//    0..100), granted and saved before the strip turns; the part's card opens at its end. The
//    game has no advertising service: its free button shows that nothing is offered and locks
//    nothing. The draw is checked before the price is taken, so a catalogue that cannot give a
//    prize takes nothing.
//  - The Santa gift game ("SantaGame"): an entry price in bitcoin (saved at once), keyboard
//    taps until a gift page opens, then one of four boxes: a gift joins the pile and the next
//    stage begins (the boxes can be tapped again), the losing box drops the pile; from the
//    second stage the pile can be taken. MONITOR_2 is never offered: it would pay nothing.
//  - The memory game ("CoronaBattlePanel"): six cards hide three prizes (a CPU, a video card or
//    a case above Rare), two cards each; two turned cards of one prize win it. Each deal makes
//    the cards tappable; a deal pays at most once.
//
// Every payout goes through the record's checked operations into the inventory in use. All
// draws use the engine's shared generator. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/catalogue/HWEnums.h"
#include "game/catalogue/Item.h"
#include "game/catalogue/ItemStack.h"
#include "game/core/ui/ButtonSwitcher.h"
#include "game/orders/RewardPanels.h"

namespace Caseworks::MiniGames {

// ---- the fortune wheel

class FortuneWheelController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "FortuneWheelController";
    static constexpr int kStripLength = 30;
    static constexpr int kPrizePosition = 27;

    rig::Ref<rig::GameObject> Wheel;
    rig::Ref<rig::GameObject> WheelContent;
    rig::Ref<rig::GameObject> BuyButton;
    rig::Ref<rig::GameObject> CloseButton;
    rig::Ref<rig::GameObject> overviewFlexPrefab;
    rig::Ref<ButtonSwitcher> FasterButtonSwitcher;
    float wheelPrice = 0.01f;
    std::vector<Data::Rarity> supportedRarities{Data::Rarity::Rare, Data::Rarity::UnReal,
                                                Data::Rarity::Exclusive, Data::Rarity::Innovation};
    bool isWaitingAd = false;

    template <class V>
    void Fields(V& v) {
        v("Wheel", Wheel);
        v("WheelContent", WheelContent);
        v("BuyButton", BuyButton);
        v("CloseButton", CloseButton);
        v("overviewFlexPrefab", overviewFlexPrefab);
        v("FasterButtonSwitcher", FasterButtonSwitcher);
        v("wheelPrice", wheelPrice);
        v("supportedRarities", supportedRarities);
        v("isWaitingAd", isWaitingAd);
    }

    void Start() override;
    // True when a spin was paid and started.
    bool Buy();
    void Free();
    void EndRolling();
    void EndFastRolling();
    void Close();

    // The rarity of a draw r in 0..100: 0-50 Rare, 51-75 UnReal, 76-90 Exclusive, 91-100
    // Innovation.
    static Data::Rarity RarityFor(int r);
    // A decorative part: a random category, an entry of a supported rarity; null when none.
    std::shared_ptr<Data::Item> GenerateRandomItem() const;
    // The prize of one spin (category, rarity, entry), a fresh owned copy; null when the
    // catalogue cannot give one.
    std::shared_ptr<Data::Item> DrawPrize() const;

    std::shared_ptr<Data::Item> lastPrize;

private:
    void AddTile(const std::shared_ptr<Data::Item>& part);
    void Roll(const std::shared_ptr<Data::Item>& prize);
    void SetLocked(bool locked);
    std::function<void()> onEndAnimation;
};

class FortuneWheelHandler : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "FortuneWheelHandler";
    rig::Ref<FortuneWheelController> controller;
    void EndRolling();
    void EndFastRolling();
    template <class V>
    void Fields(V& v) {
        v("FortuneWheelController", controller);
    }
};

// ---- the Santa gift game

class SantaGameController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "SantaGameController";
    using SantaGift = Rewards::SantaGift;
    using SantaGiftKey = Rewards::SantaGiftKey;

    float StartPrice = 0.005f;
    std::vector<SantaGift> SantaGifts;
    SantaGift LooseGift{SantaGiftKey::LOOSE, nullptr, nullptr, 0, 1};
    rig::Ref<rig::GameObject> StartPanel, GamePanel, ResultPanel, PrizePanel, PrizesHeader,
        PrizesAttention, PrizeButtonsContent, MoreChanceHeader, MoreChanceContent,
        PlayerGiftsContentPanel, PlayerGiftPrefab, ResultGiftsContent, ResultGiftPrefab;
    rig::Ref<rig::Button> BuyButton, FreeButton, Keyboard, TakeButton, ContinueButton, LeaveButton,
        ResultCollectButton;
    rig::Ref<rig::Image> ProgressBar;
    rig::Ref<rig::Text> ProgressText;
    // The screen the keyboard types on, and the program it types (lines by line feeds).
    rig::Ref<rig::Text> Code;
    std::string pattern;
    std::vector<rig::Ref<rig::Button>> GiftBoxes;
    float ActiveKeyboardClicks = 0;
    float KeybordClicksToGift = 30;
    int ActiveStage = 0;
    int AdsUsed = 0;
    std::vector<SantaGift> demonstrativeGiftList, realGiftList, playerGifts;

    template <class V>
    void Fields(V& v) {
        v("StartPrice", StartPrice);
        v("SantaGifts", SantaGifts);
        v("LooseGift", LooseGift);
        v("StartPanel", StartPanel);
        v("GamePanel", GamePanel);
        v("ResultPanel", ResultPanel);
        v("PrizePanel", PrizePanel);
        v("PrizesHeader", PrizesHeader);
        v("PrizesAttention", PrizesAttention);
        v("PrizeButtonsContent", PrizeButtonsContent);
        v("MoreChanceHeader", MoreChanceHeader);
        v("MoreChanceContent", MoreChanceContent);
        v("PlayerGiftsContentPanel", PlayerGiftsContentPanel);
        v("PlayerGiftPrefab", PlayerGiftPrefab);
        v("ResultGiftsContent", ResultGiftsContent);
        v("ResultGiftPrefab", ResultGiftPrefab);
        v("BuyButton", BuyButton);
        v("FreeButton", FreeButton);
        v("Keyboard", Keyboard);
        v("TakeButton", TakeButton);
        v("ContinueButton", ContinueButton);
        v("LeaveButton", LeaveButton);
        v("ResultCollectButton", ResultCollectButton);
        v("ProgressBar", ProgressBar);
        v("ProgressText", ProgressText);
        v("GiftBoxes", GiftBoxes);
        v("KeybordClicksToGift", KeybordClicksToGift);
        v("Code", Code);
        v("pattern", pattern);
    }

    void Start() override;
    bool Buy();
    void KeyboardClick();
    void ShowGiftPanel();
    void SelectGift(int index);
    void GenerateResultPanel();
    void WithdrawPrizes();
    void Restart();
    void Close();

    // The target of a pick: the first gift with a chance above zero, else the first of the
    // highest chance.
    static const SantaGift* SelectRandomGift(const std::vector<SantaGift>& list);
    // The gifts a stage may draw from (stage 0: the first-stage keys only); never MONITOR_2.
    std::vector<SantaGift> StageSource(int stage) const;
    // Whether the gift list can make a page (four distinct keys in stage 0's source).
    bool CanDeal() const;

    bool picking = false;

private:
    rig::Routine Pick(int index);
    void GenerateGiftsPanel();
    void TypeLine();
    size_t activePatternLine_ = 0;
    void PayParts(User::User& user, SantaGiftKey key, float quantity);
};

class SantaKeyboardHandler : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "SantaKeyboardHandler";
    rig::Ref<SantaGameController> gameController;
    void Click();
    template <class V>
    void Fields(V& v) {
        v("gameController", gameController);
    }
};

// ---- the memory game

class CoronaGameController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "CoronaGameController";
    std::vector<rig::Ref<rig::GameObject>> Cards;
    rig::Ref<rig::GameObject> InfoPanel;
    rig::Ref<rig::Button> FreeButton;
    rig::Ref<rig::GameObject> ResultPanel;
    rig::Ref<rig::GameObject> hwButtonPrefab;
    std::vector<std::shared_ptr<Data::ItemStack>> ActivePrizes;
    std::vector<int> CardsOpenedIndexes;
    int CardsOpened = 0;

    template <class V>
    void Fields(V& v) {
        v("Cards", Cards);
        v("InfoPanel", InfoPanel);
        v("FreeButton", FreeButton);
        v("ResultPanel", ResultPanel);
        v("hwButtonPrefab", hwButtonPrefab);
    }

    void Start() override;
    void RestartGame();
    void GeneratePrizes();
    void CardClick(int index);
    void OpenCard(int index);
    bool IsWin() const;
    void WithdrawPrize();
    void DestroyPrizes();
    void Close();

    bool dealt = false;

private:
    void Evaluate();
    static std::shared_ptr<Data::Item> PartOf(const Data::ItemStack& stack);
};

class CoronaGameHandler : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "CoronaGameHandler";
    rig::Ref<CoronaGameController> gameController;
    void Restart();
    template <class V>
    void Fields(V& v) {
        v("gameController", gameController);
    }
};

struct MiniGamesComponents {
    static void Register();
};

}  // namespace Caseworks::MiniGames
