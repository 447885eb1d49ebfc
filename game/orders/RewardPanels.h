#pragma once
// The small reward windows: the update bonus (a set of gifts chosen on its template, paid with
// one collect button), the prize panel ("PrizesPanel": the currency prizes of a push message),
// the rate prompt ("RatePanel": five stars; five open the store's rating page, fewer show a
// feedback note) and the feedback report ("ReportPanels": a typed message sent as a new child
// of "Reports" in the cloud database with the device's facts and the player record).
//
// Every payment goes through the record's checked operations. Prize values come from outside
// the game (a push message's data): only finite numbers from 0 to kMaxPrize pay, experience and
// reputation only whole ones; anything else pays nothing. The report's thanks show only once
// the database has taken the report; a failed write says so and keeps the typed text. The
// report never carries the push registration token. Main thread only.

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "game/core/ui/ImageToKey.h"
#include "game/user/User.h"

namespace Caseworks::Rewards {

// The gift kinds shared with the Christmas gift game.
enum class SantaGiftKey {
    REP = 0,
    USD = 1,
    EXP = 2,
    BTC = 3,
    EXITEMS = 4,
    MONITOR_2 = 5,
    MONITOR_3 = 6,
    MONITOR_4 = 7,
    MONITOR_5 = 8,
    CTREE = 9,
    LOOSE = 10,
    SANTA_CASE = 11,
    SANTA_VIDEOCARD = 12,
    SANTA_TG = 13,
};

struct SantaGift {
    SantaGiftKey key = SantaGiftKey::REP;
    const rig::Sprite* spriteThumb = nullptr;
    const rig::Sprite* sprite = nullptr;
    float quantity = 0;
    float chance = 0;

    template <class V>
    void Fields(V& v) {
        v("key", key);
        v("spriteThumb", spriteThumb);
        v("sprite", sprite);
        v("quantity", quantity);
        v("chance", chance);
    }
};

// Pays the gifts into the record in order (no save: the caller's operation marks it). A
// monitor gift never lowers the monitor; negative or non-finite quantities pay nothing.
void PayGifts(User::User& user, const std::vector<SantaGift>& gifts);

class UpdateBonusController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "UpdateBonusController";
    std::vector<SantaGift> playerGifts;
    rig::Ref<rig::GameObject> ResultGiftsContent;
    rig::Ref<rig::GameObject> GiftTile;
    rig::Ref<rig::Button> CollectButton;
    std::function<void()> onCollect;

    void Start() override;
    void Collect();
    void WithdrawPrizes();
    void Close();
    void OnCollect(std::function<void()> onAccept) { onCollect = std::move(onAccept); }

    template <class V>
    void Fields(V& v) {
        v("playerGifts", playerGifts);
        v("ResultGiftsContent", ResultGiftsContent);
        v("GiftTile", GiftTile);
        v("CollectButton", CollectButton);
    }
};

class Prize : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "Prize";
    std::vector<ImageToKey> imageToKey;
    rig::Ref<rig::Text> quantity;
    rig::Ref<rig::Image> image;

    void Init(const std::string& key, const std::string& amount);

    template <class V>
    void Fields(V& v) {
        v("imageToKey", imageToKey);
        v("quantity", quantity);
        v("image", image);
    }
};

class PrizePanelController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "PrizePanelController";
    static constexpr double kMaxPrize = 1e7;

    rig::Ref<rig::GameObject> PrizeTile;
    rig::Ref<rig::Button> collectButton;
    rig::Ref<rig::GameObject> giftContent;

    void AddPrize(const std::string& key, const std::string& amount);
    // Pays one prize; false (and nothing paid or saved) for an unknown key or a value that
    // is not a sound amount.
    static bool ParseKeyValue(const std::string& key, const std::string& value);
    // The amount a prize text stands for: a finite decimal from 0 to kMaxPrize (whole for
    // "exp" and "rep"); nothing otherwise.
    static std::optional<double> PrizeAmount(const std::string& key, const std::string& value);

    template <class V>
    void Fields(V& v) {
        v("PrizeTile", PrizeTile);
        v("collectButton", collectButton);
        v("giftContent", giftContent);
    }
};

class GameRateController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "GameRateController";
    std::vector<rig::Ref<rig::GameObject>> Stars;
    rig::Color ActiveStarColor{1, 0.8f, 0.2f, 1};
    rig::Color NonActiveStarColor{0.4f, 0.4f, 0.4f, 1};
    std::string RateURL;
    rig::Ref<rig::GameObject> Description;
    rig::Ref<rig::GameObject> CloseIcon;

    void SetStars(int starsCount);
    void Close();

    template <class V>
    void Fields(V& v) {
        v("Stars", Stars);
        v("ActiveStarColor", ActiveStarColor);
        v("NonActiveStarColor", NonActiveStarColor);
        v("RateURL", RateURL);
        v("Description", Description);
        v("CloseIcon", CloseIcon);
    }
};

class ReportController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "ReportController";
    rig::Ref<rig::InputField> InputField;
    rig::Ref<rig::Button> Send;
    // The last report's outcome, once known: true when the database took it.
    std::optional<bool> lastSent;

    void Start() override;
    void SendReport();
    void Close();

    // The report record, members in their order; the push token is never included.
    static nlohmann::ordered_json BuildReport(const std::string& message);

    template <class V>
    void Fields(V& v) {
        v("InputField", InputField);
        v("Send", Send);
    }

private:
    bool sending_ = false;
};

// Registers the reward windows' types and the push handler's way to the prize panel.
class RewardComponents {
public:
    static void Register();
    // The push handler's way to the prize panel (Register installs it).
    static void InstallHooks();
};

}  // namespace Caseworks::Rewards
