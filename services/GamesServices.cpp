/*
 * Holds the current games-services object and the local implementation, which signs in by settings
 * instead of a real platform. Authenticate fixes the outcome at the call but sets the signed-in
 * state and calls back later, from a task posted to the main thread. UserId depends on that state
 * and stays empty until such a task has succeeded.
 */
#include "services/GamesServices.h"

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/ProcessState.h"
#include "services/Settings.h"

namespace rig {
namespace {

std::shared_ptr<GamesServices>& slot() {
    // Built at first use, so it does not depend on the order in which static objects are set up.
    static std::shared_ptr<GamesServices> s = std::make_shared<LocalGamesServices>();
    return s;
}

// The local profile's id: made once, then read back on every run.
std::string LocalProfileId() {
    const std::string configured = Settings::Get("GamesServicesPlayerId");
    if (!configured.empty()) return configured;
    const auto path =
        std::filesystem::path(Application::persistentDataPath()) / "games-services-id";
    {
        std::ifstream in(path);
        std::string id;
        if (in && std::getline(in, id) && !id.empty()) return id;
    }
    std::random_device rd;
    std::uniform_int_distribution<int> hexDigit(0, 15);
    std::string id = "local-";
    for (int i = 0; i < 16; ++i) id += "0123456789abcdef"[hexDigit(rd)];
    // With an error code a failure here does not throw; the stream below then fails to open and
    // the warning tells of it.
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::trunc);
    out << id << '\n';
    if (!out) Debug::LogWarning("The local games-services profile id could not be stored");
    return id;
}

}  // namespace

GamesServices& GamesServices::Current() {
    return *slot();
}
void GamesServices::SetCurrent(std::shared_ptr<GamesServices> services) {
    slot() = services ? std::move(services) : std::make_shared<LocalGamesServices>();
}

void LocalGamesServices::Initialize(const GamesServicesClientConfig& config) {
    config_ = config;
}

void LocalGamesServices::Authenticate(bool silent, std::function<void(bool)> done) {
    const std::string mode = Settings::Get("GamesServicesSignIn");
    if (!silent) ++dialogs_;
    // Any mode other than "always" and "interactive" fails. A failure leaves an earlier sign-in as
    // it was.
    const bool success = mode == "always" || (mode == "interactive" && !silent);
    // The task holds a bare this, so it checks a token that dies with the object. If SetCurrent
    // has destroyed the service meanwhile, the task does nothing and done is not called.
    std::weak_ptr<bool> alive = alive_;
    MainThread::Post([this, alive, success, done = std::move(done)] {
        if (alive.expired()) return;
        if (success) signedIn_ = true;
        if (done) done(success);
    });
}

std::string LocalGamesServices::UserId() const {
    return signedIn_ ? LocalProfileId() : "";
}

std::string LocalGamesServices::PlatformName() const {
    return Settings::Get("GamesServicesPlatform");
}

namespace {
// The handler puts a new local service in place, which drops the signed-in state, the
// configuration and the dialog count.
const bool kReset =
    ProcessState::OnReset("GamesServices", [] { GamesServices::SetCurrent(nullptr); });
}  // namespace

}  // namespace rig
