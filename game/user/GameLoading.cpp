/*
 * Takes the player from launch to the main scene. Start schedules StartLoading, which loads the
 * stored record or hands over to the Registration panel; the panel's callback brings a new record
 * to OnRegistered, so both ways pass through LoadLocalUser and meet in FinishLoading. The record
 * helpers work in place on the record they are given, and the name generator draws from static
 * lists that LoadNames must fill first.
 */
#include "game/user/GameLoading.h"

#include <filesystem>
#include <fstream>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Canvas.h"
#include "game/core/json/JSON.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/time/TimeService.h"
#include "game/core/ui/EditorHelper.h"
#include "game/core/ui/PopupDialog.h"
#include "game/user/DataBaseController.h"
#include "game/user/VersionMerger.h"
#include "services/CloudDatabase.h"
#include "services/PlayerPrefs.h"

namespace Caseworks::User {

namespace {

// The text of a key, or the given English text before a language is loaded.
std::string Translated(const std::string& key, const std::string& english) {
    std::string text = LanguageTranslator::TranslateByKey(key);
    // Only the exact kNotLoaded answer is replaced; whatever else the translator returns is shown
    // as it is.
    return text == LanguageTranslator::kNotLoaded ? english : text;
}

}  // namespace

rig::Event<User&>& GameLoading::OnUserLoaded() {
    // A local static is built on the first call, so a handler can be added at any point of the
    // start-up, and one event serves the whole process.
    static rig::Event<User&> event;
    return event;
}

std::string GameLoading::LoadingLogPath() {
    return rig::Application::persistentDataPath() + "/GameLoadingLogs.log";
}

void GameLoading::Start() {
    // The hook only stores the correction; FinishLoading runs it once a record is loaded. A
    // balance of -5 becomes 0, while 0 and above stay untouched.
    VersionController::OnVersionChange([this] {
        onLoadingComplete = [] {
            auto user = DataBaseController::localUser();
            if (user && user->currency && user->currency->BTC() < 0) user->currency->SetBTC(0);
        };
    });
    const std::string path = LoadingLogPath();
    std::error_code ec;
    // With an error_code a failed check answers false instead of throwing. An existing log must
    // not be opened here, because a plain ofstream empties the file.
    if (!std::filesystem::exists(path, ec)) {
        std::ofstream(path).flush();
        rig::Debug::Log(path);
    }
    RandomNameGenerator::LoadNames();
    // The timer service lives from the loading scene on; made here when the scene has none.
    TimeService::GetInstance();
    // The timer holds a Ref and not this, since the object may be destroyed during the wait;
    // nothing is started then.
    rig::Ref<GameLoading> self(this);
    TimeService::Delay(3.0f, [self] {
        if (auto* loading = self.get()) loading->StartLoading();
    });
}

void GameLoading::StartLoading() {
    if (!rig::PlayerPrefs::HasKey(DataBaseController::kUserKey)) return StartRegistrating();
    if (!DataBaseController::LoadLocalUser()) {
        // The text must leave the key before registration begins, because OnRegistered writes the
        // new record to the same key.
        const std::string kept = KeepDamagedUser();
        PopupDialog::Show(PopupType::Error,
                          Translated("popupErrorSaveDamaged",
                                     "Your saved game could not be read. It has been kept aside, "
                                     "and you can start as a new player."));
        rig::Debug::LogError(
            "[GameLoading] The saved player record is not readable; it is kept as \"" + kept +
            "\" and a new player registers.");
        return StartRegistrating();
    }
    FinishLoading();
}

std::string GameLoading::KeepDamagedUser() {
    const std::string text = rig::PlayerPrefs::GetString(DataBaseController::kUserKey);
    std::string key = kDamagedPrefix + rig::DateTime::Now().ToString("yyyyMMddHHmmss");
    // The stamp counts whole seconds, so a copy that finds its key taken tries the suffix _2, then
    // _3, and overwrites no earlier copy.
    for (int n = 2; rig::PlayerPrefs::HasKey(key); ++n)
        key = kDamagedPrefix + rig::DateTime::Now().ToString("yyyyMMddHHmmss") + "_" +
              std::to_string(n);
    // Only once the copy is committed does the original go.
    if (rig::PlayerPrefs::SetString(key, text))
        rig::PlayerPrefs::DeleteKey(DataBaseController::kUserKey);
    return key;
}

void GameLoading::SetCircleAlpha(float alpha) {
    if (auto* circle = LoadingCircle.get())
        if (auto* group = circle->GetComponent<rig::CanvasGroup>()) group->alpha = alpha;
}

// Hides the circle through both its alpha and its active state, and OnRegistered has to undo both.
// The callback handed to the panel waits there until FinishRegistration calls it.
void GameLoading::StartRegistrating() {
    SetCircleAlpha(0);
    if (auto* panel = RegistrationPanel.get()) {
        panel->SetActive(true);
        if (auto* registration = panel->GetComponent<Registration>()) {
            rig::Ref<GameLoading> self(this);
            registration->StartRegistration([self](std::shared_ptr<User> user) {
                if (auto* loading = self.get()) loading->OnRegistered(std::move(user));
            });
        }
    }
    if (auto* circle = LoadingCircle.get()) circle->SetActive(false);
}

void GameLoading::OnRegistered(std::shared_ptr<User> user) {
    if (!user) return;
    if (auto* circle = LoadingCircle.get()) circle->SetActive(true);
    SetCircleAlpha(1);
    // The new record goes through its JSON text so that it is loaded, repaired and migrated just
    // as a stored one is.
    rig::PlayerPrefs::SetString(DataBaseController::kUserKey, JSON::To(*user));
    if (!DataBaseController::LoadLocalUser()) {
        rig::Debug::LogError("[GameLoading] The new player record could not be stored.");
        return;
    }
    FinishLoading();
}

void GameLoading::FinishLoading() {
    // The correction runs before the event, so listeners see the adjusted balance.
    if (onLoadingComplete) onLoadingComplete();
    if (auto user = DataBaseController::localUser()) OnUserLoaded().Invoke(*user);
    TimeService::WaitUntil([] { return rig::SceneManager::GetActiveScene().name == "Main"; },
                           [] { Caseworks::Data::DailyRewardController::Initialize(); });
    // The loading screen stays over the main scene until its leaving clip has played.
    rig::Object::DontDestroyOnLoad(gameObject());
    rig::World& world = rig::World::Current();
    rig::Ref<GameLoading> self(this);
    // The id is kept in a member so that the handler can remove itself at the first load; later
    // scene changes then don't replay the clip. It is added before LoadScene so that this load is
    // not missed.
    sceneLoadedHandler_ = world.sceneLoaded.Add([self](rig::Scene, rig::LoadSceneMode) {
        auto* loading = self.get();
        if (!loading) return;
        rig::World::Current().sceneLoaded.Remove(loading->sceneLoadedHandler_);
        TimeService::Delay(2.0f, [self] {
            if (auto* l = self.get())
                if (auto* animation = l->gameObject()->GetComponent<rig::Animation>())
                    animation->Play("Flayer");
        });
    });
    rig::SceneManager::LoadScene(1);
}

std::shared_ptr<User> GameLoading::ReadStoredUser(const std::string& text) {
    // With exceptions turned off, malformed text gives a discarded value. Valid JSON such as [1]
    // or 5 parses but is refused as well, since a record needs an object.
    const auto json = rig::serial::Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return nullptr;
    return std::make_shared<User>(JSON::From<User>(text));
}

std::shared_ptr<User> GameLoading::ProcessNullFields(std::shared_ptr<User> user) {
    // Null passes through, which lets ProcessDownloadedUser call this before its own check.
    // Members that exist are kept: an opened set that is present but empty stays empty, while a
    // missing one starts with 0.
    if (!user) return user;
    if (!user->orders) user->orders = std::make_shared<OrdersSystem>();
    if (!user->stats) user->stats = std::make_shared<Statistics>();
    if (!user->property) user->property = std::make_shared<Property>();
    if (!user->currency) user->currency = std::make_shared<Currency>();
    // The saved inventory itself, also while a battle runs.
    if (!user->inventory) user->inventory = std::make_shared<Inventory>();
    if (!user->friends) user->friends = std::make_shared<Friends>();
    if (!user->dialogReferences) user->dialogReferences = std::make_shared<DialogReferences>();
    if (!user->accountInfo) user->accountInfo = std::make_shared<AccountInfo>();
    if (!user->skills) user->skills = std::make_shared<Skills>();
    if (!user->ownShop) user->ownShop = std::make_shared<OwnShop>();
    if (!user->miningRoom) user->miningRoom = std::make_shared<MiningRoom>();
    if (!user->contract) user->contract = Contract::Random();
    if (!user->quantumRoom) user->quantumRoom = std::make_shared<QuantumRoom>();
    if (!user->openedRooms) user->openedRooms = std::set<int32_t>{0};
    if (!user->openedMonitors) user->openedMonitors = std::set<int32_t>{0};
    return user;
}

std::shared_ptr<User> GameLoading::ProcessDownloadedUser(std::shared_ptr<User> user) {
    // The repair comes first because the lines below use accountInfo, orders and stats without a
    // check. Its result can be ignored, as the same record is changed in place.
    ProcessNullFields(user);
    if (!user) return user;
    user->accountInfo->privacyPolicyAccepted = false;
    if (auto inventory = user->GetInventory())
        std::erase_if(inventory->pc, [](const auto& pc) {
            // A null entry fails the first test and so stays in the list.
            return pc && pc->source == Caseworks::Data::HWSourceType::GivenByTask;
        });
    user->orders->orders.clear();
    user->stats->reputation = 100;
    return user;
}

// ---- registration

bool Registration::isAllowedNickname(const std::string& nickname) {
    if (nickname.size() < 2) return false;
    // Characters, not bytes: a two-letter name in any script passes.
    size_t characters = 0;
    // In UTF-8 each byte after a character's first has the form 10xxxxxx, and the mask skips
    // those. "Я" has 2 bytes and passes the size test, but counts as 1 character and is refused;
    // "Яя" has 4 bytes and counts as 2.
    for (unsigned char c : nickname)
        if ((c & 0xC0) != 0x80) ++characters;
    if (characters < 2) return false;
    if (nickname.find_first_of(notAllowedSymbolsInNickName) != std::string::npos) return false;
    // An empty answer from CheckKey means that it found nothing to object to.
    return rig::CloudDatabase::CheckKey(nickname).empty();
}

void Registration::SetNickname() {
    // A missing input field reads as an empty name, which the check refuses.
    const std::string nickname = NicknameInputField ? NicknameInputField->text() : std::string();
    if (!isAllowedNickname(nickname)) {
        PopupDialog::Show(PopupType::Error,
                          Translated("nickNameErrorPopupHeader", "Nickname not allowed") + "\n" +
                              Translated("nickNameErrorPopupMain",
                                         "A nickname needs at least 2 characters and no special "
                                         "symbols."));
        return;
    }
    // The record exists only from here on; until then SelectAvatar and FinishRegistration do
    // nothing.
    registratingUser = std::make_shared<User>(nickname, 0);
    if (auto* animation = gameObject()->GetComponent<rig::Animation>())
        animation->Play("RegistrationNextStep");
}

void Registration::SelectAvatar(int index) {
    if (!registratingUser) return;
    registratingUser->avatarId = index;
    Close();
}

void Registration::Close() {
    auto* animation = gameObject()->GetComponent<rig::Animation>();
    // Without an animation, or when the clip can't play, registration finishes at once. When it
    // does play, finishing is left to a later call of FinishRegistration.
    if (!animation || !animation->Play("RegistrationHide")) FinishRegistration();
}

void Registration::FinishRegistration() {
    if (!registratingUser) return;
    auto user = registratingUser;
    // The member is cleared before the callback runs, so a second call stops at the check above
    // and the user is delivered once.
    registratingUser.reset();
    if (onEndRegistration) onEndRegistration(user);
    rig::Object::Destroy(gameObject());
}

void RotatingDecoration::Update() {
    // Scaling by the frame time keeps the speed independent of the frame rate: at 90 and a frame
    // of 0.02 seconds the turn is -1.8 degrees about z.
    transform()->Rotate(glm::vec3(0, 0, -speed * rig::Time::deltaTime()));
}

// ---- names

namespace {

// The shape of the names asset: the strings in Fields are the keys its JSON must use.
struct Names {
    std::vector<std::string> boys, girls, last;
    template <class V>
    void Fields(V& v) {
        v("boys", boys);
        v("girls", girls);
        v("last", last);
    }
};

}  // namespace

bool RandomNameGenerator::LoadNames() {
    auto text = rig::Resources::LoadText("names");
    if (!text) {
        rig::Debug::LogError("[RandomNameGenerator] The names asset is missing.");
        return false;
    }
    Names names = JSON::From<Names>(*text);
    boys = std::move(names.boys);
    girls = std::move(names.girls);
    last = std::move(names.last);
    // The lists are already replaced at this point, so one empty list gives false while the others
    // stay filled and usable.
    return !boys.empty() && !girls.empty() && !last.empty();
}

std::string RandomNameGenerator::Generate(Sex sex, int count) {
    const auto& first = sex == Sex::Male ? boys : girls;
    if (first.empty()) return std::string();
    std::string name = EditorHelper::SelectRandomFromList(first);
    // Counting starts at 2 because the first name is part one: a count of 3 gives one first and
    // two last names, and 1 or less gives the first name alone, as does an empty last list.
    for (int i = 2; i <= count && !last.empty(); ++i)
        name += " " + EditorHelper::SelectRandomFromList(last);
    return name;
}

}  // namespace Caseworks::User
