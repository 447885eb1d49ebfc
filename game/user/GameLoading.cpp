#include "game/user/GameLoading.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "engine/Application.h"
#include "engine/DateTime.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/serial/Serial.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Canvas.h"
#include "game/core/json/JSON.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/time/TimeService.h"
#include "game/core/ui/EditorHelper.h"
#include "game/core/ui/PopupDialog.h"
#include "game/user/DataBaseController.h"
#include "game/user/UserOperations.h"
#include "game/user/VersionMerger.h"
#include "services/CloudDatabase.h"
#include "services/PlayerPrefs.h"

namespace Caseworks::User {

namespace {

// The text of a key, or the given English text before a language is loaded.
std::string Translated(const std::string& key, const std::string& english) {
    std::string text = LanguageTranslator::TranslateByKey(key);
    return text == LanguageTranslator::kNotLoaded ? english : text;
}

// `pattern` with its "{0}" replaced by `value`.
std::string ReplaceFirst(std::string pattern, const std::string& value) {
    if (auto at = pattern.find("{0}"); at != std::string::npos) pattern.replace(at, 3, value);
    return pattern;
}

}  // namespace

rig::Event<User&>& GameLoading::OnUserLoaded() {
    static rig::Event<User&> event;
    return event;
}

std::string GameLoading::LoadingLogPath() {
    return rig::Application::persistentDataPath() + "/GameLoadingLogs.log";
}

bool LoadingDebuger::Open() const {
    std::error_code ec;
    if (std::filesystem::exists(path_, ec)) return false;
    std::ofstream(path_).flush();
    return true;
}

void LoadingDebuger::WriteLog(const std::string& text) const {
    std::ofstream(path_, std::ios::app)
        << "[ " << rig::DateTime::Now().ToString() << " ] " << text << "\n";
}

void GameLoading::Start() {
    // A store that cannot save has said so in the log once; the player is told in the window
    // when the loading starts, and the game's writes are not logged again one by one.
    rig::PlayerPrefs::AcknowledgeCannotSave();
    VersionController::OnVersionChange([this] {
        onLoadingComplete = [] {
            auto user = DataBaseController::localUser();
            if (user) UserOperations::RepairBalances(*user);
        };
    });
    loadingDebuger.emplace(LoadingLogPath());
    if (loadingDebuger->Open()) rig::Debug::Log(loadingDebuger->path());
    RandomNameGenerator::LoadNames();
    // The timer service lives from the loading scene on; made here when the scene has none.
    TimeService::GetInstance();
    rig::Ref<GameLoading> self(this);
    TimeService::Delay(3.0f, [self] {
        if (auto* loading = self.get()) loading->StartLoading();
    });
}

void GameLoading::StartLoading() {
    if (!rig::PlayerPrefs::IsUsable() || !rig::PlayerPrefs::IsWritable()) {
        // The store's own reason is in the log; the player is told it in words of the game.
        const std::string path = rig::PlayerPrefs::Path();
        std::error_code ec;
        const bool usable = rig::PlayerPrefs::IsUsable();
        const bool exists = std::filesystem::exists(path, ec);
        std::string why;
        if (!usable && exists) {
            why = ReplaceFirst(Translated("cannotSaveUnreadable",
                                          "the file of the saved game, \"{0}\", cannot be "
                                          "opened. It is kept as it is."),
                               path);
        } else if (usable) {
            why = ReplaceFirst(Translated("cannotSaveReadOnly",
                                          "the file of the saved game, \"{0}\", cannot be "
                                          "written. The game plays without saving."),
                               path);
        } else {
            why = ReplaceFirst(Translated("cannotSaveFolder",
                                          "the data folder \"{0}\" cannot be written. The game "
                                          "plays without saving."),
                               std::filesystem::path(path).parent_path().string());
        }
        PopupDialog::Show(
            PopupType::Error,
            ReplaceFirst(Translated("popupErrorCannotSave", "The game cannot save: {0}"), why));
        if (!usable) {
            if (exists) {
                rig::Debug::LogError(
                    "[GameLoading] The saved game cannot be opened; registration is not offered "
                    "over it.");
                return;
            }
            return StartRegistrating();
        }
    }
    if (!rig::PlayerPrefs::HasKey(DataBaseController::kUserKey)) return StartRegistrating();
    if (!DataBaseController::LoadLocalUser()) {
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
    if (const auto& damage = DataBaseController::lastDamage()) {
        std::string names;
        for (const std::string& name : damage->reset) names += (names.empty() ? "" : ", ") + name;
        PopupDialog::Show(
            PopupType::Error,
            ReplaceFirst(Translated("popupErrorSavePartlyDamaged",
                                    "Part of your saved game could not be read and starts anew: "
                                    "{0}. The saved game as it was is kept aside."),
                         names));
    }
    FinishLoading();
}

std::string GameLoading::KeepDamagedCopy(const std::string& text) {
    std::string key = kDamagedPrefix + rig::DateTime::Now().ToString("yyyyMMddHHmmss");
    for (int n = 2; rig::PlayerPrefs::HasKey(key); ++n)
        key = kDamagedPrefix + rig::DateTime::Now().ToString("yyyyMMddHHmmss") + "_" +
              std::to_string(n);
    return rig::PlayerPrefs::SetString(key, text) ? key : std::string();
}

std::string GameLoading::KeepDamagedUser() {
    const std::string text = rig::PlayerPrefs::GetString(DataBaseController::kUserKey);
    const std::string key = KeepDamagedCopy(text);
    // Only once the copy is committed does the original go.
    if (!key.empty()) rig::PlayerPrefs::DeleteKey(DataBaseController::kUserKey);
    return key;
}

void GameLoading::SetCircleAlpha(float alpha) {
    if (auto* circle = LoadingCircle.get())
        if (auto* group = circle->GetComponent<rig::CanvasGroup>()) group->alpha = alpha;
}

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
    // Stored through the one writer, then read back as every start reads it.
    DataBaseController::SetLocalUser(user);
    DataBaseController::SaveLocalUserNow();
    if (!rig::PlayerPrefs::IsWritable()) {
        // Nothing is saved in this run (the player was told why): the new player plays on.
        DataBaseController::SetLocalUser(ProcessNullFields(std::move(user)));
        DataBaseController::dataLoaded = true;
        return FinishLoading();
    }
    if (!DataBaseController::LoadLocalUser()) {
        rig::Debug::LogError("[GameLoading] The new player record could not be stored.");
        return;
    }
    FinishLoading();
}

void GameLoading::FinishLoading() {
    if (onLoadingComplete) onLoadingComplete();
    if (auto user = DataBaseController::localUser()) OnUserLoaded().Invoke(*user);
    TimeService::WaitUntil([] { return rig::SceneManager::GetActiveScene().name == "Main"; },
                           [] { Caseworks::Data::DailyRewardController::Initialize(); });
    // The loading screen stays over the main scene until its leaving clip has played.
    rig::Object::DontDestroyOnLoad(gameObject());
    rig::World& world = rig::World::Current();
    rig::Ref<GameLoading> self(this);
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

namespace {

// The member of the record a reader's path lies in: "inventory" of "inventory.pc[0].wear".
std::string TopMember(const std::string& path) {
    return path.substr(0, path.find_first_of(".["));
}

// Collects the members of the record whose numbers are not all finite.
struct NonFiniteMembers {
    std::set<std::string>& out;
    template <class M>
    void operator()(const char* name, M& member) {
        if (!rig::serial::AllFinite(member)) out.insert(name);
    }
};

// The names of the record's members in its own order.
struct MemberNames {
    std::vector<std::string> names;
    template <class M>
    void operator()(const char* name, M&) {
        names.emplace_back(name);
    }
};

}  // namespace

GameLoading::StoredUser GameLoading::ReadStoredRecord(const std::string& text) {
    StoredUser result;
    std::optional<rig::serial::Json> doc = rig::serial::ParseJson(text);
    if (!doc || !doc->is_object()) return result;
    User read;
    std::set<std::string> failed;
    std::vector<std::string> messages;
    rig::serial::FromJson(*doc, read, {.onError = [&](const rig::serial::Error& e) {
        failed.insert(TopMember(e.path));
        messages.push_back(e.message);
    }});
    // A version this game does not know is not read as any other: such a record is never
    // migrated, and its members are read as they are.
    if (!failed.count("version") && read.version > kRecordVersion) {
        failed.insert("version");
        messages.push_back("Version " + std::to_string(read.version) + " is not known.");
    }
    NonFiniteMembers nonFinite{failed};
    read.Fields(nonFinite);
    if (!failed.empty()) {
        // Each member that did not read whole is left out and read again as if missing; the
        // others are kept as they were read.
        rig::serial::Json kept = *doc;
        for (const std::string& name : failed) kept.erase(name);
        read = User();
        rig::serial::FromJson(kept, read);
        if (failed.count("version")) read.version = kRecordVersion;
        MemberNames names;
        read.Fields(names);
        for (const std::string& name : names.names)
            if (failed.count(name)) result.reset.push_back(name);
        result.problems = std::move(messages);
    }
    result.user = std::make_shared<User>(std::move(read));
    return result;
}

std::shared_ptr<User> GameLoading::ReadStoredUser(const std::string& text) {
    StoredUser read = ReadStoredRecord(text);
    return read.reset.empty() ? read.user : nullptr;
}

std::shared_ptr<User> GameLoading::ProcessNullFields(std::shared_ptr<User> user) {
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
    ProcessNullFields(user);
    if (!user) return user;
    user->accountInfo->privacyPolicyAccepted = false;
    if (auto inventory = user->GetInventory())
        std::erase_if(inventory->pc, [](const auto& pc) {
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
    for (unsigned char c : nickname)
        if ((c & 0xC0) != 0x80) ++characters;
    if (characters < 2) return false;
    if (nickname.find_first_of(notAllowedSymbolsInNickName) != std::string::npos) return false;
    return rig::CloudDatabase::CheckKey(nickname).empty();
}

void Registration::SetNickname() {
    const std::string nickname = NicknameInputField ? NicknameInputField->text() : std::string();
    if (!isAllowedNickname(nickname)) {
        PopupDialog::Show(PopupType::Error,
                          Translated("nickNameErrorPopupHeader", "Nickname not allowed") + "\n" +
                              Translated("nickNameErrorPopupMain",
                                         "A nickname needs at least 2 characters and no special "
                                         "symbols."));
        return;
    }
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
    if (!animation || !animation->Play("RegistrationHide")) FinishRegistration();
}

void Registration::FinishRegistration() {
    if (!registratingUser) return;
    auto user = registratingUser;
    registratingUser.reset();
    if (onEndRegistration) onEndRegistration(user);
    rig::Object::Destroy(gameObject());
}

void RotatingDecoration::Update() {
    transform()->Rotate(glm::vec3(0, 0, -speed * rig::Time::deltaTime()));
}

// ---- names

namespace {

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
    return !boys.empty() && !girls.empty() && !last.empty();
}

std::string RandomNameGenerator::Generate(Sex sex, int count) {
    const auto& first = sex == Sex::Male ? boys : girls;
    if (first.empty()) return std::string();
    std::string name = EditorHelper::SelectRandomFromList(first);
    for (int i = 2; i <= count && !last.empty(); ++i)
        name += " " + EditorHelper::SelectRandomFromList(last);
    return name;
}

}  // namespace Caseworks::User
