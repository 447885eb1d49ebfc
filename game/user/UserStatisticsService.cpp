/*
 * Keeps one JSON record of play statistics in the preferences. Starting the service loads or
 * creates that record with the new session counted, then a timer adds its interval to the play
 * time and saves. The session count is therefore stored with the first tick, not at start.
 */
#include "game/user/UserStatisticsService.h"

#include "game/core/json/JSON.h"
#include "game/core/time/GameDateTime.h"
#include "services/PlayerPrefs.h"

namespace Caseworks::User {

namespace {

rig::DateTime Parse(const std::string& text) {
    rig::DateTime value;
    rig::DateTime::TryParse(text, value);
    return value;
}

}  // namespace

int32_t UserStatisticsService::UserStatistics::RollingRetention() const {
    // The cast drops the fraction, so 1.9 days between the sessions give 1.
    return static_cast<int32_t>((Parse(lastSession) - Parse(firstSession)).TotalDays());
}

void UserStatisticsService::UserStatistics::CountSession() {
    const rig::DateTime now = rig::DateTime::Now();
    // Compared before lastSession is overwritten below. A second session on the same date adds
    // nothing, while a new record's year 1 date makes its first session count as a day.
    if (now.Date() > Parse(lastSession).Date()) ++retention;
    lastSession = GameDateTime::Format(now);
    ++sessions;
}

UserStatisticsService::UserStatistics UserStatisticsService::UserStatistics::Load() {
    if (!rig::PlayerPrefs::HasKey(PP_KEY)) return Create();
    UserStatistics stats = JSON::From<UserStatistics>(rig::PlayerPrefs::GetString(PP_KEY));
    stats.CountSession();
    return stats;
}

UserStatisticsService::UserStatistics UserStatisticsService::UserStatistics::Create() {
    UserStatistics stats;
    stats.firstSession = GameDateTime::Format(rig::DateTime::Now());
    stats.CountSession();
    return stats;
}

UserStatisticsService::UserStatistics& UserStatisticsService::UserStatistics::Save() {
    rig::PlayerPrefs::SetString(PP_KEY, JSON::To(*this));
    return *this;
}

void UserStatisticsService::Execute() {
    userStats = UserStatistics::Load();
    rig::Ref<UserStatisticsService> self(this);
    timer_ = TimeService::Interval(
        static_cast<float>(UpdateInterval),
        [self] {
            // The service may be gone when the timer fires, so the reference is checked on each
            // tick.
            if (auto* service = self.get()) {
                service->userStats.totalTime += service->UpdateInterval;
                service->userStats.Save();
            }
        },
        false);
}

}  // namespace Caseworks::User
