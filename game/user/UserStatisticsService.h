#pragma once
// Play statistics of this installation, kept under the preference "USER_STATS": the first
// and the latest session, the seconds played (in steps of UpdateInterval), the sessions and
// the days the player came back. Nothing in the game reads them back.

#include <cstdint>
#include <string>

#include "engine/DateTime.h"
#include "game/core/base/Service.h"
#include "game/core/time/TimeService.h"

namespace Caseworks::User {

class UserStatisticsService : public Service<UserStatisticsService> {
public:
    static constexpr const char* kTypeName = "UserStatisticsService";

    class UserStatistics {
    public:
        static constexpr const char* PP_KEY = "USER_STATS";

        std::string firstSession;  // ISO 8601 dates
        std::string lastSession = "0001-01-01T00:00:00";
        int32_t totalTime = 0;
        int32_t retention = 0;
        int32_t sessions = 0;

        int32_t Retention() const { return retention; }
        // Whole days from the first session to the latest.
        int32_t RollingRetention() const;

        // The stored record (or a new one) with this session counted; not saved here.
        static UserStatistics Load();
        static UserStatistics Create();
        UserStatistics& Save();

        template <class V>
        void Fields(V& v) {
            v("firstSession", firstSession);
            v("lastSession", lastSession);
            v("totalTime", totalTime);
            v("retention", retention);
            v("sessions", sessions);
        }

    private:
        void CountSession();
    };

    int32_t UpdateInterval = 5;
    UserStatistics userStats;

    void Execute() override;
    void Initialize() { userStats = UserStatistics::Load(); }

    template <class V>
    void Fields(V& v) {
        v("UpdateInterval", UpdateInterval);
    }

private:
    TimeService::TimerPtr timer_;
};

}  // namespace Caseworks::User
