/*
 * Runs four small windows: a gift bonus, a panel of prizes given as key and text, a star rating
 * prompt and a feedback form. Button and database callbacks hold a rig::Ref to their window and
 * check it first, so a late call on a closed window does nothing. Showing a gift or prize pays
 * nothing; a press on the collect button changes the local player's record through UserOperations
 * and then saves it. The form writes a JSON report under "Reports" and waits for the answer before
 * it thanks the player or shows an error. The hook installed at registration opens the prize panel
 * and fills it.
 */
#include "game/orders/RewardPanels.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <exception>

#include "engine/Log.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "engine/ui/Animation.h"
#include "game/core/json/JSON.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/online/GameServicesManager.h"
#include "game/core/ui/ButtonLoading.h"
#include "game/core/ui/PopupDialog.h"
#include "game/core/ui/PrefabsController.h"
#include "game/core/ui/RayCastController.h"
#include "game/orders/BannerController.h"
#include "game/orders/BannerTeaser.h"
#include "game/user/DataBaseController.h"
#include "game/user/UserOperations.h"
#include "services/Device.h"
#include "services/SystemBrowser.h"

namespace Caseworks::Rewards {

using Caseworks::User::Coin;
using Caseworks::User::DataBaseController;
using Caseworks::User::UserOperations;

namespace {

// Plays a hide clip of the window, or removes it at once when it has none.
void HideOrDestroy(rig::GameObject* go, const std::string& clip) {
    if (!go) return;
    auto* anim = go->GetComponent<rig::Animation>();
    if (!anim || !anim->Play(clip)) rig::Object::Destroy(go);
}

// Cuts towards zero, so 12.9 becomes 12. The value must fit into int64_t, because the cast is
// undefined for anything larger.
int64_t Truncated(double v) {
    return static_cast<int64_t>(std::trunc(v));
}

bool Sound(double v) {
    return std::isfinite(v) && v >= 0;
}

// A monitor gift: the model and its refresh rate, only ever upwards.
void RaiseMonitor(User::User& user, int atMost, int model, int hz) {
    // The limit atMost is one below the new model in each call here. With 1, 2 and 144, a monitor
    // 0 or 1 becomes 2 at 144, while 2 or higher keeps both its model and its rate.
    UserOperations::Edit(user, [=](User::User& u) {
        if (!u.property || u.property->monitor.prefabId > atMost) return;
        u.property->monitor.prefabId = model;
        u.property->monitor.frequencyLimit = hz;
    });
}

// UTF-16 units of a UTF-8 text: characters beyond the basic plane count twice.
size_t Utf16Length(const std::string& s) {
    // Expects valid UTF-8. A lead byte from 0xF0 opens a four-byte character, which UTF-16 stores
    // as a pair: four emoji are 16 bytes here but count as 8.
    size_t n = 0;
    for (unsigned char c : s) {
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte
        n += (c >= 0xF0) ? 2 : 1;
    }
    return n;
}

std::string LocalDateTime() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%m/%d/%Y %H:%M:%S", &tm);
    return buf;
}

}  // namespace

// ---- the update bonus

void PayGifts(User::User& user, const std::vector<SantaGift>& gifts) {
    for (const SantaGift& g : gifts) {
        // The float is widened without rounding, so a BTC gift of 0.1f is earned as about
        // 0.1000000015. Experience and reputation are whole numbers and lose their fraction below.
        const double q = g.quantity;
        switch (g.key) {
            case SantaGiftKey::USD:
                if (Sound(q)) UserOperations::Earn(user, Coin::USD, q);
                break;
            case SantaGiftKey::BTC:
                if (Sound(q)) UserOperations::Earn(user, Coin::BTC, q);
                break;
            case SantaGiftKey::EXP:
                if (Sound(q)) UserOperations::AddExperience(user, Truncated(q));
                break;
            case SantaGiftKey::REP:
                if (Sound(q)) UserOperations::ChangeReputation(user, Truncated(q));
                break;
            case SantaGiftKey::CTREE:
                UserOperations::Edit(user, [](User::User& u) {
                    if (u.property) u.property->cTree = true;
                });
                break;
            case SantaGiftKey::MONITOR_3:
                RaiseMonitor(user, 1, 2, 144);
                break;
            case SantaGiftKey::MONITOR_4:
                RaiseMonitor(user, 2, 3, 240);
                break;
            case SantaGiftKey::MONITOR_5:
                RaiseMonitor(user, 3, 4, 300);
                break;
            // Kinds without a case of their own, such as MONITOR_2 or LOOSE, change nothing in the
            // record.
            default:
                break;
        }
    }
}

void UpdateBonusController::Start() {
    if (playerGifts.empty()) rig::Object::Destroy(gameObject());  // at the end of the frame
    if (rig::GameObject* tpl = GiftTile.get(); tpl && ResultGiftsContent) {
        for (const SantaGift& g : playerGifts) {
            rig::GameObject* tile =
                rig::GameObject::Instantiate(tpl, ResultGiftsContent->transform(), false);
            tile->SetActive(true);
            if (rig::Transform* t = tile->transform()->Find("Thumb"))
                if (auto* img = t->gameObject()->GetComponent<rig::Image>())
                    img->sprite = g.spriteThumb;
        }
    }
    if (rig::Button* b = CollectButton.get()) {
        rig::Ref<UpdateBonusController> self(this);
        b->onClick.AddListener([self] {
            if (auto* c = self.get()) c->Collect();
        });
    }
}

void UpdateBonusController::Collect() {
    if (rig::Button* b = CollectButton.get()) {
        if (!b->interactable()) return;  // paid already
        // Switched off before the payment, so a second press finds the button not interactable and
        // returns above without paying again.
        b->SetInteractable(false);
    }
    // The payment comes first because Close runs onCollect, and that callback should find the
    // gifts already in the saved record.
    WithdrawPrizes();
    Close();
}

void UpdateBonusController::WithdrawPrizes() {
    auto user = DataBaseController::localUser();
    if (!user) {
        rig::Debug::LogError("The update bonus has no player record to pay into", this);
        return;
    }
    // PayGifts does not save, so the one save after it covers the whole set of gifts.
    PayGifts(*user, playerGifts);
    DataBaseController::SaveLocalUser();
}

void UpdateBonusController::Close() {
    HideOrDestroy(gameObject(), "CanvasGroupHideDestroy");
    // The callback is taken out and the member cleared before the call, so a second Close does not
    // run it again. The explicit nullptr is needed because a moved-from std::function has an
    // unspecified state.
    auto action = std::move(onCollect);
    onCollect = nullptr;
    if (action) action();
}

// ---- push prizes

void Prize::Init(const std::string& key, const std::string& amount) {
    // The amount is shown exactly as the text came in; it is parsed as a number only when the
    // prize is collected.
    if (rig::Text* t = quantity.get()) t->SetText(amount);
    if (rig::Image* img = image.get()) {
        for (const ImageToKey& e : imageToKey) {
            if (e.key != key) continue;
            img->sprite = e.sprite;
            break;
        }
    }
}

void PrizePanelController::AddPrize(const std::string& key, const std::string& amount) {
    if (rig::GameObject* tpl = PrizeTile.get(); tpl && giftContent) {
        rig::GameObject* tile = rig::GameObject::Instantiate(tpl, giftContent->transform(), false);
        tile->SetActive(true);
        if (auto* p = tile->GetComponent<Prize>()) p->Init(key, amount);
    }
    rig::Button* b = collectButton.get();
    if (!b) return;
    rig::Ref<rig::Button> button(b);
    rig::Ref<rig::GameObject> panel(gameObject());
    // The press comes long after this call has returned, so key and amount are captured as copies
    // and the button and panel as references that are checked before use. Without a collect button
    // the tile is still shown, but no payment is attached.
    b->onClick.AddListener([key, amount, button, panel] {
        ParseKeyValue(key, amount);
        if (rig::Button* c = button.get()) c->onClick.RemoveAllListeners();
        if (rig::GameObject* p = panel.get()) rig::Object::Destroy(p);
    });
}

std::optional<double> PrizePanelController::PrizeAmount(const std::string& key,
                                                        const std::string& value) {
    if (value.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(value.c_str(), &end);
    // Each test stops another kind of text: errno a number out of double's range, *end a tail as
    // in "5x" or a text with no number at all such as ".", and the comparison anything above
    // kMaxPrize, which itself still passes.
    if (errno != 0 || !end || *end != '\0' || !std::isfinite(v) || v < 0 || v > kMaxPrize)
        return std::nullopt;
    // Compares by value and not by spelling: for "exp" the text "12.5" is refused but "12.0"
    // passes, while "usd" takes both.
    if ((key == "exp" || key == "rep") && v != std::trunc(v)) return std::nullopt;
    // Only plain decimals: no hexadecimal, no exponents, no signs or blanks.
    for (char c : value)
        if (!(c >= '0' && c <= '9') && c != '.') return std::nullopt;
    return v;
}

bool PrizePanelController::ParseKeyValue(const std::string& key, const std::string& value) {
    // An unknown key is turned away first, without a log entry and before the player's record is
    // touched.
    if (key != "usd" && key != "btc" && key != "exp" && key != "rep") return false;
    const auto amount = PrizeAmount(key, value);
    if (!amount) {
        rig::Debug::LogWarning("A prize \"" + key + "\" with an unusable value pays nothing");
        return false;
    }
    auto user = DataBaseController::localUser();
    if (!user) return false;
    bool ok = false;
    if (key == "usd") ok = UserOperations::Earn(*user, Coin::USD, *amount).ok();
    if (key == "btc") ok = UserOperations::Earn(*user, Coin::BTC, *amount).ok();
    if (key == "exp") ok = UserOperations::AddExperience(*user, Truncated(*amount)).ok();
    if (key == "rep") ok = UserOperations::ChangeReputation(*user, Truncated(*amount)).ok();
    // Reached for a known key with a usable amount, whether or not the operation accepted it; the
    // returned flag tells the caller which it was.
    DataBaseController::SaveLocalUser();
    return ok;
}

// ---- the rate prompt

void GameRateController::SetStars(int starsCount) {
    if (auto* own = gameObject()->GetComponent<rig::Button>()) own->SetInteractable(true);
    // All stars are greyed first; otherwise a change from four stars to two would leave the third
    // and fourth lit.
    for (auto& s : Stars)
        if (rig::GameObject* g = s.get())
            if (auto* img = g->GetComponent<rig::Image>()) img->SetColor(NonActiveStarColor);
    if (starsCount < 1) {
        if (rig::GameObject* d = Description.get()) d->SetActive(true);
    } else {
        // Three stars light the indices 0 to 2. The second bound keeps a count larger than the
        // list from reading past its end.
        for (int i = 0; i < starsCount && i < static_cast<int>(Stars.size()); ++i)
            if (rig::GameObject* g = Stars[static_cast<size_t>(i)].get())
                if (auto* img = g->GetComponent<rig::Image>()) img->SetColor(ActiveStarColor);
        if (starsCount < 5) {
            if (rig::GameObject* d = Description.get()) d->SetActive(true);
        } else if (!RateURL.empty()) {
            rig::SystemBrowser::Open(RateURL);
        }
    }
    if (rig::GameObject* c = CloseIcon.get()) c->SetActive(true);
}

void GameRateController::Close() {
    HideOrDestroy(gameObject(), "RatePanelHide");
}

// ---- the feedback report

nlohmann::ordered_json ReportController::BuildReport(const std::string& message) {
    nlohmann::ordered_json r;
    r["date"] = LocalDateTime();
    auto user = DataBaseController::localUser();
    // The record goes through text and back so that it becomes a nested object in the report and
    // not a quoted string. The false argument turns parse exceptions off, and bad text yields a
    // discarded value instead.
    r["user"] = user ? nlohmann::ordered_json::parse(JSON::To(*user), nullptr, false)
                     : nlohmann::ordered_json();
    // A discarded value has no valid JSON form, so it becomes null, the same as when there is no
    // player.
    if (r["user"].is_discarded()) r["user"] = nullptr;
    r["message"] = message;
    // The member stays for the readers of the reports; the token is a credential of this
    // installation and never leaves it in a report.
    r["fcmToken"] = "";
    r["platform"] = rig::Device::platform();
    r["version"] = rig::Device::appVersion();
    r["systemLanguage"] = rig::Device::systemLanguage();
    r["installerName"] = rig::Device::installerName();
    r["deviceName"] = rig::Device::deviceName();
    r["deviceModel"] = rig::Device::deviceModel();
    r["deviceType"] = rig::Device::deviceType();
    r["operatingSystem"] = rig::Device::operatingSystem();
    r["systemMemorySize"] = rig::Device::systemMemorySize();
    r["socialID"] = GameServicesManager::GetUserID();
    return r;
}

void ReportController::Start() {
    RayCastController::DisableRayCasts();
    rig::Ref<ReportController> self(this);
    if (rig::Button* b = Send.get())
        b->onClick.AddListener([self] {
            if (auto* c = self.get()) c->SendReport();
        });
    if (auto* own = gameObject()->GetComponent<rig::Button>())
        own->onClick.AddListener([self] {
            if (auto* c = self.get()) c->Close();
        });
}

void ReportController::SendReport() {
    if (sending_) return;
    const std::string text = InputField ? InputField->text() : std::string();
    // Checked before the spinner starts and before sending_ is set, so a text that is too short
    // leaves the form as it was, ready for more typing.
    if (Utf16Length(text) <= 9) {
        PopupDialog::Show(PopupType::Warning, "Write more than 10 characters");
        return;
    }
    ButtonLoading* spinner = Send ? Send->gameObject()->GetComponent<ButtonLoading>() : nullptr;
    if (spinner) spinner->StartLoading();
    // Set before the write begins, so that a callback which arrives at once still clears it last
    // and the form can send again.
    sending_ = true;
    const std::string json = BuildReport(text).dump();
    rig::Ref<ReportController> self(this);
    DataBaseController::GetReference().Child("Reports").Push().SetRawJsonValueAsync(
        json, [self](const rig::DatabaseResult& result) {
            ReportController* c = self.get();
            // The player may have closed the window while the database was working; then there is
            // nothing left to update.
            if (!c) return;
            c->sending_ = false;
            c->lastSent = result.success;
            if (result.success) {
                HideOrDestroy(c->gameObject(), "ReportPanelThanks");
                return;
            }
            // After a failure the window stays open and the input field is not touched. With
            // sending_ cleared and the spinner stopped, the player can send the same text again.
            rig::Debug::LogWarning("The report was not sent: " + result.error, c);
            if (c->Send)
                if (auto* s = c->Send->gameObject()->GetComponent<ButtonLoading>())
                    s->StopLoading();
            PopupDialog::Show(PopupType::Error,
                              LanguageTranslator::TranslateByKey("reportSendFailed"));
        });
}

void ReportController::Close() {
    HideOrDestroy(gameObject(), "ReportPanelHide");
    RayCastController::EnableRayCasts();
}

// ---- registration

void RewardComponents::Register() {
    // The strings are the names under which the methods can be found, so renaming a method in C++
    // does not change the name used for it elsewhere.
    rig::ComponentTypes::Register<UpdateBonusController>();
    rig::Methods::Register<UpdateBonusController>("Collect", &UpdateBonusController::Collect);
    rig::Methods::Register<UpdateBonusController>("Close", &UpdateBonusController::Close);
    rig::ComponentTypes::Register<Prize>();
    rig::ComponentTypes::Register<PrizePanelController>();
    rig::ComponentTypes::Register<GameRateController>();
    rig::Methods::Register<GameRateController>("Close", &GameRateController::Close);
    rig::Methods::Register<GameRateController>("SetStars", &GameRateController::SetStars);
    rig::ComponentTypes::Register<ReportController>();
    rig::Methods::Register<ReportController>("Close", &ReportController::Close);
    rig::Methods::Register<ReportController>("SendReport", &ReportController::SendReport);
    rig::ComponentTypes::Register<BannerController>();
    rig::Methods::Register<BannerController>("InstallClick", &BannerController::InstallClick);
    rig::ComponentTypes::Register<BanerElement>();
    rig::ComponentTypes::Register<BanerBuilding>();
    rig::Methods::Register<BanerBuilding>("StartBuilding", &BanerBuilding::StartBuilding);
    InstallHooks();
}

void RewardComponents::InstallHooks() {
    DataBaseController::showPrizes = [](const std::vector<std::pair<std::string, std::string>>& p) {
        rig::GameObject* w = nullptr;
        // Opening the panel can throw. The exception is caught here, so it ends as a warning and
        // does not travel up into the code that called the hook.
        try {
            w = PrefabsController::OpenUI("PrizesPanel");
        } catch (const std::exception& e) {
            rig::Debug::LogWarning(std::string("[PrizesPanel] ") + e.what());
        }
        auto* c = w ? w->GetComponent<PrizePanelController>() : nullptr;
        if (!c) return;
        // Each pair gets its own tile and its own payment on the collect button; nothing is paid
        // at this point.
        for (const auto& [key, value] : p) c->AddPrize(key, value);
    };
}

}  // namespace Caseworks::Rewards
